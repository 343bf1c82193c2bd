// The starter: runs programs one after another on one PC, as a batch file would on the real
// machine. Nothing is reset between them, so the display and the sound card pass from program to
// program with whatever the one before left in them.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalog.h"
#include "platform/machine.h"

namespace host {

struct PlannedRun {
  std::string name;
  std::string arguments;  // the DOS command tail, without its leading blank
};

struct ProgramOutcome {
  std::string name;
  bool built = false;     // false: not in this build, skipped
  bool finished = false;  // false: the run was stopped inside it
  vpc::RunResult result;
};

struct StarterReport {
  std::vector<ProgramOutcome> outcomes;
  bool stopped = false;     // the run ended early (window closed, time limit, deadlock)
  std::string stop_reason;  // what StopRequested said
};

// The show's command lines: every catalog entry in order, with the letters of the PC's card and,
// for a program that takes a third argument, "1" to skip its end scroller or "0" to keep it.
// Throws std::invalid_argument if the card sits where no letter can name it.
std::vector<PlannedRun> ShowPlan(const Catalog& catalog, const vpc::MachineConfig& config,
                                 bool skip_end_scroller);

class Starter {
 public:
  // Called before each program starts (built or not): the progress line names it.
  using StartNotice = std::function<void(const ProgramOutcome& about_to_run)>;
  // Called when a program has run to its exit; false ends the plan there.
  using EndCheck = std::function<bool(const ProgramOutcome& ended)>;

  Starter(vpc::Machine& machine, const Catalog& catalog) : machine_(machine), catalog_(catalog) {}
  void OnStart(StartNotice notice) { on_start_ = std::move(notice); }
  void OnEnd(EndCheck check) { on_end_ = std::move(check); }

  // Runs the plan in order. A stop request ends the whole plan and is reported, not thrown.
  StarterReport Run(const std::vector<PlannedRun>& plan);

 private:
  vpc::Machine& machine_;
  const Catalog& catalog_;
  StartNotice on_start_;
  EndCheck on_end_;
};

}  // namespace host
