// What keeps the engine inside its record, its tables and the screen whatever it is handed: counts
// cut to the record, vertex numbers checked, and the runs of pixels the fills cut to the screen.
// Every cut is logged in the PC's fault log, so a caller's mistake shows there, not on the host.
#include <algorithm>
#include <string>

#include "engine/object_engine.h"

namespace engine {

void ObjectEngine::ReportOutOfRange(const std::string& what) {
  cpu_.ReportFault(vpc::Fault::kOutOfRange, "object engine: " + what);
}

int ObjectEngine::VertexCount(const ObjectRecord& obj) {
  if (obj.vertex_count <= kMaxVertices) return obj.vertex_count;
  ReportOutOfRange("vertex count " + std::to_string(obj.vertex_count) + " cut to 8");
  return kMaxVertices;
}

int ObjectEngine::FaceCount(const ObjectRecord& obj) {
  if (obj.face_count <= kMaxFaces) return obj.face_count;
  ReportOutOfRange("face count " + std::to_string(obj.face_count) + " cut to 6");
  return kMaxFaces;
}

bool ObjectEngine::CopyFaceCorners(ObjectRecord& obj, int f) {
  FaceCorners& corners = obj.face_corners[f];
  for (int k = 0; k < kFaceCorners; ++k) {
    const std::uint8_t v = obj.face_vertices[f][k];
    if (v >= kMaxVertices) {
      ReportOutOfRange("face " + std::to_string(f) + " names vertex " + std::to_string(v) +
                       "; face left out");
      return false;
    }
    corners[k] = {obj.projected[v].sx, obj.projected[v].sy};
  }
  return true;
}

ObjectEngine::Run ObjectEngine::ClipRun(int first, int end, int limit) {
  if (first >= 0 && end <= limit) return {first, end, 0};
  clipped_ = true;
  const int from = std::max(first, 0);
  return {from, std::min(end, limit), from - first};
}

void ObjectEngine::ReportClipped(const char* fill) {
  if (!clipped_) return;
  clipped_ = false;
  ReportOutOfRange(std::string(fill) + " cut at the edge of the screen");
}

}  // namespace engine
