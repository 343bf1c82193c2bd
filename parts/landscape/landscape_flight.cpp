// The voxel flight: ten phases, each one loop of a frame: steps before the ticks, the tick rule
// once per tick, steps after, the draw (into FrameBuffer, then the retrace, then the copy) and
// the end test.
#include "parts/landscape/flight_rules.h"
#include "parts/landscape/landscape_part.h"
#include "parts/landscape/voxel_renderers.h"

namespace landscape {

namespace {
constexpr std::uint16_t kSwayEndPosition = 5;
constexpr std::uint16_t kBackwardsEndPosition = 6;
constexpr std::uint16_t kBackwardsEndRow = 48;
constexpr std::uint16_t kWobbleEndPosition = 11;
constexpr std::uint16_t kClimbEndPosition = 14;
}  // namespace

// The height follow comes before the render so that the terrain is drawn from this frame's height.
// Callers pass false when their own rule sets the height.
void LandscapeProgram::DrawStraight(bool follow) {
  DrawSkyGradient(buffers_, camera_);
  if (follow) FollowTerrainHeight(buffers_, camera_);
  RenderVoxelStraight(work_straight_, buffers_, tables_, camera_);
  screen_.WaitRetrace();
  PresentFrame(cpu_, buffers_);
}

// The flag only swaps the resample and the sky. In both orders the window is resampled before the
// height follow and the render, so these work with the current heading and position.
void LandscapeProgram::DrawWindow(bool resample_first, bool follow) {
  if (resample_first) {
    ResampleRotatedWindow(buffers_, tables_, camera_);
    DrawSkyGradient(buffers_, camera_);
  } else {
    DrawSkyGradient(buffers_, camera_);
    ResampleRotatedWindow(buffers_, tables_, camera_);
  }
  if (follow) FollowWindowHeight(buffers_, camera_);
  RenderVoxelWindow(work_window_, buffers_, tables_, camera_);
  screen_.WaitRetrace();
  PresentFrame(cpu_, buffers_);
}

void LandscapeProgram::DescendCamera() {
  EnterScene(Scene::kDescendCamera);
  screen_.SetTickCount(1);
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      // The target height is set only in here, so the loop's end test means something only once a
      // tick has run; the tick count of 1 set above provides for that.
      DescendTick(camera_, buffers_.height_map[0]);
    }
    DrawStraight(false);
  } while (camera_.height != camera_.target_height);
}

void LandscapeProgram::FlyWithSway() {
  EnterScene(Scene::kFlyWithSway);
  flight_.counter_a = flight_.counter_b = flight_.counter_c = flight_.speed_ramp = 0;
  do {
    // Taken before the ticks, so x shows the counters as the last frame left them, while y already
    // includes this frame's ticks.
    camera_.x = Sway(tables_, flight_);
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) FlyWithSwayTick(camera_, flight_);
    DrawStraight(true);
  } while (!AtPosition(kSwayEndPosition));
}

// Sets y from the saved start and the sine instead of adding to it, so long frames cause no drift.
// The last frame may overshoot: counter_d 511 plus three ticks draws at 514, then the loop ends.
// The sway counters are not reset, so x carries on smoothly from the phase before.
void LandscapeProgram::SwingAlongSine(std::uint16_t from, std::uint16_t to) {
  flight_.saved_y = camera_.y;
  flight_.counter_d = from;
  do {
    camera_.x = Sway(tables_, flight_);
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      SwayCountersTick(flight_);
      ++flight_.counter_d;
    }
    camera_.y = static_cast<std::uint16_t>(
        flight_.saved_y + 2 * tables_.landscape_sine_table[flight_.counter_d & 0x3FF]);
    DrawStraight(true);
  } while (flight_.counter_d < to);
}

void LandscapeProgram::SwingForwardAndBack() {
  EnterScene(Scene::kSwingForwardAndBack);
  // Up to 32 cells ahead and back on one sine turn.
  SwingAlongSine(0, 512);
}

