// The cube driver's VGA work and small steps: page flips, the unchained and chained layouts,
// the border colour, the inverted palette ramps and the flash.
#include "parts/frame/vga_registers.h"
#include "parts/greetings/vectors_part.h"

namespace greetings {

namespace {
constexpr std::uint16_t kInputStatus = 0x3DA;
constexpr std::uint8_t kDisplayInactive = 0x01;  // 3DAh bit 0: outside the active display
constexpr std::uint8_t kVerticalRetrace = 0x08;  // 3DAh bit 3
constexpr std::uint16_t kAttributePort = 0x3C0;
}  // namespace

void VectorsPart::SequencerWrite(std::uint8_t index, std::uint8_t value) {
  cpu_.Out16(frame::kSequencerIndex, static_cast<std::uint16_t>(index | (value << 8)));
}

void VectorsPart::CrtcWrite(std::uint8_t index, std::uint8_t value) {
  cpu_.Out16(frame::kCrtcIndex, static_cast<std::uint16_t>(index | (value << 8)));
}

void VectorsPart::FlipPage() {
  // The start address is latched when the retrace begins: written while the display runs, it
  // takes effect at the next retrace, which the second wait sees begin. Only the high byte is
  // written (pages at 0000h and 7D00h); the low byte must already be 0.
  cpu_.PollIn8(kInputStatus, kDisplayInactive, 0);
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x0C,
                      static_cast<std::uint8_t>(back_page_offset_ >> 8));
  cpu_.PollIn8(kInputStatus, kVerticalRetrace, kVerticalRetrace);
  page_flag_ ^= 1;
  back_page_offset_ = page_flag_ == 1 ? kSecondPageOffset : 0;
}

void VectorsPart::StepObjectAngles(engine::ObjectRecord& obj) {
  for (int i = 0; i < 3; ++i) {
    obj.angles[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
        (obj.angles[static_cast<std::size_t>(i)] + obj.speeds[static_cast<std::size_t>(i)]) & 2047);
  }
}

void VectorsPart::StepTexturePhases() {
  ++texture_phase1_;
  texture_phase2_ = static_cast<std::uint8_t>(texture_phase2_ + 2);
  texture_offset_ =
      static_cast<std::uint16_t>(path_row_[texture_phase1_] * 256 + path_column_[texture_phase1_]);
  texture_delta_ = static_cast<std::uint16_t>(path_row_[texture_phase2_] * 256 +
                                              path_column_[texture_phase2_] - texture_offset_);
}

void VectorsPart::SetPlanarMode() {
  // Chain-4 off, doubleword mode off, byte mode on: 80 bytes a row in four planes.
  frame::WriteIndexed(cpu_, frame::kSequencerIndex, 0x04, 0x06);
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x14, 0x00);
  frame::WriteIndexed(cpu_, frame::kCrtcIndex, 0x17, 0xE3);
}

void VectorsPart::SetChainedMode() {
  SequencerWrite(0x02, 0x0F);
  SequencerWrite(0x04, 0x0E);
  CrtcWrite(0x0C, 0x00);
  CrtcWrite(0x14, 0x40);
  CrtcWrite(0x17, 0xA3);
}

void VectorsPart::SetOverscanColour(std::uint8_t colour) {
  cpu_.In8(kInputStatus);           // the attribute controller's flip-flop back to "index"
  cpu_.Out8(kAttributePort, 0x31);  // register 11h, palette-address source kept on
  cpu_.Out8(kAttributePort, colour);
}

namespace {

// One entry of a ramp: c1 + (c2 - c1) i / n with a 16-bit product and a division toward zero.
std::uint8_t RampValue(int c1, int c2, int i, int n) {
  if (n == 0) return static_cast<std::uint8_t>(c1 ^ 63);
  const auto product = static_cast<std::int16_t>((c2 - c1) * i);
  return static_cast<std::uint8_t>((c1 + product / n) ^ 63);
}

}  // namespace

void VectorsPart::RampPaletteBuffer(int first, int last, int r1, int g1, int b1, int r2, int g2,
                                    int b2) {
  const int n = (last - first) & 255;
  for (int i = 0; i <= n; ++i) {
    screen::PaletteEntry& e = palette_[static_cast<std::size_t>((first + i) & 255)];
    e.red = RampValue(r1, r2, i, n);
    e.green = RampValue(g1, g2, i, n);
    e.blue = RampValue(b1, b2, i, n);
  }
}

void VectorsPart::RampPaletteBufferOdd(int first, int last, int r1, int g1, int b1, int r2, int g2,
                                       int b2) {
  const int n = (last - first) & 255;
  for (int i = 0; i <= n; ++i) {
    screen::PaletteEntry& e = palette_[static_cast<std::size_t>((((first + i) & 254) + 1) & 255)];
    e.red = RampValue(r1, r2, i, n);
    e.green = RampValue(g1, g2, i, n);
    e.blue = RampValue(b1, b2, i, n);
  }
}

void VectorsPart::WriteFlash(int count) {
  cpu_.Out8(frame::kDacWriteIndex, 0);
  for (int i = 0; i < count; ++i) {
    for (int c = 0; c < 3; ++c) {
      cpu_.Out8(frame::kDacData,
                screen::FadeFromWhite(palette_[static_cast<std::size_t>(i)][c], flash_level_, 5));
    }
  }
}

}  // namespace greetings
