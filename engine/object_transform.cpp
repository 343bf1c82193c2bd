// Rotation by three angles and the perspective projection, all in integers: the matrix is scaled
// by 256 and every product is shifted back arithmetically (towards minus infinity), so the
// negations must stand exactly where they are written.
#include <cstdint>
#include <string>

#include "engine/object_engine.h"

namespace engine {

namespace {

std::int32_t Shr8(std::int32_t value) { return value >> 8; }

}  // namespace

void ObjectEngine::BuildRotationMatrix() {
  const std::int32_t s1 = in_.sine_table_2048[matrix_angles_[0]];
  const std::int32_t c1 = in_.cosine_table_2048[matrix_angles_[0]];
  const std::int32_t s2 = in_.sine_table_2048[matrix_angles_[1]];
  const std::int32_t c2 = in_.cosine_table_2048[matrix_angles_[1]];
  const std::int32_t s3 = in_.sine_table_2048[matrix_angles_[2]];
  const std::int32_t c3 = in_.cosine_table_2048[matrix_angles_[2]];
  RotationMatrix& m = rotation_matrix_;
  // About x by a1, then about y by a2, then about the viewing axis by a3.
  m[0] = Shr8(c2 * c3);
  m[1] = -Shr8(c2 * s3);
  m[2] = s2;
  const std::int32_t t1 = Shr8((-s2) * (-s1));
  m[3] = Shr8(c1 * s3) + Shr8(c3 * t1);
  m[4] = Shr8(c1 * c3) + Shr8((-s3) * t1);
  m[5] = Shr8((-s1) * c2);
  const std::int32_t t2 = Shr8((-s2) * c1);
  m[6] = Shr8(s1 * s3) + Shr8(c3 * t2);
  m[7] = Shr8(s1 * c3) + Shr8((-s3) * t2);
  m[8] = Shr8(c1 * c2);
}

void ObjectEngine::TransformObject(ObjectRecord& obj) {
  matrix_angles_ = obj.angles;
  for (std::int16_t& angle : matrix_angles_) {
    if (angle >= 0 && angle < kAnglesPerTurn) continue;
    ReportOutOfRange("angle " + std::to_string(angle) + " outside 0..2047, taken modulo 2048");
    angle = static_cast<std::int16_t>(angle & (kAnglesPerTurn - 1));
  }
  BuildRotationMatrix();
  const RotationMatrix& m = rotation_matrix_;
  // 32-bit sums that wrap, as the machine's registers do: done in unsigned arithmetic.
  const auto wrap = [](std::int64_t v) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v)));
  };
  const int vertex_count = VertexCount(obj);
  for (int k = 0; k < vertex_count; ++k) {
    const std::int64_t x = obj.vertices[k].x;
    const std::int64_t y = obj.vertices[k].y;
    const std::int64_t z = obj.vertices[k].z;
    const std::int32_t rx =
        wrap(x * m[0] + y * m[3] + z * m[6] + std::int64_t{obj.position[0]} * 256);
    const std::int32_t ry =
        wrap(x * m[1] + y * m[4] + z * m[7] + std::int64_t{obj.position[1]} * 256);
    const std::int32_t rz =
        wrap(x * m[2] + y * m[5] + z * m[8] + std::int64_t{obj.position[2]} * 256);
    // 64-bit products, division towards zero, quotient kept to 16 bits before the centre is
    // added in 16-bit arithmetic. The horizontal and vertical scales differ (320 and 300) and the
    // minus turns object y upwards into screen y downwards.
    std::int16_t qx = 0;
    std::int16_t qy = 0;
    if (rz != 0) {
      qx = static_cast<std::int16_t>((std::int64_t{320} * rx) / rz);
      qy = static_cast<std::int16_t>((std::int64_t{-300} * ry) / rz);
    } else {
      // The machine would take a divide error here; the vertex is put on the centre instead.
      ReportOutOfRange("vertex " + std::to_string(k) + " at depth 0 put on the centre");
    }
    obj.projected[k].sx = static_cast<std::int16_t>(190 + qx);
    obj.projected[k].sy = static_cast<std::int16_t>(90 + qy);
    obj.projected[k].depth = rz;
  }
}

}  // namespace engine
