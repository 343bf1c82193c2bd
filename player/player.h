// The music player library: drives an UltraSound card through its ports, loads one 4-, 6- or
// 8-channel module from the show's data file (patterns into a DOS block, samples into the card's
// memory) and replays it from the card's timer-1 interrupt at 625 Hz.
//
// One instance belongs to one run of a part program; its members are the library's static storage,
// so a fresh instance is a freshly started program. The call order is CardInit, ModLoad,
// PlayerStart, any of the control operations, PlayerStop.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/cpu.h"
#include "platform/registers.h"
#include "player/card_io.h"
#include "player/state.h"
#include "player/tables.h"

namespace player {

// How the library is built into a program.
struct PlayerBuild {
  // The sample-offset command also moves a running voice on a row without a note (the opening and
  // rotozoom programs are built this way).
  bool offset_without_note = false;
  // Where the loader's DOS-visible buffers (the file name and the module header, 1340 bytes) lie
  // in the program's image. Segment 0 means the start of the image, just past the program segment
  // prefix.
  vpc::FarPtr image_data{};
};

// LoadResult values below 4; any other value is the pattern block's segment.
enum class LoadError : std::uint16_t {
  kUnderWay = 0,
  kOpenFailed = 1,
  kShortRead = 2,
  kNoMemory = 3
};

class Player {
 public:
  static constexpr int kMaxChannels = 8;
  static constexpr int kMaxSamples = 31;
  static constexpr int kVoices = 14;
  static constexpr std::uint32_t kCardMemoryBytes = 1u << 20;

  Player(vpc::Cpu& cpu, PlayerBuild build);
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;

  // --- Card driver ---
  void CardInit(std::uint16_t port, std::uint16_t irq);
  void PlayerStart(std::uint16_t volume_scale, std::uint16_t volume_curve,
                   std::uint16_t period_limits);
  void PlayerStop();

  // --- Module loader ---
  std::uint16_t ModLoad(std::string_view name, std::uint32_t offset);
  std::uint16_t ModLoadFar(std::uint16_t offset_high, std::uint16_t offset_low, vpc::FarPtr name);

  // --- Control interface (channels 1..8, samples 0..30, instruments 1..31) ---
  void PlayerSetVolume(std::uint16_t volume);
  std::uint16_t PlayerGetVolume();
  std::uint16_t PlayerGetRow();
  std::uint16_t PlayerGetPosition();
  void PlayerSetPosition(std::uint16_t position);
  std::uint16_t PlayerGetChannelVolume(std::uint16_t channel);
  std::uint16_t PlayerGetChannelNote(std::uint16_t channel);
  std::uint16_t PlayerGetChannelEffect(std::uint16_t channel);
  std::uint16_t PlayerGetChannelCount() const;
  std::uint16_t PlayerGetSeconds();
  std::uint16_t PlayerGetClock();
  std::uint16_t PlayerGetClockHigh();
  std::uint16_t PlayerGetPattern();
  std::uint16_t PlayerGetSpeed();
  std::uint16_t PlayerGetTempo();
  std::uint16_t PlayerGetChannelInstrument(std::uint16_t channel);
  std::uint16_t PlayerGetLastPosition() const;
  std::uint16_t PlayerGetSampleLength(std::uint16_t sample) const;
  std::uint16_t PlayerGetSampleFinetune(std::uint16_t sample) const;
  std::uint16_t PlayerGetSampleVolume(std::uint16_t sample) const;
  std::uint16_t PlayerGetSampleLoopStart(std::uint16_t sample) const;
  std::uint16_t PlayerGetSampleLoopEnd(std::uint16_t sample) const;
  void PlayerSetChannelMask(std::uint16_t mask);
  std::uint16_t PlayerGetChannelHit(std::uint16_t channel);
  std::uint16_t PlayerGetChannelLevel(std::uint16_t channel);
  void PlayerSetInstrumentMute(std::uint16_t instrument, std::uint16_t flag);
  void PlayerSetChannelPan(std::uint16_t channel, std::int16_t pan);
  std::int16_t PlayerGetChannelPan(std::uint16_t channel);
  void PlayerSetTempo(std::uint16_t tempo);
  void PlayerSetSpeed(std::uint16_t ticks);
  void PlayerRestoreTiming();
  void PlayerPause(std::uint16_t flag);
  std::uint16_t DosAlloc(std::uint16_t paragraphs);
  void DosFree(std::uint16_t segment);
  std::uint16_t PlayerGetLooped();
  void PlayerSetStopCommand(std::uint16_t flag);
  void PlayerSetPanCommands(std::uint16_t flag);
  std::uint16_t PlayerGetLastPattern() const;
  void PlayerSetTempoCommands(std::uint16_t flag);
  std::uint16_t PlayerGetSampleCount() const;

