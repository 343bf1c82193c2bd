// The cube effect's set-up: clears and unchains the screen, takes its three blocks, builds its
// tables and palettes, puts the backdrop into both pages, then waits for the song.
#include "parts/greetings/vectors_part.h"

#include <algorithm>

#include "assets/greetings/greetings_assets.h"
#include "parts/frame/float_tables.h"
#include "parts/frame/vga_registers.h"
#include "parts/greetings/greetings_palette.h"
#include "parts/greetings/mirrored_field.h"

namespace greetings {

namespace {
constexpr std::uint16_t kBackdropPosition = 9, kBackdropRow = 32;
constexpr std::uint16_t kCubePosition = 10;
constexpr int kBackdropFadeSteps = 64;  // fade shift 6
}  // namespace

const engine::ObjectDefinition& CubeDefinition() {
  static const engine::ObjectDefinition kCube = {
      0,
      0,
      {{{-10, 10, -10},
        {10, 10, -10},
        {10, -10, -10},
        {-10, -10, -10},
        {-10, 10, 10},
        {10, 10, 10},
        {10, -10, 10},
        {-10, -10, 10}}},
      {{{0, 1, 2, 3}, {5, 6, 2, 1}, {7, 6, 5, 4}, {7, 4, 0, 3}, {4, 5, 1, 0}, {3, 2, 6, 7}}},
      {10, 20, 30, 40, 50, 60},
  };
  return kCube;
}

VectorsPart::VectorsPart(vpc::Cpu& cpu, screen::ScreenLibrary& screen, player::Player& player,
                         frame::PartFrame& frame, screen::PaletteBuffer& palette,
                         std::function<void(Scene)> enter_scene)
    : cpu_(cpu),
      screen_(screen),
      player_(player),
      frame_(frame),
      palette_(palette),
      enter_scene_(std::move(enter_scene)),
      engine_(cpu, engine::EngineInputs{sine_table_, cosine_table_, row_offset_table_,
                                        planar_row_offset_table_, page_flag_, back_page_offset_,
                                        bank_palette_source_, palette}) {}

void VectorsPart::RunVectorsPart() {
  enter_scene_(Scene::kCubeSetUp);
  SetUp();
  RunPagedStates();
  SwitchToChainedMode();
  RunChainedStates();
  RunEnding();
}

void VectorsPart::BuildTables() {
  using frame::Conversion;
  using frame::TableEntry;
  using frame::Wave;
  for (int i = 0; i < 256; ++i) {
    // 64 sin + 64 truncated: just below 128 at the exact quarter turn, so 0..127.
    path_column_[static_cast<std::size_t>(i)] =
        static_cast<std::uint8_t>(TableEntry(Wave::kSine, i, 128, 64.0, 64.0, Conversion::kTrunc));
    path_row_[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
        TableEntry(Wave::kCosine, i, 128, 64.0, 64.0, Conversion::kTrunc));
  }
  frame::BuildTable(sine_table_, Wave::kSine, 1024, 256.0, 0.0, Conversion::kRound);
  frame::BuildTable(cosine_table_, Wave::kCosine, 1024, 256.0, 0.0, Conversion::kRound);
  for (int y = 0; y < 200; ++y) {
    row_offset_table_[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(y * 320);
    planar_row_offset_table_[static_cast<std::size_t>(y)] = static_cast<std::uint16_t>(y * 80);
  }
  // The first state-5 frame uses the offset and delta of the starting phases.
  texture_offset_ =
      static_cast<std::uint16_t>(path_row_[texture_phase1_] * 256 + path_column_[texture_phase1_]);
  texture_delta_ = static_cast<std::uint16_t>(path_row_[texture_phase2_] * 256 +
                                              path_column_[texture_phase2_] - texture_offset_);
}

void VectorsPart::SetUpPalette() {
  static constexpr std::uint8_t kRamps[12][8] = {
      {0, 15, 0, 0, 0, 30, 40, 40},      {16, 31, 30, 40, 40, 63, 63, 63},
      {32, 47, 63, 63, 63, 40, 30, 30},  {48, 63, 40, 30, 30, 0, 0, 0},
      {64, 79, 0, 0, 0, 20, 40, 30},     {80, 95, 20, 40, 30, 10, 50, 30},
      {96, 111, 10, 50, 30, 20, 63, 60}, {112, 127, 20, 63, 60, 0, 0, 0},
      {128, 143, 0, 0, 0, 30, 0, 0},     {144, 159, 30, 0, 0, 62, 40, 0},
      {160, 175, 62, 40, 0, 63, 63, 63}, {176, 191, 63, 63, 63, 0, 0, 0}};
  for (const auto& r : kRamps)
    screen_.SetDacGradient(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]);
  ReadPaletteFromDac(cpu_, ramp_palette_copy_, 0, 256, false);
}

void VectorsPart::FillObjectRecord() {
  const engine::ObjectDefinition& cube = CubeDefinition();
  object_.vertex_count = 8;
  object_.face_count = 6;
  object_.vertices = cube.vertices;
  object_.face_vertices = cube.face_vertices;
  object_.face_bytes = cube.face_bytes;
  object_.angles = {0, 0, 0};
  object_.speeds = {4, 7, -5};
  object_.position = {0, 0, 80};
  object_.dirty_rects = {engine::DirtyRect{}, engine::DirtyRect{}};
}

void VectorsPart::CopyBackdropToPages() {
  // Pixel p lives in plane p and 3 at byte p shr 2, on both pages. The map mask is set again for
  // every pixel, 64000 port writes: the copy takes its 64 ms of bus time, as the program's loop
  // does, and the music runs on meanwhile.
  const auto picture = VectorBackdropData();
  cpu_.Out8(frame::kSequencerIndex, 0x02);
  for (std::uint32_t p = 0; p < 64000; ++p) {
    cpu_.Out8(frame::kSequencerData, static_cast<std::uint8_t>(1 << (p & 3)));
    const auto offset = static_cast<std::uint16_t>(p >> 2);
    cpu_.Write8(frame::kVideoSegment, offset, picture[p]);
    cpu_.Write8(frame::kVideoSegment, static_cast<std::uint16_t>(offset + kSecondPageOffset),
                picture[p]);
  }
}

void VectorsPart::WaitForSong(std::uint16_t position, std::uint16_t row) {
  // Polled without pause; a later position, or a later row of the same one, also ends the wait.
  // Row 0 waits for the position alone, whose row is then never read.
  cpu_.SpinUntil([&] {
    const std::uint16_t p = player_.PlayerGetPosition();
    return p > position || (p == position && (row == 0 || player_.PlayerGetRow() >= row));
  });
}

void VectorsPart::SetUp() {
  cpu_.Fill(frame::kVideoSegment, 0, 0, 65535);
  SetPlanarMode();
  cpu_.Fill(frame::kVideoSegment, 0, 0, 65535);  // all four planes: mode 13h left the mask 0Fh
  FlipPage();
  // All three are requested before any is tested.
  const std::uint16_t work = player_.DosAlloc(kWorkBufferParagraphs);
  const std::uint16_t texture = player_.DosAlloc(kFaceTextureParagraphs);
  const std::uint16_t field = player_.DosAlloc(kMirroredFieldParagraphs);
  work_buffer_ = frame_.RequireBlock(work);
  face_texture_ = frame_.RequireBlock(texture);
  mirrored_field_ = frame_.RequireBlock(field);
  cpu_.Fill(work_buffer_, 0, 0, 64000);
  BuildMirroredField(cpu_, mirrored_field_, VectorBackdropSourceData());
  BuildTables();
  SetUpPalette();
  FillObjectRecord();
  const auto backdrop = VectorBackdropData();
  for (int i = 192; i <= 254; ++i) {
    for (int c = 0; c < 3; ++c) {
      palette_[static_cast<std::size_t>(i)][c] =
          static_cast<std::uint8_t>(backdrop[kBackdropPixels + 3 * (i - 192) + c] ^ 63);
    }
  }
  screen_.SetDacEntry(0, 0, 0, 0);
  RampPaletteBuffer(254, 255, 0, 0, 0, 0, 0, 0);
  // The cube's colours of states 1..3: a blue ramp darkening to black over 1..140, the set-up
  // ramps above it.
  screen_.SetDacGradient(1, 140, 8, 8, 63, 0, 0, 0);
  ReadPaletteFromDac(cpu_, palette_, 0, 192, true);
  screen_.SetDacGradient(0, 255, 0, 0, 0, 0, 0, 0);
  SetOverscanColour(254);
  CopyBackdropToPages();

  WaitForSong(kBackdropPosition, kBackdropRow);
  enter_scene_(Scene::kCubeBackdrop);
  page_flag_ = 1;
  back_page_offset_ = kSecondPageOffset;
  render_state_ = 1;
  FlipPage();
  for (int r = 0; r <= kBackdropFadeSteps; ++r) {
    cpu_.Out8(frame::kDacWriteIndex, 0);
    for (const screen::PaletteEntry& e : palette_) {
      for (int c = 0; c < 3; ++c)
        cpu_.Out8(frame::kDacData, static_cast<std::uint8_t>(((e[c] ^ 63) * r) >> 6));
    }
    screen_.WaitRetrace();
  }
  WaitForSong(kCubePosition, 0);
  flash_level_ = 0;
  screen_.InstallTimer(60);
}

}  // namespace greetings
