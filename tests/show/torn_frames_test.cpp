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

// Single frames where the programs' own order of work, once with the player's interrupt, puts more
// port accesses after a retrace wait than the blank holds: the wait returns 37 lines (1,176 us)
// before the first line of the picture, and every access takes 1 us. Most are a set-up that
// follows the last frame of the effect before it without a wait of its own. Each is excused for one
// frame within a second of where it falls (counted from its program's start), and only for late
// palette writes unless its set-up also copies a picture; a stretch of torn frames is never
// excused, and an exception that excuses nothing fails the test, so that it cannot wait there for
// another frame.
struct Exception {
  const char* program;
  double at_seconds;      // after the program's start
  bool copies_a_picture;  // whether late picture memory is part of it, not only the DAC
  const char* reason;
};

const std::vector<Exception>& Exceptions() {
  static const std::vector<Exception> exceptions = {
      {"rotozoom", 2.7, false,
       "the grey fade's 255 entries, an index write and three values each (1,020 accesses), share "
       "the blank with a player tick's voice update (192 card accesses): 10 entries come late"},
      {"rotozoom", 6.6, false,
       "row 3 ends the grey pulse after a frame's 1,020 accesses, and the chained-mode registers "
       "(14) and the black ramp (769) follow at once: 1,803 accesses"},
      {"rotozoom", 141.0, true,
       "the grid picture's set-up follows the plasma's last frame: row height, black ramp (769), "
       "grid entries one by one (1,024), read-back (769), picture, first palette (769): 3,333"},
      {"greetings", 31.6, false,
       "the twister's last fade step (769 accesses), the timer and the plasma's set-up: seven "
       "gradients (1,540), read-back (769) and black ramp (769), 3,852 accesses in all"},
      {"greetings", 52.6, true,
       "the cube's set-up after its first page flip: twelve gradients (588), read-back (769), blue "
       "ramp (425), read-back (577), black ramp (769), border, backdrop: 3,135 accesses"},
      {"landscape", 6.4, false,
       "the rise's closing gradients (387 accesses) and, with row 43 already past, the lens's blue "
       "copy of 128 entries read and written one by one (1,024): 1,411 accesses"},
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
            !used[e] && (exception.copies_a_picture || frame.memory_writes == 0)) {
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
  for (std::size_t e = 0; e < Exceptions().size(); ++e) {
    EXPECT_TRUE(used[e]) << "no torn frame of " << Exceptions()[e].program << " near "
                         << Exceptions()[e].at_seconds << " s to excuse (" << Exceptions()[e].reason
                         << "): remove the exception";
  }
}

}  // namespace