  // --- Card settings from the environment ---
  std::uint16_t CardEnvPort(std::uint16_t prefix_segment);
  std::uint16_t CardEnvIrq(std::uint16_t prefix_segment);

  // --- Read-only view for tools and tests (no poll cost, no card access) ---
  const SongState& song() const { return song_; }
  const ChannelState& channel(int index) const { return channels_[index]; }
  const SampleInfo& sample(int index) const { return samples_[index]; }
  const std::array<std::uint8_t, 128>& order_table() const { return order_table_; }
  std::uint16_t current_row() const { return current_row_.Load(); }
  std::uint16_t position_number() const { return position_number_.Load(); }
  std::uint16_t music_volume() const { return music_volume_.Load(); }
  std::uint8_t song_length() const { return song_length_; }
  std::uint8_t restart_position() const { return restart_position_; }
  std::uint16_t load_result() const { return load_result_; }
  std::uint16_t pattern_block() const { return pattern_block_; }
  std::uint32_t next_card_address() const { return next_card_address_; }
  std::uint16_t channel_mask() const { return channel_mask_; }
  std::uint16_t period_min() const { return period_min_; }
  std::uint16_t period_max() const { return period_max_; }
  const FrequencyTable& freq_table() const { return freq_table_; }
  const std::array<std::uint16_t, 65>& volume_table() const { return volume_table_; }
  bool offset_without_note() const { return offset_without_note_; }
  // Called inside the interrupt after every tick (row step or per-tick step), before the voice
  // stages carry it to the card; the observer must only read.
  void SetTickObserver(std::function<void()> observer) { tick_observer_ = std::move(observer); }

 private:
  // Loader (loader.cpp) and its DOS routines (dos_calls.cpp).
  void ModOpenAndRead();
  void ModRead();
  bool ReadPatterns(std::uint32_t size);
  void ReadSamples(int sample_count, std::uint16_t staging_block);
  void LoadSample(int index, std::uint32_t header, bool thirty_one, std::uint16_t staging_block);
  void Descramble(std::uint16_t segment, std::uint16_t offset, std::uint32_t count);
  void DosOpenRead();
  bool DosReadBlock(std::uint16_t count, vpc::FarPtr buffer);
  bool DosSeekStart();
  void DosCloseFile();
  std::uint16_t DosAllocBlock(std::uint16_t paragraphs);
  void DosFreeBlock(std::uint16_t segment);
  std::uint8_t HeaderByte(std::uint32_t offset);
  vpc::FarPtr ImageData(std::uint16_t offset);

