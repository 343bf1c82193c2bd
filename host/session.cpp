/*
 * Carries one command from its arguments to its exit status. HostMain parses the options and hands
 * them to RunSession, which plans the programs to run, builds the machine, connects it to a window
 * or a recorder and runs the plan. Programs before the first shown one feed a second set of sinks,
 * so the viewer's output starts with the shown part. Afterwards the recording is finished first,
 * because its result takes part in the exit status, which is then settled from the gravest cause
 * down.
 */
#include "host/session.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>

#include "host/card_letters.h"
#include "host/catch_up.h"
#include "host/data_folder.h"
#include "host/fan_out.h"
#include "host/ffmpeg_pipe.h"
#include "host/interrupt_watch.h"
#include "host/progress.h"
#include "host/record_name.h"
#include "host/recorder.h"
#include "host/screenshot.h"
#include "host/window_sink.h"
#include "platform/card/card.h"
#include "platform/keyboard.h"
#include "platform/machine.h"

namespace host {

namespace {

// DOS ends its lines with CR LF; a Linux terminal wants LF.
void PrintConsole(std::string_view text) {
  // Drops each CR wherever it stands, so "A\r\nB" comes out as "A\nB". The flush makes the text
  // appear at once even when stdout is a pipe or a file.
  std::string out;
  for (char c : text) {
    if (c != '\r') out += c;
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
}

bool DisplayAvailable() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // Either variable is enough, and one that is set but empty counts as missing.
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// As the progress line shows show times: 1:06.2.
std::string MinutesAndSeconds(vpc::Nanos time) {
  // Adding half a tenth before the division rounds to the nearest tenth. 66.16 s becomes 662
  // tenths: 662 / 600 is 1 minute, 66 % 60 is 6 seconds, 662 % 10 is 2, so 1:06.2.
  const long long tenths = (time + vpc::kSecond / 20) / (vpc::kSecond / 10);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  return text;
}

std::string Names(const std::vector<std::filesystem::path>& paths) {
  std::string names;
  for (const auto& path : paths) names += (names.empty() ? "" : " and ") + path.string();
  return names;
}

// Exit status 1 is also a program's own code for a command line or a data file it refused: a
// failure of the host ends with this line, so that the two never read alike.
int HostFailed(const std::string& name) {
  std::fprintf(stderr, "%s: exit status 1: the host failed, not the program\n", name.c_str());
  return kExitHostFailure;
}

}  // namespace

// Sets up, runs and reports one session. Problems found during setup return at once; after the
// run, problems are gathered in one status, so that the recording, the screenshots and the faults
// are all reported before the exit code is decided.
int RunSession(Command command, const std::string& name, const Options& options,
               const Catalog& catalog) {
  // Refused here, before any file or window exists, so ShowFrom below starts from a name the
  // catalog has.
  if (options.from && catalog.Find(*options.from) == nullptr) {
    std::string names;
    for (const CatalogEntry& entry : catalog.entries()) names += " " + entry.name;
    std::fprintf(stderr, "%s: --from: '%s' is not a program of the show; it has%s\n", name.c_str(),
                 options.from->c_str(), names.c_str());
    return kExitUsage;
  }
  // What is recorded to: what --record asks for, or a default name when no window can be had.
  std::optional<RecordingChoice> record_to;
  // The choice is made before the machine is built, so a refused name ends as a usage error with
  // nothing created.
  if (options.record_path) {
    record_to = ChooseRecording(*options.record_path, FfmpegAvailable());
    if (!record_to->refused.empty()) {
      std::fprintf(stderr, "%s: --record: %s\n", name.c_str(), record_to->refused.c_str());
      return kExitUsage;
    }
  }
  const DataFolderChoice data = ChooseDataFolder(options.data_folder);
  if (data.folder.empty()) {
    std::fprintf(stderr, "%s: %s is not in %s; build it or pass --data DIR\n", name.c_str(),
                 kDataFileName, Names(data.searched).c_str());
    return HostFailed(name);
  }
  vpc::MachineConfig config;
  config.dos_folder = data.folder;
  config.card_port = options.card_port;
  config.card_irq = options.card_irq;
  CatchUpPlan plan;
  if (command == Command::kShow) {
    // Without --from the show starts at the catalog's first entry.
    plan = *ShowFrom(catalog, config, options.skip_end_scroller,
                     options.from.value_or(catalog.entries().front().name));
  } else {
    const CatalogEntry* entry = catalog.Find(name);
    // A name the catalog does not know and an entry without a factory end the same way: there is
    // nothing to run.
    if (entry == nullptr || !entry->factory) {
      std::fprintf(stderr, "%s: this program is not part of this build\n", name.c_str());
      return HostFailed(name);
    }
    // Alone on its own PC, the program gets a card jumpered the way its letters say, but for
    // what an option sets itself.
    if (options.dos_arguments.size() >= 2) {
      // The first two arguments are the letters. An option given on the command line wins over its
      // letter separately: with only the port given, the letters still set the IRQ.
      if (const auto jumpers =
              DecodeCardLetters(options.dos_arguments[0], options.dos_arguments[1])) {
        if (!options.card_port_given) config.card_port = jumpers->port;
        if (!options.card_irq_given) config.card_irq = jumpers->irq;
      }
    }
    if (const auto notice = UnraisableLineNotice(options.dos_arguments, entry->argument_count)) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), notice->c_str());
    }
    // Compared only after the letters have been applied, so the notice speaks of the card the
    // machine will really have.
    if (const auto notice = CardMismatchNotice(options.dos_arguments, entry->argument_count,
                                               CardJumpers{config.card_port, config.card_irq})) {
      std::fprintf(stderr, "%s: %s\n", name.c_str(), notice->c_str());
    }
    plan = ProgramAfterItsPredecessors(catalog, name, options.dos_arguments, options.cold);
  }
  // first_shown is an index into plan.runs and so also the number of programs run unseen: at 2,
  // runs 0 and 1 are the catch-up and run 2 is the first one shown.
  const bool catching_up = plan.first_shown > 0;

  // The configuration must be final by now. The machine is declared before the window because the
  // window's key callback refers to it, and locals are destroyed in reverse order, so the machine
  // outlives the callback.
  vpc::Machine machine(config);

  // The output: a window unless a recording was asked for or no window can be had.
  std::unique_ptr<WindowSink> window;
  std::string why_default;  // why a recording goes to a default name, when it does
  // Three causes lead to no window: headless, no display, or a window that fails to open. Each
  // leaves its reason in why, and the run goes on as a recording instead of ending.
  if (!record_to) {
    std::string why;
    if (options.headless) {
      why = "headless";
    } else if (!DisplayAvailable()) {
      why = "no display (DISPLAY and WAYLAND_DISPLAY are not set)";
    } else {
      WindowSettings settings;
      settings.title = name;
      settings.fullscreen = options.fullscreen;
      settings.smooth = options.smooth;
      settings.no_sound = [&name](const std::string& why) {
        std::fprintf(stderr, "%s: no sound (%s)\n", name.c_str(), why.c_str());
      };
      std::string error;
      window = WindowSink::Open(
          settings, [&machine](std::uint8_t code) { machine.keyboard().Press(code); }, error);
      if (!window) why = "cannot open a window (" + error + ")";
    }
    if (!window) {
      const bool ffmpeg = FfmpegAvailable();
      record_to = DefaultRecording(name, ffmpeg);
      // Never empty on this path. Further down, a reason here is what marks the file name as a
      // default one rather than one the user chose.
      why_default = why;
    }
  }
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<ProgressLine> progress;
  std::unique_ptr<InterruptWatch> interrupts;
  std::unique_ptr<UnseenWindow> unseen_window;
  FanOutDisplay display;  // what the viewer sees, from the shown start
  FanOutDisplay unseen;   // the catch-up's frames
  Viewer viewer;
  viewer.console = PrintConsole;
  viewer.time_limit = options.time_limit;
  viewer.display = &display;
  viewer.unseen = &unseen;
  if (window) {
    display.Add(window.get());
    viewer.audio = window.get();
    if (catching_up) {
      // The window stays dark but answers, and a progress line says what is being caught up.
      unseen_window = std::make_unique<UnseenWindow>(*window);
      progress = std::make_unique<ProgressLine>(stderr);
      unseen.Add(unseen_window.get());
      unseen.Add(progress.get());
    }
  } else {
    const RecordingChoice& choice = *record_to;
    RecorderSettings recording = choice.settings;
    // A name the user typed is refused when it is taken, while a default name moves on to a free
    // one, since nobody chose it. --overwrite comes first and replaces the file in both cases.
    recording.existing = options.overwrite     ? Existing::kReplace
                         : why_default.empty() ? Existing::kRefuse
                                               : Existing::kNextFreeName;
    recorder = std::make_unique<Recorder>(recording);
    if (!recorder->Create()) {
      std::fprintf(stderr, "%s: %s%s\n", name.c_str(), recorder->error().c_str(),
                   recorder->name_taken() ? "; --overwrite replaces it" : "");
      // A taken name is for the user to settle and counts as a usage error; other failures to
      // create the files are the host's.
      return recorder->name_taken() ? kExitUsage : HostFailed(name);
    }
    if (!why_default.empty()) {
      std::fprintf(stderr, "%s: %s: recording to %s instead\n", name.c_str(), why_default.c_str(),
                   Names(recorder->outputs()).c_str());
    } else if (!choice.notice.empty()) {
      std::fprintf(stderr, "%s: %s: recording to %s instead\n", name.c_str(), choice.notice.c_str(),
                   Names(recorder->outputs()).c_str());
    }
    // Only now: the files' creation (a FIFO waits for its reader) stays open to Ctrl-C.
    interrupts = std::make_unique<InterruptWatch>();
    recorder->WatchStops(interrupts->fd());
    progress = std::make_unique<ProgressLine>(stderr);
    display.Add(recorder.get());
    display.Add(progress.get());
    display.Add(interrupts.get());
    // The recorder is left out of the unseen sinks, so catch-up frames do not reach the file. The
    // progress line and the signal watch are in both, so they work during the catch-up as well.
    unseen.Add(progress.get());
    unseen.Add(interrupts.get());
    viewer.audio = recorder.get();
  }
  // A recording runs as fast as the host allows and nobody closes it, so a show that never ends
  // (a data file whose music never starts) would run for ever: without --seconds it stops a
  // quarter past the shown programs' own length.
  const vpc::Nanos shown_length = ShownLength(catalog, plan);
  // The limit is added only when all three hold: no window, no limit from the user, and a known
  // length. The flag is kept because the end of the run must tell this limit from one set with
  // --seconds.
  const bool length_limited =
      !window && options.time_limit == vpc::kNever && shown_length != vpc::kNever;
  // A show of 8 minutes is stopped at 10.
  if (length_limited) viewer.time_limit = shown_length + shown_length / 4;
  std::unique_ptr<ScreenshotSink> screenshots;
  if (!options.screenshot_times.empty()) {
    // It wraps no other sink, as the fan-out already feeds the window or the recorder. Being added
    // to display alone, it takes shots of shown programs and not of the catch-up.
    screenshots = std::make_unique<ScreenshotSink>(
        options.screenshot_folder, options.screenshot_times, name, nullptr,
        options.overwrite ? Existing::kReplace : Existing::kNextFreeName);
    // The progress line also writes to stderr, so a message goes through it when there is one.
    screenshots->OnFailure([&name, &progress](const std::string& what) {
      if (progress) {
        progress->Say(name + ": " + what);
      } else {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), what.c_str());
      }
    });
    display.Add(screenshots.get());
  }

  CatchUpRun run(machine, catalog, viewer);
  run.LimitEachUnseenProgram(UnseenProgramLimit(catalog));
  // Starts true when nothing runs unseen, which keeps CaughtUp from being called in such a run.
  bool caught_up = !catching_up;
  run.OnStart([&](const ProgramOutcome& next, bool unseen_run) {
    if (!next.built) {
      std::fprintf(stderr, "%s: %s is not built yet; skipped\n", name.c_str(), next.name.c_str());
    }
    // Called once, at the first program that is not run unseen: the next line sets the flag, and
    // it stays set. The order matters, since setting the flag first would suppress the call.
    if (!caught_up && !unseen_run && progress) progress->CaughtUp(machine.Now());
    caught_up = caught_up || !unseen_run;
    if (!next.built || !progress) return;
    if (unseen_run) {
      // The catch-up is timed by the machine's clock, the shown programs by the viewer's time.
      progress->SetProgram("catching up: " + next.name, machine.Now());
    } else if (!window) {  // a window run has no progress line once it shows
      progress->SetProgram(next.name, run.ViewerTime());
    }
  });
  const StarterReport report = run.Run(plan);

  int status = kExitOk;
  bool ran_any = false;
  // Programs that are not built are reported too, so a report with outcomes does not mean that
  // anything ran.
  for (const ProgramOutcome& outcome : report.outcomes) ran_any = ran_any || outcome.built;
  if (!ran_any) {
    std::fprintf(stderr, "%s: none of its programs is built yet; nothing ran\n", name.c_str());
    status = kExitHostFailure;
  }
  if (window) {
    window->Silence();
  } else {
    // A signal that cut a write short is still waiting: taken now, so that the wait for the
    // encoder to finish its file ends only on another one.
    if (interrupts->caught() == 0) interrupts->Take();
    // Has to come before Finish, which closes the files: sound delivered after that could not be
    // recorded.
    if (!report.stopped) machine.card().CatchUp();
    const bool written = recorder->Finish(run.ViewerTime());
    if (interrupts->caught() == 0) interrupts->Take();  // one that ended the wait for ffmpeg
    if (progress && ran_any) progress->Done(run.ViewerTime());
    // A recording without frames counts as written but leaves no file, so it is tested before the
    // message that names the files. Of the four endings only the last, a failed write, makes the
    // run a host failure.
    if (written && recorder->video_frames() == 0) {
      std::fprintf(stderr, "%s: not a single frame to record; no file written\n", name.c_str());
    } else if (written && !recorder->unfinished()) {
      std::fprintf(stderr, "%s: recorded %.1f s to %s\n", name.c_str(),
                   static_cast<double>(run.ViewerTime()) / vpc::kSecond,
                   Names(recorder->outputs()).c_str());
    } else if (written) {
      std::fprintf(stderr, "%s: stopped before ffmpeg had finished the file; %s\n", name.c_str(),
                   recorder->LeftOnDisk().c_str());
    } else {
      std::fprintf(stderr, "%s: recording failed: %s\n", name.c_str(), recorder->error().c_str());
      std::fprintf(stderr, "%s: %s\n", name.c_str(), recorder->LeftOnDisk().c_str());
      status = kExitHostFailure;
    }
  }
  if (interrupts && interrupts->caught() != 0) {
    std::fprintf(stderr, "%s: interrupted; the recording ends here\n", name.c_str());
    // The shell's convention for a run ended by a signal: SIGINT, number 2, gives 130. A failure
    // found earlier keeps its own status.
    if (status == kExitOk) status = 128 + interrupts->caught();
  }
  if (screenshots) {
    for (const auto& path : screenshots->written()) {
      std::fprintf(stderr, "%s: screenshot %s\n", name.c_str(), path.c_str());
    }
    const std::size_t failed = screenshots->failures();
    // Each time the sink reached was either written or counted as failed, so the rest was never
    // reached and the difference cannot go below zero. Of 5 requested, 3 written and 1 failed
    // leave 1 past the end.
    const std::size_t past_end =
        options.screenshot_times.size() - screenshots->written().size() - failed;
    if (failed > 0) {
      std::fprintf(stderr, "%s: %zu screenshot(s) failed (named above, with the reason)\n",
                   name.c_str(), failed);
      status = kExitHostFailure;
    }
    // Told but not counted as a failure: the exit status stays as it is.
    if (past_end > 0) {
      std::fprintf(stderr,
                   "%s: %zu screenshot(s) not taken: their times lie past the end of the run\n",
                   name.c_str(), past_end);
    }
  }
  // A run is also marked as stopped when it reaches its time limit, so the deadlock fault is what
  // makes the stop an error.
  if (report.stopped && machine.faults().Count(vpc::Fault::kDeadlock) > 0) {
    std::fprintf(stderr, "%s: the PC stopped: %s\n", name.c_str(), report.stop_reason.c_str());
    status = kExitHostFailure;
  }
  // Faults alone are only printed and leave the status unchanged.
  if (machine.faults().SeriousCount() > 0) {
    std::fprintf(stderr, "%s: the PC logged faults:\n%s", name.c_str(),
                 machine.faults().Describe().c_str());
  }
  // Taken before program exit codes are merged into status. A program's own code may also be 1,
  // and a test of status at the end would then report it as a failure of the host.
  const bool host_failed = status == kExitHostFailure;
  const std::string& shown_name = plan.runs[plan.first_shown].name;
  // Returns before the exit codes are looked at, because the program the user asked for never ran.
  // It also replaces the status of an interrupted run, but not a host failure.
  if (run.failure() && !host_failed) {
    const CatchUpFailure& failure = *run.failure();
    const std::string limit = failure.timed_out
                                  ? " (" + std::to_string(kUnseenLimitInLongestPrograms) +
                                        " times the show's longest program)"
                                  : "";
    std::fprintf(stderr, "%s: exit status %d: %s, run unseen before %s, %s%s; %s never ran\n",
                 name.c_str(), kExitCatchUpFailed, failure.program.c_str(), shown_name.c_str(),
                 failure.why.c_str(), limit.c_str(), shown_name.c_str());
    return kExitCatchUpFailed;
  }
  // Reaching the limit counts only if this function set it. A signal has already moved status away
  // from kExitOk, so an interrupted run is not reported as one that ran too long.
  if (length_limited && report.stopped && run.ViewerTime() >= viewer.time_limit && !host_failed &&
      status == kExitOk) {
    std::fprintf(stderr,
                 "%s: exit status %d: %s ran past %s, its own length (%s) and a quarter more, "
                 "without ending; stopped there (--seconds sets a limit of its own)\n",
                 name.c_str(), kExitRanPastItsLength,
                 command == Command::kShow ? "the show" : shown_name.c_str(),
                 MinutesAndSeconds(viewer.time_limit).c_str(),
                 MinutesAndSeconds(shown_length).c_str());
    status = kExitRanPastItsLength;
  }
  for (const ProgramOutcome& outcome : report.outcomes) {
    // An unfinished program has no exit code of its own to report.
    if (!outcome.finished || outcome.result.exit_code == 0) continue;
    if (command == Command::kProgram && status == kExitOk) {
      // A process can hand back only eight bits, so -1 would become 255.
      status = outcome.result.exit_code & 0xFF;
      std::fprintf(stderr, "%s: exit status %d: %s's own exit code, not a failure of the host\n",
                   name.c_str(), status, outcome.name.c_str());
      continue;
    }
    std::fprintf(stderr, "%s: %s ended with exit code %d\n", name.c_str(), outcome.name.c_str(),
                 outcome.result.exit_code);
    // The first cause to set a status keeps it; later programs with a non-zero code are still
    // named.
    if (status == kExitOk) status = kExitProgramFailed;
  }
  // Called last, so that the line blaming the host ends the output.
  return host_failed ? HostFailed(name) : status;
}

// Turns the parse result into help, a usage error or a run, and is the place where exceptions from
// the session become an exit status.
int HostMain(Command command, const std::string& name, int argc, char** argv,
             const Catalog& catalog) {
  // A write past the file-size limit must fail as a write, with a reason, instead of ending the
  // process with no word.
  signal(SIGXFSZ, SIG_IGN);
  Options options;
  std::string error;
  switch (ParseOptions(command, argc, argv, options, error)) {
    case ParseStatus::kHelp:
      std::fputs(Usage(command, name).c_str(), stdout);
      return kExitOk;
    case ParseStatus::kError:
      // The message may be empty, and then only the hint below is printed.
      if (!error.empty()) std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
      std::fprintf(stderr, "Try '%s --help' for more information.\n", name.c_str());
      return kExitUsage;
    case ParseStatus::kRun:
      break;
  }
  try {
    // When an exception reaches the handler, the session's locals are already destroyed, so the
    // window and the recorder are gone before the message is printed.
    return RunSession(command, name, options, catalog);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: internal error: %s\n", name.c_str(), error.what());
    return HostFailed(name);
  }
}

}  // namespace host
