/*
 * Supplies the constant numbers behind pitch, loudness, panning and timing, and converts periods,
 * volume curves and tempos into values for the card and the tick clock. Pitch starts from three
 * octaves of periods that are widened to five; finetune row 0 is also inverted into a
 * period-to-note lookup, and FillFreqTable turns periods into card frequencies. Loudness starts
 * from one of two curves, which BuildVolumeTable scales and stores relative to kVolumeFloor, so
 * that CardVolume can apply a FadeTable factor and add the floor back. The functions keep no
 * state, but the table sizes and loop bounds depend on the period values.
 */
#include "player/tables.h"

namespace player {

namespace {

// Octaves 1 to 3 of the 31-sample module format, per finetune row; the outer octaves follow from
// them (doubled below, halved above).
constexpr std::uint16_t kMiddleOctaves[16][36] = {
    {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 339, 320,
     302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113},
    {850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337, 318,
     300, 284, 268, 253, 239, 225, 213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113},
    {844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335, 316,
     298, 282, 266, 251, 237, 224, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112},
    {838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332, 314,
     296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111},
    {832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441, 416, 392, 370, 350, 330, 312,
     294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110},
    {826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328, 309,
     292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109},
    {820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325, 307,
     290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109},
    {814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323, 305,
     288, 272, 256, 242, 228, 216, 204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108},
    {907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453, 428, 404, 381, 360, 340,
     320, 302, 285, 269, 254, 240, 226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120},
    {900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477, 450, 425, 401, 379, 357, 337,
     318, 300, 284, 268, 253, 238, 225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119},
    {894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447, 422, 398, 376, 355, 335,
     316, 298, 282, 266, 251, 237, 223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118},
    {887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444, 419, 395, 373, 352, 332,
     314, 296, 280, 264, 249, 235, 222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118},
    {881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467, 441, 416, 392, 370, 350, 330,
     312, 294, 278, 262, 247, 233, 220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117},
    {875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437, 413, 390, 368, 347, 328,
     309, 292, 276, 260, 245, 232, 219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116},
    {868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434, 410, 387, 365, 345, 325,
     307, 290, 274, 258, 244, 230, 217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115},
    {862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431, 407, 384, 363, 342, 323,
     305, 288, 272, 256, 242, 228, 216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114},
};

// The extremes fix limits elsewhere: row 8 starts at 907 * 2 = 1814, the last index kPeriodCount
// allows, and row 7 ends at 108 / 2 = 54, where FillFreqTable begins.
constexpr std::array<PeriodRow, 16> MakePeriodTable() {
  std::array<PeriodRow, 16> table{};
  for (int row = 0; row < 16; ++row) {
    for (int i = 0; i < 36; ++i) table[row][12 + i] = kMiddleOctaves[row][i];
    for (int i = 0; i < 12; ++i) {
      table[row][i] = static_cast<std::uint16_t>(kMiddleOctaves[row][i] * 2);
      // Halving drops the fraction of an odd period: 113 in row 0 becomes 56.
      table[row][48 + i] = static_cast<std::uint16_t>(kMiddleOctaves[row][24 + i] / 2);
    }
    table[row][60] = 0;
  }
  return table;
}

// Periods between two notes go to the higher note: 430 lies below 453 (index 23) but not below 428
// (index 24), so it gives 48. Anything above 1712 gives 0, and anything below 56 gives 120, the
// silent entry.
constexpr std::array<std::uint8_t, kPeriodCount> MakeNoteOfPeriod(const PeriodRow& row0) {
  std::array<std::uint8_t, kPeriodCount> table{};
  for (int p = 0; p < kPeriodCount; ++p) {
    int i = 0;
    while (i < 60 && row0[i] > p) ++i;  // entry 60 (period 0) is never above p
    table[p] = static_cast<std::uint8_t>(2 * i);
  }
  return table;
}

// 4096 * e + 16 * m for the card's float-like volume whose amplitude (256 + m) * 2^e is
// 7 * 2^15 * v: the loudest entry lands just below full scale.
constexpr VolumeCurve MakeCurveA() {
  VolumeCurve curve{};
  for (std::uint32_t v = 1; v <= 64; ++v) {
    const std::uint32_t x = 7u * (1u << 15) * v;
    // Finds the exponent that leaves x / 2^e in 256..511, so m stays below 256 and 16 * m cannot
    // carry into the exponent bits. For v = 1, x = 229376 gives e = 9, m = 192 and the entry
    // 0x9C00; v = 64 gives e = 15, the same m and 0xFC00.
    std::uint32_t e = 0;
    while ((256u << (e + 1)) <= x) ++e;
    const std::uint32_t m = x / (1u << e) - 256;
    curve[v] = static_cast<std::uint16_t>(4096 * e + 16 * m);
  }
  return curve;
}

constexpr VolumeCurve MakeCurveB() {
  VolumeCurve curve{};
  for (std::int32_t v = 1; v <= 64; ++v) {
    // The product is divided only after multiplying, which keeps the precision: v = 64 gives
    // 0xF739 itself, v = 1 gives 63289 - 202419 / 10 = 43048.
    curve[v] = static_cast<std::uint16_t>(0xF739 - (51 * (64 - v) * (64 - v)) / 10);
  }
  return curve;
}

}  // namespace

const std::array<PeriodRow, 16> PeriodTable = MakePeriodTable();
// Builds the rows again because PeriodTable is const, not constexpr, and cannot be read in a
// constant expression.
const std::array<std::uint8_t, kPeriodCount> NoteOfPeriod = MakeNoteOfPeriod(MakePeriodTable()[0]);

// 255 * sin(pi * i / 32), rounded.
const Waveform WaveSine = {0,   25,  50,  74,  98,  120, 142, 162, 180, 197, 212,
                           225, 236, 244, 250, 254, 255, 254, 250, 244, 236, 225,
                           212, 197, 180, 162, 142, 120, 98,  74,  50,  25};
// 255 - 8 * i.
const Waveform WaveRamp = {255, 247, 239, 231, 223, 215, 207, 199, 191, 183, 175,
                           167, 159, 151, 143, 135, 127, 119, 111, 103, 95,  87,
                           79,  71,  63,  55,  47,  39,  31,  23,  15,  7};
const Waveform WaveSquare = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                             255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255,
                             255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
// Fixed values, so that a random vibrato is the same on every run.
const Waveform WaveRandom = {0,   8,  220, 51, 69,  171, 81,  41,  95,  108, 20,
                             121, 18, 215, 15, 75,  234, 94,  198, 83,  178, 216,
                             183, 78, 41,  84, 119, 63,  211, 71,  123, 38};
const std::array<const Waveform*, 4> Waveforms = {&WaveSine, &WaveRamp, &WaveSquare, &WaveRandom};

// 128 is unity, since CardVolume shifts the product right by 7; a larger factor could push its sum
// past 16 bits. Entries 0 and 1 both bring every volume down to the floor.
const std::array<std::uint8_t, 66> FadeTable = {
    0,   0,   6,   12,  18,  24,  30,  36,  42,  48,  54,  60,  64,  68,  72,  76,  78,
    80,  82,  84,  86,  88,  90,  92,  94,  96,  98,  100, 101, 102, 103, 104, 105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 120, 121, 121,
    122, 122, 123, 123, 124, 124, 125, 125, 126, 126, 127, 127, 128, 128, 128};

const std::array<std::uint8_t, 8> DefaultPan = {46, 82, 82, 46, 46, 82, 82, 46};

// Indexed directly by IRQ number, so the zeros keep the places of lines without a code.
const std::array<std::uint8_t, 16> IrqLatchTable = {0, 0, 1, 3, 0, 2, 0, 4, 0, 0, 0, 5, 6, 0, 0, 7};

const std::array<std::uint16_t, 6> EnvPortTable = {0x210, 0x220, 0x230, 0x240, 0x250, 0x260};

const VolumeCurve VolumeCurveA = MakeCurveA();
const VolumeCurve VolumeCurveB = MakeCurveB();

// The period must not be 0, as it is the divisor. Period 214 gives q = 16726, then 388 with
// remainder 4200, which rounds up to 389.
std::uint16_t FreqOfPeriod(std::uint16_t period) {
  // 3579364 div 54 needs 17 bits: the whole rule runs in 32.
  const std::uint32_t q = 3579364u / period;
  // Scaling both sides by 100 makes half the divisor, 21.5, the whole number 2150 for the rounding
  // test.
  const std::uint32_t scaled = q * 100;
  std::uint32_t value = scaled / 4300;
  if (scaled % 4300 >= 2150) ++value;
  return static_cast<std::uint16_t>(value);
}

void FillFreqTable(FrequencyTable& table) {
  // Periods below the shortest note, including the silent 0, keep frequency 0 and never reach the
  // division.
  table.fill(0);
  for (int p = 54; p < kPeriodCount; ++p) table[p] = FreqOfPeriod(static_cast<std::uint16_t>(p));
}

void BuildVolumeTable(std::array<std::uint16_t, 65>& table, const VolumeCurve& curve,
                      std::uint16_t volume_scale) {
  // Each byte of the curve is scaled by k / 64 on its own; what the low byte loses to the shift
  // is put back four-fold, so scale 48 (k = 64) leaves the curve exactly as it is.
  const std::uint32_t k = static_cast<std::uint8_t>(volume_scale + 16);
  // With the floor added back in CardVolume, 0 comes out as exactly kVolumeFloor at any fade.
  table[0] = 0;
  for (int v = 1; v <= 64; ++v) {
    const std::uint32_t high = curve[v] >> 8;
    const std::uint32_t low = curve[v] & 0xFF;
    const std::uint32_t high_scaled = ((high * k) >> 6) & 0xFF;
    const std::uint32_t low_scaled = ((low * k) >> 6) & 0xFF;
    // For 0xF739 at k = 48, the high byte gives 185, the low byte 42 with 48 left over, so the
    // entry is 47360 + 42 + 192 = 47594.
    const std::uint32_t entry = (high_scaled << 8) + low_scaled + ((low * k) & 0x3F) * 4;
    // Storing the distance above the floor makes the fader shrink only that distance, so a fade
    // ends at the floor instead of card volume 0.
    table[v] = static_cast<std::uint16_t>(entry - kVolumeFloor);
  }
}

std::uint32_t TickStepForTempo(std::uint8_t tempo) {
  const std::uint64_t ticks_per_second = (2u * tempo) / 5u;
  // The shift needs 64 bits, but the quotient fits in 32: even tempo 255 gives 102 ticks, well
  // below 625.
  return static_cast<std::uint32_t>((ticks_per_second << 32) / 625u);
}

}  // namespace player