  // Replay interrupt (interrupt.cpp, row_reader.cpp, commands.cpp, voices.cpp).
  void PlayerInterrupt();
  void RunTick();
  void RunTickEffects();
  void ReadRow();
  void ReadCell(int c, const ModCell& cell);
  void LoadPosition(std::uint16_t position, std::uint16_t row);
  std::uint32_t RowOffset(std::uint16_t position, std::uint16_t row) const;
  void RowStartCommand(int c);
  void TickCommand(int c);
  void ExtendedRowStart(int c, std::uint8_t x, std::uint8_t y);
  void ExtendedTick(int c, std::uint8_t x, std::uint8_t y);
  void TonePortamento(int c, std::uint16_t speed, bool glissando_form);
  void Vibrato(int c, std::uint8_t speed, std::uint8_t depth);
  void Tremolo(int c, std::uint8_t speed, std::uint8_t depth);
  void VolumeSlide(int c, int amount);
  void SpeedOrTempo(std::uint8_t p);
  void WritePanRegister(int c, std::uint8_t value);
  void RampDownVoices();
  void UpdateVoices();
  std::uint16_t CardVolume(std::uint16_t volume) const;

  // Helpers.
  std::uint16_t Freq(std::uint16_t period) const;
  static std::uint16_t NoteIndex(std::uint16_t period);
  std::uint16_t Observe(std::uint16_t value);
  ChannelState* Channel(std::uint16_t channel);          // 1-based; nullptr outside 1..8
  const SampleInfo* Sample(std::uint16_t sample) const;  // 0-based; nullptr outside 0..30
  void SetCardVector(vpc::FarPtr address);
  std::uint16_t ReadIrqMasks();  // the slave's mask in the high byte, read first
  vpc::FarPtr CardVector();
  std::uint8_t CardVectorNumber() const;
  void EnvFind(std::uint16_t prefix_segment, std::string_view name);

  vpc::Cpu& cpu_;
  const bool offset_without_note_;  // OffsetWithoutNote
  const vpc::FarPtr image_data_;
  CardIo card_;

  // Card driver state.
  std::uint16_t card_irq_ = 0;                    // CardIrq
  FrequencyTable freq_table_{};                   // FreqTable
  std::array<std::uint16_t, 65> volume_table_{};  // VolumeTable, stored less the floor
  std::uint16_t period_min_ = 54;                 // PeriodMin
  std::uint16_t period_max_ = 1814;               // PeriodMax
  vpc::FarPtr saved_card_vector_{};               // SavedCardVector
  bool card_vector_saved_ = false;
  std::uint8_t saved_mix_control_ = 0;  // SavedMixControl
  vpc::FarPtr interrupt_entry_{};       // PlayerInterrupt's address, made once per run

  // Loader state.
  std::uint16_t load_result_ = 0;                  // LoadResult
  std::uint16_t channel_count_ = 4;                // ChannelCount
  std::uint16_t sample_count_ = 31;                // SampleCount (15 or 31)
  std::uint8_t song_length_ = 0;                   // SongLength (above 128 is kept as 128)
  std::uint8_t restart_position_ = 0;              // RestartPosition
  std::array<std::uint8_t, 128> order_table_{};    // OrderTable
  std::uint16_t pattern_block_ = 0;                // PatternBlock segment
  std::uint32_t pattern_bytes_ = 0;                // size of the pattern data the block holds
  std::uint32_t next_card_address_ = 0;            // NextCardAddress
  std::array<SampleInfo, kMaxSamples> samples_{};  // SampleInfo
  std::uint16_t file_handle_ = 0;
  std::uint16_t offset_high_ = 0;  // the module's offset in the file, for the seeks
  std::uint16_t offset_low_ = 0;
  vpc::FarPtr file_name_{};

  // Replay state.
  std::array<ChannelState, kMaxChannels> channels_{};
  SongState song_{};
  vpc::SharedWord current_row_;          // CurrentRow
  vpc::SharedWord position_number_;      // PositionNumber: 1 + the order position being played
  vpc::SharedWord music_volume_;         // MusicVolume
  std::uint16_t channel_mask_ = 0x00FF;  // ChannelMask
  std::function<void()> tick_observer_;

  // Environment lookup.
  std::array<char, 255> env_value_{};  // EnvValue
};

}  // namespace player
