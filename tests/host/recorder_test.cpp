// The recorder keeps the show's time: as many video frames and sound frames as the virtual time
// it recorded holds, whatever rates and sizes came in.
#include "host/recorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "file_bytes.h"
#include "host/starter.h"
#include "platform/card/card.h"
#include "platform/machine.h"
#include "support/temp_folder.h"
#include "test_programs.h"

namespace host_tests {
namespace {

// What the checks need of a Y4M file: the fields parsed from its header line, and a frame count
// worked out from the file's length.
struct Y4mContents {
  int width = 0, height = 0;
  double rate_hz = 0;
  std::size_t frames = 0;
  std::string header;
};

// Counts frames by size alone, so it holds only while every frame is a bare "FRAME\n" and three
// full-size planes: 4 by 3 dots make 6 + 36 = 42 bytes.
Y4mContents ReadY4m(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  Y4mContents y4m;
  y4m.header = bytes.substr(0, bytes.find('\n'));
  // A header that doesn't parse leaves 0 over 1, a rate of 0 instead of a division by zero.
  unsigned long long num = 0, den = 1;
  std::sscanf(y4m.header.c_str(), "YUV4MPEG2 W%d H%d F%llu:%llu", &y4m.width, &y4m.height, &num,
              &den);
  y4m.rate_hz = static_cast<double>(num) / static_cast<double>(den);
  const std::size_t frame_bytes = 6 + static_cast<std::size_t>(y4m.width * y4m.height * 3);
  const std::size_t body = bytes.size() - y4m.header.size() - 1;
  // A remainder means a frame was cut short or has another size than the header gives.
  EXPECT_EQ(body % frame_bytes, 0u);
  y4m.frames = body / frame_bytes;
  return y4m;
}

// Takes a 44-byte header and 4 bytes a frame, two 16-bit channels; a file too short for the header
// counts as 0 frames.
std::size_t WavFrames(const std::filesystem::path& path) {
  const std::string bytes = ReadAll(path);
  return bytes.size() < 44 ? 0 : (bytes.size() - 44) / 4;
}

class RecorderTest : public ::testing::Test {
 protected:
  std::filesystem::path Path(const char* name) { return folder_ / name; }

 private:
  // GoogleTest builds the fixture anew for each test, so both can record to run.y4m.
  testing_support::TempFolder folder_{"host_tests_recorder"};
};

TEST_F(RecorderTest, ARunOnThePcFillsAsManyFramesAndSamplesAsItsTimeHolds) {
  constexpr vpc::Nanos kLength = 2'500 * vpc::kMillisecond;
  vpc::MachineConfig config;
  config.time_limit = kLength;
  vpc::Machine machine(config);
  host::Recorder recorder({Path("run.y4m"), host::RecordFormat::kY4mWav, 44100});
  machine.SetDisplaySink(&recorder);
  machine.SetAudioSink(&recorder);
  host::Catalog catalog;
  catalog.Add("retraces", 2, Factory([](vpc::Cpu& cpu) {
                SetMode13(cpu);
                // Never returns, so only the machine's time limit ends the run, which
                // report.stopped confirms.
                for (;;) WaitRetrace(cpu);
              }));
  const auto report = host::Starter(machine, catalog).Run({{"retraces", "f o"}});
  ASSERT_TRUE(report.stopped);
  machine.card().CatchUp();
  ASSERT_TRUE(recorder.Finish(machine.Now())) << recorder.error();

  const Y4mContents y4m = ReadY4m(Path("run.y4m"));
  EXPECT_NEAR(y4m.rate_hz, 70.086, 0.001) << y4m.header;
  // A frame begun counts whole: 2.5 s at about 70.086 Hz is 175.2, so 176 frames.
  EXPECT_EQ(y4m.frames, static_cast<std::size_t>(std::ceil(2.5 * y4m.rate_hz)));
  EXPECT_EQ(y4m.frames, recorder.video_frames());
  EXPECT_EQ(WavFrames(Path("run.wav")), 2.5 * 44100);
}

TEST_F(RecorderTest, OtherSizesAndRatesAreFittedToTheFirstOnes) {
  host::Recorder recorder({Path("run.y4m"), host::RecordFormat::kY4mWav, 44100});
  // 70 Hz frames of 4 by 3 dots for a second, then 60 Hz frames of 8 by 6 for another.
  vpc::VideoFrame frame;
  frame.width = 4;
  frame.height = 3;
  frame.refresh_hz = 70;
  frame.pixels.assign(12, 0x00FF0000);
  for (int n = 1; n <= 70; ++n) {
    // Multiplying before dividing keeps rounding from adding up; frame 70 falls exactly on 1 s.
    frame.time = n * vpc::kSecond / 70;
    recorder.Present(frame);
  }
  frame.width = 8;
  frame.height = 6;
  frame.refresh_hz = 60;
  frame.pixels.assign(48, 0x000000FF);
  for (int n = 1; n <= 60; ++n) {
    frame.time = vpc::kSecond + n * vpc::kSecond / 60;
    recorder.Present(frame);
  }
  // Sound at half the file's rate comes out at the file's rate.
  std::vector<std::int16_t> tone(2 * 22050);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i % 200 * 100);
  recorder.Play(tone.data(), 11025, 22050);
  // The offset counts samples, not frames: 11025 stereo frames are 22050 samples.
  recorder.Play(tone.data() + 22050, 11025, 22050);
  EXPECT_NEAR(static_cast<double>(recorder.audio_frames()), 44100, 2);
  ASSERT_TRUE(recorder.Finish(2 * vpc::kSecond)) << recorder.error();

  const Y4mContents y4m = ReadY4m(Path("run.y4m"));
  EXPECT_EQ(y4m.width, 4);
  EXPECT_EQ(y4m.height, 3);
  // 130 frames went in, but 2 s at the first rate of 70 Hz hold 140.
  EXPECT_EQ(y4m.frames, 140u);
  // The tone fills only the first second; the file must still last until the time given to Finish.
  EXPECT_EQ(WavFrames(Path("run.wav")), 88200u);
  // The last frame is the blue one, scaled down: its luma is blue's.
  const std::string bytes = ReadAll(Path("run.y4m"));
  // The last 36 bytes are the final frame's three planes of 12, so this is its first Y byte; red
  // would give about 81.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[bytes.size() - 36]), 41);  // Y of pure blue
}

}  // namespace
}  // namespace host_tests
