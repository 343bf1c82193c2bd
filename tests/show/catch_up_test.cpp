// A program shown alone first catches up through the programs before it: the viewer then sees and
// hears exactly what the whole show gives from that program's start, with times counted from
// there. The executables' command lines lead to the same, or to a freshly booted PC when cold.
#include "host/catch_up.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/programs/show_catalog.h"
#include "host/session.h"
#include "host/starter.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "platform/sinks.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr vpc::Nanos kShown = 2 * vpc::kSecond;

struct ShownFrame {
  vpc::Nanos time;
  std::uint64_t hash;
  bool operator==(const ShownFrame&) const = default;
};

// Every frame's time and hash once it is on, and the pixels of the first one.
class FrameLog : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    if (!on) return;
    if (frames.empty()) first_pixels = frame.pixels;
    frames.push_back(ShownFrame{frame.time, frame.hash});
  }
  bool on = false;
  std::vector<ShownFrame> frames;
  std::vector<std::uint32_t> first_pixels;
};

class SoundLog : public vpc::AudioSink {
 public:
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t) override {
    samples.insert(samples.end(), stereo, stereo + 2 * frames);
  }
  std::vector<std::int16_t> samples;
};

vpc::MachineConfig ShowPc() {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  return config;
}

TEST(CatchUp, TheTunnelAloneShowsWhatTheWholeShowShowsFromTheTunnelsStart) {
  const host::Catalog catalog = host::ShowCatalog();

  // The whole show, watched and heard from the tunnel's start for kShown.
  vpc::Machine show(ShowPc());
  FrameLog show_frames;
  SoundLog before_tunnel, show_sound;
  show.SetDisplaySink(&show_frames);
  show.SetAudioSink(&before_tunnel);
  vpc::Nanos tunnel_start = -1;
  host::Starter starter(show, catalog);
  starter.OnStart([&](const host::ProgramOutcome& next) {
    if (next.name != "tunnel") return;
    tunnel_start = show.Now();
    show.SetAudioSink(&show_sound);
    show_frames.on = true;
    show.SetTimeLimit(tunnel_start + kShown);
  });
  ASSERT_TRUE(starter.Run(host::ShowPlan(catalog, show.config(), false)).stopped);
  show.card().CatchUp();
  ASSERT_GT(tunnel_start, 0);

  // The tunnel's own executable: opening and rotozoom unseen and unheard, then the tunnel.
  vpc::Machine alone(ShowPc());
  FrameLog seen;
  seen.on = true;
  SoundLog heard;
  host::Viewer viewer;
  viewer.display = &seen;
  viewer.audio = &heard;
  viewer.time_limit = kShown;
  host::CatchUpRun run(alone, catalog, viewer);
  const host::StarterReport report =
      run.Run(host::ProgramAfterItsPredecessors(catalog, "tunnel", {"f", "o"}, false));
  alone.card().CatchUp();

  ASSERT_TRUE(report.stopped);
  EXPECT_EQ(report.stop_reason, "time limit reached");
  ASSERT_EQ(report.outcomes.size(), 3u);
  EXPECT_EQ(report.outcomes[1].name, "rotozoom");
  EXPECT_EQ(report.outcomes[1].result.exit_code, 0);
  EXPECT_EQ(alone.faults().SeriousCount(), 0u) << alone.faults().Describe();
  EXPECT_EQ(run.origin(), tunnel_start);
  EXPECT_EQ(run.ViewerTime(), kShown);

  // The same frames, with times from the tunnel's start; the first one was under way when the
  // rotozoom ended and has its pixels all the same.
  std::vector<ShownFrame> expected = show_frames.frames;
  for (ShownFrame& frame : expected) frame.time -= tunnel_start;
  ASSERT_FALSE(seen.frames.empty());
  EXPECT_GT(seen.frames.front().time, 0);
  EXPECT_LE(seen.frames.front().time, vpc::kSecond / 70);
  EXPECT_EQ(seen.frames, expected);
  EXPECT_FALSE(seen.first_pixels.empty());
  EXPECT_TRUE(seen.first_pixels == show_frames.first_pixels);
  // The same sound, and none of the catch-up's.
  EXPECT_NEAR(static_cast<double>(heard.samples.size()) / 2, 2 * 44100.0, 1.0);
  EXPECT_TRUE(heard.samples == show_sound.samples);
}

