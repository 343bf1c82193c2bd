// The landscape's data: five work buffers (DOS blocks, reached through plain pointers), the
// tables built at start, and the camera and flight records the phases write and the renderers
// read. Maps are 256x256 cells addressed by one 16-bit value, row * 256 + column, that wraps:
// a step right of column 255 lands in column 0 of the next row.
#pragma once

#include <array>
#include <cstdint>

namespace landscape {

inline constexpr int kSlices = 60;
inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kFrameBytes = kScreenWidth * kScreenHeight;
inline constexpr int kMapBytes = 65536;
// Rows 0..102 of the derived maps: every row renderer C can reach.
inline constexpr int kDerivedBytes = 103 * 256;
inline constexpr int kWindowRows = 105;
inline constexpr int kWindowColours = 0x6900;  // start of the colours plane of RotatedWindow
inline constexpr int kWindowBytes = 2 * kWindowColours;

struct Buffers {
  std::uint8_t* height_map = nullptr;          // HeightMap
  std::uint8_t* derived_height_map = nullptr;  // DerivedHeightMap
  std::uint8_t* shade_map = nullptr;           // ShadeMap
  std::uint8_t* rotated_window = nullptr;      // RotatedWindow
  std::uint8_t* frame_buffer = nullptr;        // FrameBuffer
};

struct Camera {
  std::uint16_t x = 0;  // X: 16ths of a cell through SwingBack, 256ths from TurnOnTheSpot on
  std::uint16_t y = 0;  // Y
  std::int16_t horizon = 0;
  std::uint16_t heading = 0;  // 1024 a turn; readers mask it
  std::int32_t height = 0;    // 256ths of a height step
  std::int32_t target_height = 0;
};

struct FlightState {
  std::uint16_t saved_y = 0;
  std::uint16_t layer_offset1 = 0, layer_offset2 = 0;
  std::uint16_t counter_a = 0, counter_b = 0, counter_c = 0, counter_d = 0;
  std::uint16_t speed_ramp = 0;
};

struct Tables {
  std::array<std::uint16_t, kSlices> depth_steps{};       // DepthSteps, 16ths of a cell once built
  std::array<std::int16_t, 1024> landscape_sine_table{};  // amplitude 256, rounded
  std::array<std::int16_t, 1024> landscape_cosine_table{};  // amplitude 256, rounded
  std::array<std::uint16_t, kScreenHeight> row_offset_table{};
  std::array<std::int16_t, kSlices> fixed_camera_y0{};
  std::array<std::uint16_t, kSlices> fixed_camera_scale{};
};

// The slice distances in cells: 1..40 by 1, 42..60 by 2, 64..100 by 4, nearest first.
std::array<std::uint16_t, kSlices> DepthStepCells();

// Copies the built-in terrain, clears the derived rows, takes the shades from the raw slopes and
// smooths the heights in place.
void PrepareTerrain(const Buffers& buffers);

// Row offsets, sine, cosine, DepthSteps x 16, then the fixed camera for the start view.
void BuildTables(Tables& tables);

// The fixed camera's projection: a camera `height` (256ths of a step) up, horizon on `horizon`.
// Start: 65536 and 60; the finale: 80896 and -4.
void BuildFixedCamera(Tables& tables, std::uint32_t height, std::int16_t horizon);

}  // namespace landscape
