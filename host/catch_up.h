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

  StarterReport Run(const CatchUpPlan& plan);

  // Machine time of the viewer's time 0 (0 when nothing was caught up through).
  vpc::Nanos origin() const { return origin_; }
  // The viewer's time now: 0 until the shown programs start.
  vpc::Nanos ViewerTime() const;

  bool WantsPixels() const override;
  void Present(const vpc::VideoFrame& frame) override;

 private:
  void Attach();
  void Show();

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
};

}  // namespace host
