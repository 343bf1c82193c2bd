// The fifth program of the show: a white screen wiped half black, a landscape rising out of the
// flat white ground while its colours come in, a glass ball bouncing over it, a voxel flight in
// ten phases, and a finale of two sliding copies of the terrain under palette morphs with a
// growing cross, ending black. It sets no video mode: it draws on the chained 320x200 screen the
// program before it left.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "parts/frame/part_frame.h"
#include "parts/landscape/column_spans.h"
#include "parts/landscape/landscape_tables.h"
#include "platform/cpu.h"
#include "platform/program.h"
#include "player/player.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace landscape {

enum class Scene {
  kStartUp,
  kHold,
  kWipe,
  kRise,
  kLensWait,
  kLens,
  kFlightWait,
  kDescendCamera,
  kFlyWithSway,
  kSwingForwardAndBack,
  kFlyBackwards,
  kSwingBack,
  kTurnOnTheSpot,
  kFlyDampedPitch,
  kFlyWobblingTurns,
  kClimbWithTurns,
  kReturnHeadingToZero,
  kFadeSkyAndMorphTerrain,
  kTwoLayerLandscape,
  kMorphToGlowPalette,
  kGrowMarkedCross,
  kFadeLandscapeKeepCross,
  kFadeAllToBlack,
  kShutDown,
  kDone,
};
inline constexpr int kSceneCount = static_cast<int>(Scene::kDone) + 1;

class LandscapeProgram : public vpc::Program {
 public:
  explicit LandscapeProgram(vpc::Cpu& cpu);

  void Main() override { RunLandscapePart(); }
  // The program from its command line to its exit.
  void RunLandscapePart();
  // Code, the built-in terrain and lens table, the lens's working copy and the stack.
  std::uint32_t ImageBytes() const override { return 200 * 1024; }

  // Told at the start of every scene, for tools and tests (reads only).
  void SetSceneObserver(std::function<void(Scene)> observer) { observer_ = std::move(observer); }

  Scene scene() const { return scene_; }
  player::Player& player() { return player_; }
  const Camera& camera() const { return camera_; }
  const FlightState& flight() const { return flight_; }

 private:
  void EnterScene(Scene scene);
  void StartUp();
  void HoldAndWhiteScreen();
  void SineWipe();
  void Rise();
  void WaitForRow(std::uint16_t row);
  void RunLensBounce();
  // The flight (landscape_flight.cpp).
  void DrawStraight(bool follow);
  void DrawWindow(bool resample_first, bool follow);
  void DescendCamera();
  void FlyWithSway();
  void SwingForwardAndBack();
  // The camera swings on the sine table from counter `from` to `to` while the sway goes on.
  void SwingAlongSine(std::uint16_t from, std::uint16_t to);
  void FlyBackwards();
  void SwingBack();
  void TurnOnTheSpot();
  void FlyDampedPitch();
  void FlyWobblingTurns();
  void ClimbWithTurns();
  void ReturnHeadingToZero();
  // The finale (landscape_finale.cpp).
  void DrawFinaleFrame(int morph_level, bool mark_full_cross);
  void FadeSkyAndMorphTerrain();
  void PrepareTwoLayerStage();
  void RunTwoLayerLandscape();
  void MorphToGlowPalette();
  void GrowMarkedCross();
  void FadeLandscapeKeepCross() { FadeLandscape(Scene::kFadeLandscapeKeepCross, true); }
  void FadeAllToBlack() { FadeLandscape(Scene::kFadeAllToBlack, false); }
  // The two fades differ only in where the cross colours go.
  void FadeLandscape(Scene scene, bool keep_cross);
  void ShutDown();

  void SetTerrainGradient();
  void SetSkyGradient();
  // The terrain colours' target in the finale: shades rise to a pale glow and fall back.
  void SetGlowRamp();
  // The cross colours' target: black to blue.
  void SetCrossRamp();
  bool AtPosition(std::uint16_t position) { return player_.PlayerGetPosition() == position; }

  vpc::Cpu& cpu_;
  screen::ScreenLibrary screen_;
  player::Player player_;
  frame::PartFrame frame_;
  Buffers buffers_;
  Tables tables_;
  Camera camera_;
  FlightState flight_;
  screen::PaletteBuffer palette_{};  // PaletteBuffer
  ColumnWork work_straight_, work_window_, work_fixed_;
  std::array<std::uint16_t, 84 * 256> lens_table_{};  // LensTable, copied in by the lens stage
  Scene scene_ = Scene::kStartUp;
  std::function<void(Scene)> observer_;
};

}  // namespace landscape
