// Setting up the card, and starting and stopping the replay: the card's reset sequence, its timer
// 1 as the replay's clock, the interrupt latch that routes the card's line to the controllers,
// and the vector of that line.
#include <algorithm>

#include "player/player.h"

namespace player {

namespace {
constexpr std::uint8_t kMixPlay = 0x49;     // line in off, output on, latches on, IRQ latch next
constexpr std::uint8_t kTimer1From = 0xEC;  // counts up in 80 us steps: 20 steps, 1.6 ms
constexpr std::uint8_t kTimer1Irq = 0x04;   // timer control: timer 1 interrupt enabled
constexpr std::uint8_t kActive14 = 0xCD;    // C0h + 14 - 1: 14 voices, 44100 Hz output
constexpr std::uint8_t kRampRate = 0x1F;    // every frame, 31 steps: about 3 ms full scale
}  // namespace

std::uint8_t Player::CardVectorNumber() const {
  return static_cast<std::uint8_t>(card_irq_ < 8 ? 0x08 + card_irq_ : 0x68 + card_irq_);
}

vpc::FarPtr Player::CardVector() {
  const std::uint16_t entry = static_cast<std::uint16_t>(4 * CardVectorNumber());
  return vpc::FarPtr{cpu_.Read16(0, static_cast<std::uint16_t>(entry + 2)), cpu_.Read16(0, entry)};
}

void Player::SetCardVector(vpc::FarPtr address) {
  const std::uint16_t entry = static_cast<std::uint16_t>(4 * CardVectorNumber());
  cpu_.Write16(0, entry, address.offset);
  cpu_.Write16(0, static_cast<std::uint16_t>(entry + 2), address.segment);
}

std::uint16_t Player::ReadIrqMasks() {
  // Two statements: the operands of one expression could be read in either order.
  const std::uint8_t slave = cpu_.In8(0xA1);
  const std::uint8_t master = cpu_.In8(0x21);
  return static_cast<std::uint16_t>(slave << 8 | master);
}

void Player::CardInit(std::uint16_t port, std::uint16_t irq) {
  card_.set_port(port);
  card_irq_ = irq;
  FillFreqTable(freq_table_);

  // Reset, then run; the interrupt and converter bits only take on a write after the card runs.
  card_.WriteByte(reg::kReset, 0);
  card_.Delay();
  card_.WriteByte(reg::kReset, 1);
  card_.Delay();
  card_.WriteByte(reg::kDmaControl, 0);
  card_.WriteByte(reg::kTimerControl, 0);
  card_.WriteByte(reg::kSamplingControl, 0);
  card_.WriteByte(reg::kActiveVoices, kActive14);

  // Reading these acknowledges whatever the card had pending.
  card_.ReadStatus();
  card_.ReadByte(reg::kDmaControl);
  card_.ReadByte(reg::kSamplingControl);
  card_.ReadByte(reg::kIrqSource);
  for (int voice = 31; voice >= 0; --voice) {
    card_.SelectVoice(voice);
    card_.WriteByte(reg::kVoiceControl, 3);
    card_.WriteByte(reg::kRampControl, 3);
  }
  card_.ReadByte(reg::kDmaControl);
  card_.ReadByte(reg::kSamplingControl);
  card_.ReadByte(reg::kIrqSource);
  card_.WriteByte(reg::kReset, 7);

  for (int voice = 0; voice < kVoices; ++voice) {
    card_.SelectVoice(voice);
    card_.WriteByte(reg::kRampRate, kRampRate);
    card_.WriteWord(reg::kVolume, static_cast<std::uint16_t>(volume_table_[0] + kVolumeFloor));
  }
}

void Player::PlayerStart(std::uint16_t volume_scale, std::uint16_t volume_curve,
                         std::uint16_t period_limits) {
  period_min_ = period_limits != 0 ? 108 : 54;
  period_max_ = period_limits != 0 ? 907 : 1814;
  BuildVolumeTable(volume_table_, volume_curve == 0 ? VolumeCurveA : VolumeCurveB, volume_scale);

  // The row pointer and the break fields carry over; everything else starts afresh.
  SongState fresh;
  fresh.row_pointer = song_.row_pointer;
  fresh.break_pending = song_.break_pending;
  fresh.break_row = song_.break_row;
  fresh.break_position = song_.break_position;
  fresh.break_locked = song_.break_locked;
  song_ = fresh;

  cpu_.Cli();
  channels_.fill(ChannelState{});
  for (int c = 0; c < channel_count_; ++c) channels_[c].pan = DefaultPan[c];
  for (SampleInfo& sample : samples_) sample.mute = 0;
  for (int c = 0; c < channel_count_; ++c) {
    card_.SelectVoice(c);
    card_.WriteByte(reg::kPan, static_cast<std::uint8_t>((DefaultPan[c] * 15) >> 7));
  }
  song_.tick_step = TickStepForTempo(125);
  song_.tick_accumulator = 0;
  song_.stage_phase = 20;
  song_.interrupt_counter = 0;

  // A line the vector rule does not cover is refused: the card, the controllers and the vector
  // table stay as they are, and the song does not play.
  if (card_irq_ < 16) {
    saved_mix_control_ = card_.ReadMix();
    card_.WriteMix(kMixPlay);
    card_.Out(0x0B, IrqLatchTable[card_irq_]);  // must be the very next write after 2x0

    std::uint16_t masks = ReadIrqMasks();
    masks = static_cast<std::uint16_t>(masks & ~(1u << card_irq_));
    cpu_.Out8(0x21, static_cast<std::uint8_t>(masks));
    cpu_.Out8(0xA1, static_cast<std::uint8_t>(masks >> 8));

    if (interrupt_entry_.segment == 0) {
      interrupt_entry_ = cpu_.EntryPoint([this] { PlayerInterrupt(); });
    }
    saved_card_vector_ = CardVector();
    card_vector_saved_ = true;
    SetCardVector(interrupt_entry_);

    card_.WriteByte(reg::kTimer1Count, kTimer1From);
    card_.WriteByte(reg::kTimerControl, kTimer1Irq);
    card_.Out(0x08, 0x04);  // AdLib-style index: the timer-control register
    card_.Out(0x09, 0x01);  // start timer 1
  }
  cpu_.Sti();
}

void Player::PlayerStop() {
  cpu_.Cli();
  // Before any PlayerStart there is nothing to put back, and 0:0 must not reach the vector table.
  if (card_vector_saved_) {
    card_.WriteMix(saved_mix_control_);
    std::uint16_t masks = ReadIrqMasks();
    masks = static_cast<std::uint16_t>(masks | 1u << card_irq_);
    cpu_.Out8(0x21, static_cast<std::uint8_t>(masks));
    cpu_.Out8(0xA1, static_cast<std::uint8_t>(masks >> 8));
    SetCardVector(saved_card_vector_);
  }
  card_.WriteByte(reg::kTimerControl, 0);
  cpu_.Sti();
  // No card interrupt can come any more, so the select latches are ours without a cli.
  for (int voice = kVoices - 1; voice >= 0; --voice) {
    card_.SelectVoice(voice);
    card_.WriteByte(reg::kVoiceControl, 3);
    card_.WriteByte(reg::kRampControl, 3);
  }
}

}  // namespace player
