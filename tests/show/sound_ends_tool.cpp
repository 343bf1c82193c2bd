// Runs the whole show headless and reports, for each program's end, how loud its music was in
// the 30 ms before the card fell silent and how long the silence lasted, then every quiet stretch
// inside the show. With --wav it also keeps the show's sound for listening and for sox.
#include <getopt.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/new_files.h"
#include "host/wav_writer.h"
#include "parts/credits/credits_part.h"
#include "parts/greetings/greetings_part.h"
#include "parts/landscape/landscape_part.h"
#include "parts/opening/opening_part.h"
#include "parts/rotozoom/rotozoom_part.h"
#include "parts/tunnel/tunnel_part.h"
#include "platform/machine.h"
#include "tests/show/show_sound.h"

namespace {

// The caller picks the stream: help that was asked for goes to stdout with exit 0, a wrong command
// line to stderr with exit 2.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: show_sound_ends --data DIR [--skip-end-scroller] [--wav FILE]\n"
               "Runs the whole show headless and reports the sound at each program's end.\n"
               "  --wav FILE   also write the show's sound to FILE, a new file\n"
               "Exit: 0 reported, 1 a failure, 2 usage.\n");
}

// Where a program's song was when it stopped: the row the player read last and how long after
// the song's first row step.
struct SongTrace {
  // Stays negative until the player's first tick, so a reader can tell a song that never ticked
  // from one that started at 0 s.
  double first_tick = -1;  // seconds of the show
  double row_start = 0;    // when the last row step came
  int position = 0;
  int row = 0;
};

// Hooks the player of `program` if it is a ProgramType. For another type the pointer cast gives
// null and the result is false, so a caller can try one type after another. The observer keeps
// references to `trace`, the player and the machine, so all three must stay in place as long as
// ticks can come.
template <typename ProgramType>
bool Trace(vpc::Program& program, vpc::Machine& machine, SongTrace& trace) {
  auto* typed = dynamic_cast<ProgramType*>(&program);
  if (typed == nullptr) return false;
  player::Player& player = typed->player();
  player.SetTickObserver([&trace, &player, &machine] {
    const double now = static_cast<double>(machine.Now()) / vpc::kSecond;
    const int position = player.position_number() - 1;
    const int row = player.current_row();
    // Ticks within a row leave row_start alone. The first tick needs its own test: a song starting
    // at position 0, row 0 equals the defaults and would otherwise show no change.
    if (trace.first_tick < 0 || position != trace.position || row != trace.row) {
      trace.row_start = now;
    }
    // Set only after the test above, which reads it to recognise the first tick.
    if (trace.first_tick < 0) trace.first_tick = now;
    trace.position = position;
    trace.row = row;
  });
  return true;
}

