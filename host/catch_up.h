// A run that shows its plan from one program on. Each program expects the screen and the card that
// the one before it leaves, so the programs before the shown one run first on the same PC, unseen
// and unheard, as fast as the host allows. The viewer's clock starts when the first shown program
// does: frames reach the viewer with times counted from there, the time limit counts from there,
// and the card's sound reaches the viewer's audio sink only from there.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/catalog.h"
#include "host/starter.h"
#include "platform/machine.h"
#include "platform/sinks.h"

namespace host {

struct CatchUpPlan {
  std::vector<PlannedRun> runs;
  std::size_t first_shown = 0;  // the runs before it are caught up through, unseen
};

// The show from `first` on; nullopt if the show has no program of that name.
std::optional<CatchUpPlan> ShowFrom(const Catalog& catalog, const vpc::MachineConfig& config,
                                    bool skip_end_scroller, std::string_view first);

// One program shown after the programs before it in show order, which get the same card letters
// (its first two arguments). Cold, or when those arguments name no card (the program then refuses
// its command line itself), the program runs alone on the freshly booted PC.
CatchUpPlan ProgramAfterItsPredecessors(const Catalog& catalog, std::string_view name,
                                        const std::vector<std::string>& dos_arguments, bool cold);

// How long a program run unseen may take before the catch-up gives up on it: this many times the
// catalog's longest program; kNever when the catalog knows no program's length.
inline constexpr int kUnseenLimitInLongestPrograms = 4;
vpc::Nanos UnseenProgramLimit(const Catalog& catalog);
// How long the shown programs of `plan` run in the show, together; kNever when one of them has no
// length.
vpc::Nanos ShownLength(const Catalog& catalog, const CatchUpPlan& plan);

// Why the catch-up ended the run before anything was shown.
struct CatchUpFailure {
  std::string program;     // the program run unseen
  std::string why;         // e.g. "ended with exit code 1", as the end of a sentence about it
  bool timed_out = false;  // it had not ended when its time was up
};

// Where the shown programs go.
struct Viewer {
  vpc::DisplaySink* display = nullptr;  // frames with times from the shown start
  vpc::AudioSink* audio = nullptr;
  std::function<void(std::string_view)> console;
  vpc::Nanos time_limit = vpc::kNever;  // from the shown start
  // Frames of the catch-up with the machine's times (a progress line, a window kept answering);
  // it should want no pixels, or the catch-up slows down.
  vpc::DisplaySink* unseen = nullptr;
};

class CatchUpRun : public vpc::DisplaySink {
 public:
  // Told before each program starts, with whether it runs unseen.
  using StartNotice = std::function<void(const ProgramOutcome& about_to_run, bool unseen)>;

  // Takes over the machine's display sink, audio sink, console and time limit.
  CatchUpRun(vpc::Machine& machine, const Catalog& catalog, Viewer viewer);
  void OnStart(StartNotice notice) { on_start_ = std::move(notice); }
  // A program run unseen that takes longer than `limit` ends the run (kNever: no limit). So does
  // one that exits with a nonzero code or logs a serious fault: the programs after it would start
  // from a screen and a card it never set up.
  void LimitEachUnseenProgram(vpc::Nanos limit) { unseen_limit_ = limit; }

  StarterReport Run(const CatchUpPlan& plan);
  // Set when the run ended in the catch-up because of a program run unseen.
  const std::optional<CatchUpFailure>& failure() const { return failure_; }

  // Machine time of the viewer's time 0 (0 when nothing was caught up through).
  vpc::Nanos origin() const { return origin_; }
  // The viewer's time now: 0 until the shown programs start.
  vpc::Nanos ViewerTime() const;

  bool WantsPixels() const override;
  void Present(const vpc::VideoFrame& frame) override;

 private:
  void Attach();
  void Show();
  void StartUnseen();
  bool EndedUnseen(const ProgramOutcome& ended);

  vpc::Machine& machine_;
  const Catalog& catalog_;
  Viewer viewer_;
  StartNotice on_start_;
  bool shown_ = false;
  // The frame under way when the shown programs start is drawn during the catch-up; it needs its
  // pixels, so the last program caught up through is scanned out in full.
  bool pixels_for_hand_over_ = false;
  vpc::Nanos origin_ = 0;
  vpc::VideoFrame shifted_;  // the viewer's copy of a frame, with its time moved
  vpc::Nanos unseen_limit_ = vpc::kNever;
  vpc::Nanos unseen_start_ = 0;
  vpc::Nanos unseen_deadline_ = vpc::kNever;
  std::size_t faults_before_ = 0;  // serious faults logged before the unseen program started
  std::optional<CatchUpFailure> failure_;
};

}  // namespace host
