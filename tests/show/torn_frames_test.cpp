// The whole show with the VGA's tear probe on: an effect that draws straight after a retrace wait
// must finish its picture, and its palette, before the beam reaches the first line it changes.
// Every frame where such a draw ends late is reported with its program, time and lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/null_sink.h"
#include "host/programs/show_catalog.h"
#include "host/starter.h"
#include "platform/machine.h"
#include "platform/vga/tear_probe.h"
#include "platform/vga/vga.h"

namespace {

struct ProgramStart {
  std::string name;
  std::uint64_t first_frame;
  vpc::Nanos time;
};

// Single frames where a draw that follows a retrace wait ends late on the machine as it is: each
// writes more through the DAC's ports, at a microsecond a write, than the blank below the picture
// lasts (about 1.2 ms), or loads a new scene's picture and palette at once. They are excused one
// frame each, within a second of where they fall (counted from their program's start); a stretch
// of torn frames is never excused.
struct Exception {
  const char* program;
  double at_seconds;  // after the program's start
  const char* reason;
};

const std::vector<Exception>& Exceptions() {
  static const std::vector<Exception> exceptions = {
      {"rotozoom", 2.7, "the title's grey fade sets 255 entries a frame, as a voice update comes"},
      {"rotozoom", 6.3, "the title's grey pulse sets 255 entries a frame, four port writes each"},
      {"rotozoom", 140.7, "the change of effect loads a picture and its palette in one frame"},
      {"greetings", 31.4, "a scene change writes the palette more than once in one frame"},
      {"greetings", 52.4, "a scene change writes a picture and its palette in one frame"},
      {"landscape", 6.4, "the start of the flight sets its palette just after the wait"},
  };
  return exceptions;
}

std::string Clock(vpc::Nanos t) {
  const long long ms = t / vpc::kMillisecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
  return text;
}

// A clock that jumps where no program waits shows here first: it once tore the pattern rotozoom,
// the tunnel and the greetings in thousands of frames.
TEST(TornFrames, EveryDrawAfterARetraceWaitEndsBeforeTheFirstLineItChanges) {
  vpc::MachineConfig config;
  config.dos_folder = SHOW_DATA_FOLDER;
  config.time_limit = 20 * 60 * vpc::kSecond;
  vpc::Machine machine(config);
  host::NullDisplay display;
  host::NullAudio audio;
  machine.SetDisplaySink(&display);
  machine.SetAudioSink(&audio);
  machine.vga().SetTearProbe(true);

  const host::Catalog catalog = host::ShowCatalog();
  host::Starter starter(machine, catalog);
  std::vector<ProgramStart> starts;
  starter.OnStart([&](const host::ProgramOutcome& next) {
    starts.push_back({next.name, machine.vga().frames_presented(), machine.Now()});
  });
  const host::StarterReport report = starter.Run(host::ShowPlan(catalog, config, false));
  ASSERT_FALSE(report.stopped) << report.stop_reason;

  // Torn frames close together are one stretch of one effect: reported as one line each.
  struct Stretch {
    std::string program;
    vpc::Nanos from = 0, to = 0;
    std::uint64_t first_frame = 0, last_frame = 0;
    int frames = 0, first_line = 0, last_line = 0;
    std::uint64_t memory_writes = 0, palette_writes = 0;
  };
  std::vector<Stretch> stretches;
  int torn = 0;
  std::vector<bool> used(Exceptions().size(), false);
  for (const vpc::TearProbe::LateFrame& frame : machine.vga().tear_probe()->late_frames()) {
    const ProgramStart* program_start = nullptr;
    for (const ProgramStart& start : starts) {
      if (start.first_frame <= frame.frame) program_start = &start;
    }
    const std::string program = program_start ? program_start->name : "(boot)";
    bool excused = false;
    if (program_start != nullptr && frame.after_retrace_wait) {
      const double seconds =
          static_cast<double>(frame.first_time - program_start->time) / vpc::kSecond;
      for (std::size_t e = 0; e < Exceptions().size(); ++e) {
        const Exception& exception = Exceptions()[e];
        if (program == exception.program && std::abs(seconds - exception.at_seconds) < 1.0 &&
            !used[e]) {
          used[e] = true;
          excused = true;
          break;
        }
      }
    }
    // A draw that never waits for the retrace races the beam by design (a loading screen, text
    // typed in); only one that waited must keep ahead of it.
    if (excused || !frame.after_retrace_wait) continue;
    ++torn;
    if (stretches.empty() || stretches.back().program != program ||
        frame.frame > stretches.back().last_frame + 70) {
      stretches.push_back({program, frame.first_time, frame.last_time, frame.frame, frame.frame, 0,
                           frame.first_line, frame.last_line, 0, 0});
    }
    Stretch& s = stretches.back();
    s.to = frame.last_time;
    s.last_frame = frame.frame;
    s.frames += 1;
    s.first_line = std::min(s.first_line, frame.first_line);
    s.last_line = std::max(s.last_line, frame.last_line);
    s.memory_writes += frame.memory_writes;
    s.palette_writes += frame.palette_writes;
  }
  std::string late = "programs started at";
  for (const ProgramStart& start : starts) late += " " + start.name + " " + Clock(start.time);
  late += "\n";
  for (const Stretch& s : stretches) {
    char text[240];
    std::snprintf(text, sizeof text,
                  "%s, %s to %s, frames %llu-%llu: %d torn, lines %d-%d late (%llu writes, %llu "
                  "palette)\n",
                  s.program.c_str(), Clock(s.from).c_str(), Clock(s.to).c_str(),
                  static_cast<unsigned long long>(s.first_frame),
                  static_cast<unsigned long long>(s.last_frame), s.frames, s.first_line,
                  s.last_line, static_cast<unsigned long long>(s.memory_writes),
                  static_cast<unsigned long long>(s.palette_writes));
    late += text;
  }
  EXPECT_EQ(torn, 0) << torn << " torn frames:\n" << late;
}

}  // namespace
