// The interpolating edge walkers of the row and column fills: one Bresenham walk along a face's
// side, the same for both fills but for which axis it steps along.
#include "engine/edge_walkers.h"
#include "engine/object_engine.h"

namespace engine {

namespace {
std::int16_t Major(const Corner& c, WalkAxis axis) { return axis == WalkAxis::kRows ? c.y : c.x; }
std::int16_t Minor(const Corner& c, WalkAxis axis) { return axis == WalkAxis::kRows ? c.x : c.y; }
}  // namespace

bool ObjectEngine::StartEdge(InterpolatingEdgeWalker& walker, int corner, WalkAxis axis) {
  const FaceCorners& p = polygon_.corners;
  int c = corner;
  for (;;) {
    if (c == polygon_.last) return false;
    const int n = (c + walker.direction) & 3;
    const auto major = static_cast<std::int16_t>(Major(p[n], axis) - Major(p[c], axis));
    if (major <= 0) {  // an edge that does not advance along the axis is passed over
      c = n;
      continue;
    }
    walker.steps_left = major;
    walker.end_corner = static_cast<std::uint8_t>(n);
    walker.error = static_cast<std::int16_t>(-(major >> 1));
    for (int i = 0; i < polygon_.interpolants; ++i) {
      const int from =
          polygon_.interpolants == 1 ? polygon_.intensities[c] : kTextureCornerTable[c][i];
      const int to =
          polygon_.interpolants == 1 ? polygon_.intensities[n] : kTextureCornerTable[n][i];
      walker.values[i] = static_cast<std::uint16_t>(from * 256);
      // Divided by major + 1 over major steps: the edge stops about two steps short of its end.
      walker.steps[i] = static_cast<std::int16_t>((to - from) * 256 / (major + 1));
    }
    const auto minor = static_cast<std::int16_t>(Minor(p[n], axis) - Minor(p[c], axis));
    walker.minor = Minor(p[c], axis);
    walker.minor_delta = static_cast<std::uint16_t>(minor < 0 ? -minor : minor);
    walker.major_delta = static_cast<std::uint16_t>(major);
    walker.minor_step = minor < 0 ? -1 : 1;
    return true;
  }
}

bool ObjectEngine::StepEdge(InterpolatingEdgeWalker& walker, WalkAxis axis) {
  // An edge serves `major` steps, up to the row or column before its end corner (a face never
  // fills its last one); the next edge starts exactly at that corner with its exact values.
  walker.steps_left = static_cast<std::int16_t>(walker.steps_left - 1);
  if (walker.steps_left <= 0) return StartEdge(walker, walker.end_corner, axis);
  for (int i = 0; i < polygon_.interpolants; ++i) {
    walker.values[i] = static_cast<std::uint16_t>(walker.values[i] + walker.steps[i]);
  }
  walker.error = static_cast<std::int16_t>(walker.error + walker.minor_delta);
  while (walker.error > 0) {
    walker.minor = static_cast<std::int16_t>(walker.minor + walker.minor_step);
    walker.error = static_cast<std::int16_t>(walker.error - walker.major_delta);
  }
  return true;
}

}  // namespace engine
