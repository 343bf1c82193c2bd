#include "host/catch_up.h"

#include <algorithm>
#include <cstdio>

#include "host/card_letters.h"

namespace host {

namespace {

std::string MinutesAndSeconds(vpc::Nanos time) {
  const long long seconds = time / vpc::kSecond;
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

// What a program wrote to its console, as one line.
std::string OneLine(const std::string& console) {
  std::string line;
  for (const char c : console) {
    if (c == '\r') continue;
    if (c == '\n') {
      if (!line.empty() && line.back() != ' ') line += ' ';
      continue;
    }
    line += c;
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

// A program run unseen does what it does in the show, so it ends within its length wherever it
// runs. Four times the longest program leaves room for any path through it the show's lengths do
// not cover, and still ends a wait for ever within seconds: the catch-up runs hundreds of times
// faster than real time.
vpc::Nanos UnseenProgramLimit(const Catalog& catalog) {
  vpc::Nanos longest = 0;
  for (const CatalogEntry& entry : catalog.entries()) longest = std::max(longest, entry.length);
  return longest == 0 ? vpc::kNever : kUnseenLimitInLongestPrograms * longest;
}

vpc::Nanos ShownLength(const Catalog& catalog, const CatchUpPlan& plan) {
  vpc::Nanos total = 0;
  for (std::size_t i = plan.first_shown; i < plan.runs.size(); ++i) {
    const CatalogEntry* entry = catalog.Find(plan.runs[i].name);
    if (entry == nullptr || entry->length == 0) return vpc::kNever;
    total += entry->length;
  }
  return total;
}

std::optional<CatchUpPlan> ShowFrom(const Catalog& catalog, const vpc::MachineConfig& config,
                                    bool skip_end_scroller, std::string_view first) {
  CatchUpPlan plan{ShowPlan(catalog, config, skip_end_scroller), 0};
  // The index stops at the first run of that name or at the size, which means not found; an empty
  // plan ends there too.
  while (plan.first_shown < plan.runs.size() && plan.runs[plan.first_shown].name != first) {
    ++plan.first_shown;
  }
  if (plan.first_shown == plan.runs.size()) return std::nullopt;
  return plan;
}

CatchUpPlan ProgramAfterItsPredecessors(const Catalog& catalog, std::string_view name,
                                        const std::vector<std::string>& dos_arguments, bool cold) {
  std::string arguments;
  for (const std::string& argument : dos_arguments) {
    arguments += (arguments.empty() ? "" : " ") + argument;
  }
  CatchUpPlan plan;
  const bool names_a_card =
      dos_arguments.size() >= 2 && DecodeCardLetters(dos_arguments[0], dos_arguments[1]);
  const std::vector<CatalogEntry>& entries = catalog.entries();
  const auto shown = std::find_if(entries.begin(), entries.end(),
                                  [name](const CatalogEntry& entry) { return entry.name == name; });
  // A command line of the wrong length is refused at once by the program itself, so there is
  // nothing to catch up for.
  const bool accepted =
      shown != entries.end() && static_cast<int>(dos_arguments.size()) == shown->argument_count;
  if (!cold && names_a_card && accepted) {
    const std::string letters = dos_arguments[0] + ' ' + dos_arguments[1];
    for (auto entry = entries.begin(); entry != shown; ++entry) {
      // A predecessor that takes a third argument is never the show's last: it keeps its end.
      plan.runs.push_back(
          PlannedRun{entry->name, letters + (entry->argument_count >= 3 ? " 0" : "")});
    }
  }
  plan.first_shown = plan.runs.size();
  plan.runs.push_back(PlannedRun{std::string(name), arguments});
  return plan;
}

CatchUpRun::CatchUpRun(vpc::Machine& machine, const Catalog& catalog, Viewer viewer)
    : machine_(machine), catalog_(catalog), viewer_(std::move(viewer)) {}

vpc::Nanos CatchUpRun::ViewerTime() const { return shown_ ? machine_.Now() - origin_ : 0; }

bool CatchUpRun::WantsPixels() const {
  if (shown_) return viewer_.display != nullptr && viewer_.display->WantsPixels();
  const bool unseen_wants = viewer_.unseen != nullptr && viewer_.unseen->WantsPixels();
  const bool viewer_wants = viewer_.display != nullptr && viewer_.display->WantsPixels();
  return unseen_wants || (pixels_for_hand_over_ && viewer_wants);
}

void CatchUpRun::Present(const vpc::VideoFrame& frame) {
  if (!shown_) {
    if (viewer_.unseen != nullptr) viewer_.unseen->Present(frame);
    return;
  }
  if (viewer_.display == nullptr) return;
  // With origin 0 the machine's times are already the viewer's, so the frame goes on without a
  // copy.
  if (origin_ == 0) {
    viewer_.display->Present(frame);
    return;
  }
  // Assigning into the same frame each time reuses its pixel buffer.
  shifted_ = frame;
  shifted_.time = frame.time - origin_;
  viewer_.display->Present(shifted_);
}

void CatchUpRun::Attach() {
  // The machine asks a sink whether it wants pixels only when it is attached.
  machine_.SetDisplaySink(this);
}

void CatchUpRun::Show() {
  // Sound due until now still goes nowhere; from here on it is the viewer's.
  machine_.SetAudioSink(viewer_.audio);
  origin_ = machine_.Now();
  shown_ = true;
  machine_.SetConsole(viewer_.console);
  // A limit of 60 s with an origin of 200 s stops the machine at 260 s; kNever is passed on
  // unchanged, since adding to it would make it an ordinary time.
  machine_.SetTimeLimit(viewer_.time_limit == vpc::kNever ? vpc::kNever
                                                          : origin_ + viewer_.time_limit);
  Attach();
}

void CatchUpRun::StartUnseen() {
  faults_before_ = machine_.faults().SeriousCount();
  unseen_start_ = machine_.Now();
  unseen_deadline_ = unseen_limit_ == vpc::kNever ? vpc::kNever : unseen_start_ + unseen_limit_;
  machine_.SetTimeLimit(unseen_deadline_);
}

bool CatchUpRun::EndedUnseen(const ProgramOutcome& ended) {
  if (ended.result.exit_code != 0) {
    std::string why = "ended with exit code " + std::to_string(ended.result.exit_code);
    const std::string said = OneLine(ended.result.console);
    if (!said.empty()) why += " (it said \"" + said + "\")";
    failure_ = CatchUpFailure{ended.name, why};
  } else if (machine_.faults().SeriousCount() > faults_before_) {
    failure_ = CatchUpFailure{ended.name, "logged faults of the PC"};
  }
  return !failure_;
}

StarterReport CatchUpRun::Run(const CatchUpPlan& plan) {
  if (plan.first_shown == 0) {
    Show();
  } else {
    machine_.SetAudioSink(nullptr);
    machine_.SetConsole([](std::string_view) {});
    machine_.SetTimeLimit(vpc::kNever);
    Attach();
  }
  std::size_t index = 0;
  Starter starter(machine_, catalog_);
  starter.OnStart([&](const ProgramOutcome& next) {
    if (index == plan.first_shown && !shown_) Show();
    if (!shown_) StartUnseen();
    if (index + 1 == plan.first_shown) {
      pixels_for_hand_over_ = true;
      Attach();
    }
    if (on_start_) on_start_(next, !shown_);
    ++index;
  });
  starter.OnEnd([&](const ProgramOutcome& ended) { return shown_ || EndedUnseen(ended); });
  StarterReport report = starter.Run(plan.runs);
  if (report.stopped && !shown_ && machine_.Now() >= unseen_deadline_) {
    failure_ =
        CatchUpFailure{report.outcomes.back().name,
                       "has not ended after " + MinutesAndSeconds(machine_.Now() - unseen_start_) +
                           " of the PC's time",
                       true};
  }
  return report;
}

}  // namespace host