void LandscapeProgram::FlyBackwards() {
  EnterScene(Scene::kFlyBackwards);
  while (true) {
    camera_.x = Sway(tables_, flight_);
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) FlyBackwardsTick(camera_, flight_);
    DrawStraight(true);
    // Tested after the draw, so at least one frame is shown even if the song is already past this
    // row.
    if (AtPosition(kBackwardsEndPosition) && player_.PlayerGetRow() >= kBackwardsEndRow) break;
  }
}

void LandscapeProgram::SwingBack() {
  EnterScene(Scene::kSwingBack);
  // A quarter sine from 0 down to 32 cells back.
  SwingAlongSine(512, 768);
}

void LandscapeProgram::TurnOnTheSpot() {
  EnterScene(Scene::kTurnOnTheSpot);
  // From 16ths to 256ths of a cell; the map repeats every 256 cells, so nothing is lost.
  camera_.x = static_cast<std::uint16_t>(camera_.x << 4);
  // The bits shifted out are whole map widths: 0x1010, cell 257, becomes 0x0100, cell 1.
  camera_.y = static_cast<std::uint16_t>(camera_.y << 4);
  flight_.counter_a = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) ++flight_.counter_a;
    // Heading follows the counter through half a turn of 1024 steps, while the doubled index takes
    // the horizon through a full sine, out from row 60 and back.
    camera_.heading = flight_.counter_a;
    camera_.horizon = static_cast<std::int16_t>(
        tables_.landscape_sine_table[(2 * flight_.counter_a) & 0x3FF] / 4 + 60);
    DrawWindow(false, false);
  } while (flight_.counter_a < 512);
}

void LandscapeProgram::FlyDampedPitch() {
  EnterScene(Scene::kFlyDampedPitch);
  flight_.counter_a = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      // The clamp makes the last frame land exactly on 512, where the heading is 512 + 512 = 1024,
      // a full turn and so the same direction as 0.
      if (++flight_.counter_a >= 512) flight_.counter_a = 512;
    }
    FlyDampedPitchFrame(tables_, camera_, flight_);
    DrawWindow(false, true);
  } while (flight_.counter_a < 512);
}

void LandscapeProgram::FlyWobblingTurns() {
  EnterScene(Scene::kFlyWobblingTurns);
  flight_.counter_a = flight_.counter_b = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      ++flight_.counter_a;
      flight_.counter_b = static_cast<std::uint16_t>(flight_.counter_b + 2);
    }
    // The move uses the heading of the frame before; the wobble then turns the camera for this
    // frame's window. Both run once a frame, however many ticks went by.
    MoveAlongHeading(tables_, camera_);
    WobbleHeading(tables_, camera_, flight_);
    DrawWindow(true, true);
  } while (!AtPosition(kWobbleEndPosition));
}

void LandscapeProgram::ClimbWithTurns() {
  EnterScene(Scene::kClimbWithTurns);
  // Only counter_c restarts. The other two run on from FlyWobblingTurns, so the wobble continues
  // without a jump.
  flight_.counter_c = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      ++flight_.counter_a;
      flight_.counter_b = static_cast<std::uint16_t>(flight_.counter_b + 2);
      flight_.counter_c = static_cast<std::uint16_t>(flight_.counter_c + 2);
      // At 768 ClimbFrame no longer changes the horizon, so the clamp holds the view there;
      // without it the counter would in time wrap to 0 and start the swing again.
      if (flight_.counter_c > 768) flight_.counter_c = 768;
    }
    ClimbFrame(tables_, camera_, flight_);
    // No height follow here, because ClimbFrame raises the height itself.
    DrawWindow(true, false);
  } while (!AtPosition(kClimbEndPosition));
}

void LandscapeProgram::ReturnHeadingToZero() {
  EnterScene(Scene::kReturnHeadingToZero);
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      ++flight_.counter_a;
      flight_.counter_b = static_cast<std::uint16_t>(flight_.counter_b + 2);
      // The camera turns without moving, at most 511 ticks from heading 1022. The end test uses
      // the same mask as the step, so the loop stops as soon as no step is left.
      ReturnHeadingTick(camera_);
    }
    DrawWindow(true, false);
  } while (!HeadingReturned(camera_));
}

}  // namespace landscape
