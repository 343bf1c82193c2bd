// One fuzz input for the object engine: a machine set-up, an object record and a list of engine
// operations with their arguments, run on a fresh virtual PC. The bytes are read front to back;
// bytes past the end read as 0, so every input is a valid one.
//
// Layout: set-up byte (bit 0 unchained mode, bit 1 page flag, bit 2 a raw back-page offset
// follows as 16 bits), buffer, texture and field block choices (one byte each, an index into
// kEngineBlocks), then the record (vertex count, face count, 8 vertices of three 16-bit values,
// 6 faces of 4 vertex numbers, 6 face bytes, three angles, three speeds, three 32-bit position
// values, two dirty rectangles of four 16-bit values), then up to kMaxEngineOperations
// operations: an operation byte (index into EngineOperation, modulo its count) and its arguments.
// Multi-byte values are little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace fuzz {

inline constexpr int kMaxEngineOperations = 16;

// Blocks the buffers and textures can be put in: the first six lie wholly in conventional memory
// (a whole 64 KB from each), the others leave it, which the engine must survive too.
inline constexpr std::array<std::uint16_t, 9> kEngineBlocks{0x2000, 0x3000, 0x4000, 0x5000, 0x6000,
                                                            0x8F00, 0x9800, 0xA000, 0xFFFF};
inline constexpr std::size_t kConventionalEngineBlocks = 6;

enum class EngineOperation : std::uint8_t {
  kTransform,
  kDrawFlat,
  kDrawDepthShaded,
  kDrawGouraud,
  kDrawTextured,
  kDrawAdditiveTextured,
  kDrawAdditiveGouraud,
  kDrawBurningWireframe,
  kDrawFadingWireframe,  // colour: 16 bits
  kClearDirtyRect,
  kClearObjectWindow,   // block choice (byte)
  kBuildPlasmaTexture,  // start, delta: 16 bits each
  kFlipPage,
  kStepAngles,
  kFillQuadFlat,              // four corners (x, y: 16 bits each), colour
  kFillSpanPlanar,            // x left, x right, row address: 16 bits each; colour
  kFillQuadGouraud,           // four corners, four intensities
  kFillQuadTextured,          // four corners, bank base
  kFillQuadAdditiveTextured,  // four corners, front (byte, bit 0)
  kFillQuadAdditiveGouraud,   // four corners, four intensities, front
  kDrawLine,                  // x0, y0, x1, y1: 16 bits each; colour
  kApplyFireFilter,
  kCopyFireWindow,  // screen offset: 16 bits
  kCopyObjectWindow,
  kShadeFaceBank,  // base, brightness
  kCopyToScreen,
  kCount
};

// Runs one input; returns the number of operations run. A crash, a sanitizer report, a fault
// the engine should never cause (any but out-of-range ones, and wild addresses only when a block
// outside conventional memory was chosen), or a byte changed outside what a call draws on (the
// memory oracle, memory_oracle.h) aborts.
int RunEngineInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