std::string Clock(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds) / 60,
                seconds - 60 * (static_cast<int>(seconds) / 60));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data, wav_path;
  bool skip_end_scroller = false;
  const option options[] = {{"data", required_argument, nullptr, 'd'},
                            {"wav", required_argument, nullptr, 'w'},
                            {"skip-end-scroller", no_argument, nullptr, 'k'},
                            {"help", no_argument, nullptr, 'h'},
                            {nullptr, 0, nullptr, 0}};
  // The short option string is empty, so only the long names work; the letters are just the values
  // returned for them. An unknown option or a missing argument comes back as '?' and lands in the
  // default case.
  for (int c; (c = getopt_long(argc, argv, "", options, nullptr)) != -1;) {
    switch (c) {
      case 'd':
        data = optarg;
        break;
      case 'w':
        wav_path = optarg;
        break;
      case 'k':
        skip_end_scroller = true;
        break;
      case 'h':
        Usage(stdout);
        return 0;
      default:
        Usage(stderr);
        return 2;
    }
  }
  // optind short of argc means a word was left over that belongs to no option.
  if (data.empty() || optind != argc) {
    Usage(stderr);
    return 2;
  }

  std::unique_ptr<host::WavWriter> wav;
  if (!wav_path.empty()) {
    // Done before the show runs, so a file that can't be created ends the tool at once and not
    // after the whole run.
    host::NewFiles files = host::CreateNewFiles({wav_path}, host::Existing::kRefuse);
    if (files.files.empty()) {
      std::fprintf(stderr, "show_sound_ends: %s\n", files.error.c_str());
      return 1;
    }
    wav = std::make_unique<host::WavWriter>(std::move(files.files.front()));
  }
  // The observers hold references to the traces; with each one on the heap, its address survives
  // the vector's growth.
  std::vector<std::unique_ptr<SongTrace>> traces;
  const auto made = [&traces](vpc::Program& program, vpc::Machine& machine) {
    traces.push_back(std::make_unique<SongTrace>());
    SongTrace& t = *traces.back();
    // The chain stops at the first type that fits. If none does, the trace keeps its negative
    // first_tick and the report leaves the song column out.
    Trace<opening::OpeningProgram>(program, machine, t) ||
        Trace<rotozoom::RotozoomProgram>(program, machine, t) ||
        Trace<tunnel::TunnelProgram>(program, machine, t) ||
        Trace<greetings::GreetingsProgram>(program, machine, t) ||
        Trace<landscape::LandscapeProgram>(program, machine, t) ||
        Trace<credits::CreditsProgram>(program, machine, t);
  };
  const show_sound::ShowSound sound =
      show_sound::MeasureShow(data, skip_end_scroller, wav.get(), made);
  // Closed before the problem check, so the recording is finished even when a program failed.
  if (wav && !wav->Close()) {
    std::fprintf(stderr, "show_sound_ends: cannot write %s\n", wav_path.c_str());
    return 1;
  }
  if (!sound.problem.empty()) {
    std::fprintf(stderr, "show_sound_ends: the show did not run cleanly: %s\n",
                 sound.problem.c_str());
    return 1;
  }

  std::printf(
      "Each program's end: the level in the 30 ms before the card falls silent and in the\n"
      "30 ms before the sound falls below %.0f dBFS (rms / peak, dBFS), the length of the\n"
      "quiet stretch before and after the exit and of the digital silence (s).\n",
      show_sound::kQuietDbfs);
  std::printf("%-10s %9s %15s %15s %6s %6s %7s   %s\n", "program", "exit", "before silence",
              "before quiet", "quiet", "after", "silent", "song at the exit");
  for (std::size_t i = 0; i < sound.ends.size(); ++i) {
    const show_sound::ProgramEnd& end = sound.ends[i];
    // With an exit at 100.0 s and a quiet stretch from 99.2 s lasting 1.1 s, the quiet columns
    // read 0.80 before and 0.30 after.
    std::printf("%-10s %9s %6.1f / %6.1f %6.1f / %6.1f %6.2f %6.2f %7.2f", end.name.c_str(),
                Clock(end.exit).c_str(), end.before.rms_dbfs, end.before.peak_dbfs,
                end.into_quiet.rms_dbfs, end.into_quiet.peak_dbfs, end.exit - end.quiet.start,
                end.quiet.end() - end.exit, end.silent_for);
    // Traces are added in the order the programs are made, so index i is the same program in both
    // lists; the last program has a trace but no end.
    if (i < traces.size() && traces[i]->first_tick >= 0) {
      const SongTrace& t = *traces[i];
      std::printf("   %d:%02d + %.3f s, %.3f s after the first row", t.position, t.row,
                  end.exit - t.row_start, end.exit - t.first_tick);
    }
    std::printf("\n");
  }
  std::printf("sound from %s to %s; quiet stretches (below %.0f dBFS) of 0.3 s or more:\n",
              Clock(sound.first_sound).c_str(), Clock(sound.last_sound).c_str(),
              show_sound::kQuietDbfs);
  for (const show_sound::Span& q : sound.quiet) {
    std::printf("  %s for %.2f s\n", Clock(q.start).c_str(), q.length);
  }
  return 0;
}