// --- The executables' command lines ---

struct Recording {
  int status = -1;
  int width = 0;
  std::uintmax_t video_frames = 0;
  std::uintmax_t audio_frames = 0;
  std::string errors;
};

Recording RunExecutable(host::Command command, const std::string& name,
                        std::vector<std::string> words, const testing_support::TempFolder& folder) {
  words.insert(words.begin(),
               {name, "--data", SHOW_DATA_FOLDER, "--record", (folder / "run.y4m").string(),
                "--screenshot-dir", folder.path().string()});
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Recording recording;
  testing::internal::CaptureStderr();
  recording.status = host::HostMain(command, name, static_cast<int>(words.size()), argv.data(),
                                    host::ShowCatalog());
  recording.errors = testing::internal::GetCapturedStderr();

  std::ifstream video(folder / "run.y4m", std::ios::binary);
  std::string header;
  std::getline(video, header);
  const std::size_t w = header.find(" W");
  const std::size_t h = header.find(" H");
  if (w == std::string::npos || h == std::string::npos) return recording;
  recording.width = std::stoi(header.substr(w + 2));
  const std::uintmax_t frame_bytes =
      6 + 3 * static_cast<std::uintmax_t>(recording.width) * std::stoi(header.substr(h + 2));
  recording.video_frames =
      (std::filesystem::file_size(folder / "run.y4m") - header.size() - 1) / frame_bytes;
  recording.audio_frames = (std::filesystem::file_size(folder / "run.wav") - 44) / 4;
  return recording;
}

TEST(CatchUp, ExecutablesCountTheirTimesFromTheShownStartAndColdBootsAFreshPc) {
  struct Case {
    host::Command command;
    const char* name;
    std::vector<std::string> words;
    int width;  // 656: the 256-colour screen the rotozoom leaves; 738: the BIOS's text mode
    bool catches_up;
  };
  const Case cases[] = {
      {host::Command::kProgram, "tunnel", {"f", "o"}, 656, true},
      {host::Command::kShow, "show", {"--from", "tunnel"}, 656, true},
      {host::Command::kProgram, "tunnel", {"--cold", "f", "o"}, 738, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + (" " + c.words[0]));
    const testing_support::TempFolder folder("catch-up");
    std::vector<std::string> words = c.words;
    words.insert(words.begin(), {"--seconds", "1", "--screenshot", "0.5"});
    const Recording recording = RunExecutable(c.command, c.name, words, folder);
    EXPECT_EQ(recording.status, host::kExitOk) << recording.errors;
    EXPECT_EQ(recording.width, c.width);
    // One second at 70 frames a second, and a second of sound.
    EXPECT_EQ(recording.video_frames, 71u);
    EXPECT_EQ(recording.audio_frames, 44100u);
    EXPECT_TRUE(std::filesystem::exists(folder / (std::string(c.name) + "-000500ms.png")));
    EXPECT_EQ(recording.errors.find("catching up: rotozoom") != std::string::npos, c.catches_up)
        << recording.errors;
  }
}

TEST(CatchUp, TheShowRefusesToStartFromAProgramItDoesNotHave) {
  const testing_support::TempFolder folder("catch-up");
  const Recording recording =
      RunExecutable(host::Command::kShow, "show", {"--from", "tunel"}, folder);
  EXPECT_EQ(recording.status, host::kExitUsage);
  EXPECT_NE(recording.errors.find("'tunel' is not a program of the show"), std::string::npos)
      << recording.errors;
  EXPECT_NE(recording.errors.find("opening rotozoom tunnel greetings landscape credits"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(folder / "run.y4m"));
}

}  // namespace
