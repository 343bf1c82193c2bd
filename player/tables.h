// The replay's constant tables and the rules that build the card's frequency and volume tables.
// Everything here is pure arithmetic: no state, no hardware.
#pragma once

#include <array>
#include <cstdint>

namespace player {

inline constexpr int kPeriodCount = 1815;              // periods 0..1814
inline constexpr int kNotesPerRow = 61;                // five octaves and the silent entry 60
inline constexpr std::uint16_t kVolumeFloor = 0x4E20;  // the card volume the player calls silence

using PeriodRow = std::array<std::uint16_t, kNotesPerRow>;
using FrequencyTable = std::array<std::uint16_t, kPeriodCount>;
using VolumeCurve = std::array<std::uint16_t, 65>;
using Waveform = std::array<std::uint8_t, 32>;

// 16 finetune rows (0..7 = finetune 0..+7, 8..15 = -8..-1), C of octave 0 first.
extern const std::array<PeriodRow, 16> PeriodTable;
// Twice the note index of the first finetune-0 note whose period is not above p.
extern const std::array<std::uint8_t, kPeriodCount> NoteOfPeriod;
// First half-cycles of the vibrato and tremolo waves; Waveforms holds them by wave number 0..3.
extern const Waveform WaveSine, WaveRamp, WaveSquare, WaveRandom;
extern const std::array<const Waveform*, 4> Waveforms;
extern const std::array<std::uint8_t, 66> FadeTable;  // MusicVolume 0..65 -> scale out of 128
extern const std::array<std::uint8_t, 8> DefaultPan;
extern const std::array<std::uint8_t, 16> IrqLatchTable;  // GF1 line code by IRQ line
extern const std::array<std::uint16_t, 6> EnvPortTable;
extern const VolumeCurve VolumeCurveA;  // amplitude proportional to the volume
extern const VolumeCurve VolumeCurveB;  // a parabola towards full volume

// The card frequency value of one period: the nearest whole number to (3579364 div p) / 43.
std::uint16_t FreqOfPeriod(std::uint16_t period);
// FreqTable as CardInit fills it: entries 54..1814, the rest 0.
void FillFreqTable(FrequencyTable& table);
// VolumeTable entries 1..64 for a curve and a volume scale (entry 0 stays 0).
void BuildVolumeTable(std::array<std::uint16_t, 65>& table, const VolumeCurve& curve,
                      std::uint16_t volume_scale);
// TickStep for a tempo: whole ticks a second ((2 * tempo) div 5) as a 2^-32 fraction per interrupt.
std::uint32_t TickStepForTempo(std::uint8_t tempo);

}  // namespace player
