// The stretches of a greetings run, in the order they come, for tools and tests.
#pragma once

namespace greetings {

enum class Scene {
  kStartUp,
  kTwisterFadeIn,   // song position 0: the bar grows, the palette fades in
  kScroller,        // positions 1..5: the greetings scroll through the map
  kTwisterFadeOut,  // position 6 on: the bar alone, the palette fades out
  kPlasma,
  kCubeSetUp,     // blocks, tables, palettes and backdrop; waits for position 9 row 32
  kCubeBackdrop,  // the backdrop fades in and stands until position 10
  kCubeFlat,      // render states 1..9
  kCubeDepthShaded,
  kCubeGouraud,
  kCubeTextured,
  kCubePlasmaTextured,
  kCubeAdditiveTextured,
  kCubeAdditiveGouraud,
  kCubeBurningWireframe,
  kCubeFadingWireframe,
  kCubeEnding,  // the wireframe fades and its fire burns out
  kDone,
};
inline constexpr int kSceneCount = 18;

// The scene of cube render state 1..9.
inline Scene CubeStateScene(int render_state) {
  return static_cast<Scene>(static_cast<int>(Scene::kCubeFlat) + render_state - 1);
}

}  // namespace greetings
