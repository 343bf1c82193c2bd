// A booted PC with the card at 220h and a capturing audio sink; helpers that program the card
// through its ports the way a DOS program does.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/wav_writer.h"
#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace card_test {

inline constexpr std::uint16_t kBase = 0x220;
inline constexpr std::uint16_t kMixControl = kBase;
inline constexpr std::uint16_t kIrqStatus = kBase + 0x6;
inline constexpr std::uint16_t kTimerIndex = kBase + 0x8;
inline constexpr std::uint16_t kTimerData = kBase + 0x9;
inline constexpr std::uint16_t kLatch = kBase + 0xB;
inline constexpr std::uint16_t kVoiceSelect = kBase + 0x102;
inline constexpr std::uint16_t kRegisterSelect = kBase + 0x103;
inline constexpr std::uint16_t kDataLow = kBase + 0x104;
inline constexpr std::uint16_t kDataHigh = kBase + 0x105;
inline constexpr std::uint16_t kDramData = kBase + 0x107;

inline constexpr std::uint16_t kFloor = 0x4E20;
inline constexpr std::uint16_t kFullVolume = 0xFFF0;

class CardDriver {
 public:
  explicit CardDriver(vpc::Cpu& cpu) : cpu_(cpu) {}

  void Select(int voice) { cpu_.Out8(kVoiceSelect, static_cast<std::uint8_t>(voice)); }
  void Write8(std::uint8_t reg, std::uint8_t value) {
    cpu_.Out8(kRegisterSelect, reg);
    cpu_.Out8(kDataHigh, value);
  }
  void Write16(std::uint8_t reg, std::uint16_t value) {
    cpu_.Out8(kRegisterSelect, reg);
    cpu_.Out16(kDataLow, value);
  }
  std::uint8_t Read8(std::uint8_t reg) {
    cpu_.Out8(kRegisterSelect, reg);
    return cpu_.In8(kDataHigh);
  }
  std::uint16_t Read16(std::uint8_t reg) {
    cpu_.Out8(kRegisterSelect, reg);
    return cpu_.In16(kDataLow);
  }

  // Programmed I/O into sample memory, one address per byte as the loader does it.
  void Poke(std::uint32_t address, std::uint8_t value) {
    Write16(0x43, static_cast<std::uint16_t>(address));
    Write8(0x44, static_cast<std::uint8_t>(address >> 16));
    cpu_.Out8(kDramData, value);
  }
  std::uint8_t Peek(std::uint32_t address) {
    Write16(0x43, static_cast<std::uint16_t>(address));
    Write8(0x44, static_cast<std::uint8_t>(address >> 16));
    return cpu_.In8(kDramData);
  }
  void Upload(std::uint32_t address, const std::vector<std::int8_t>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      Poke(address + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(bytes[i]));
    }
  }

  // A whole byte address in the high/low register pair form: high = A >> 7, low = (A & 7Fh) << 9.
  void SetAddress(std::uint8_t high_reg, std::uint32_t address) {
    Write16(high_reg, static_cast<std::uint16_t>(address >> 7));
    Write16(static_cast<std::uint8_t>(high_reg + 1),
            static_cast<std::uint16_t>((address & 0x7F) << 9));
  }
  std::uint32_t Position() {
    const std::uint32_t high = Read16(0x8A);
    const std::uint32_t low = Read16(0x8B);
    return high << 16 | low;  // 20.9
  }

  // The player's set-up: reset, 14 voices, every voice stopped, running with DAC and interrupts
  // on, voices 0-13 at the floor; then output on with the interrupt latch routed by `latch_code`.
  void Init(std::uint8_t latch_code = 0) {
    Write8(0x4C, 0x00);
    Write8(0x4C, 0x01);
    Write8(0x41, 0);
    Write8(0x45, 0);
    Write8(0x49, 0);
    Write8(0x0E, 0xCD);
    for (int v = 31; v >= 0; --v) {
      Select(v);
      Write8(0x00, 0x03);
      Write8(0x0D, 0x03);
    }
    Write8(0x4C, 0x07);
    for (int v = 0; v < 14; ++v) {
      Select(v);
      Write8(0x06, 0x1F);
      Write16(0x09, kFloor);
    }
    cpu_.Out8(kMixControl, 0x49);
    cpu_.Out8(kLatch, latch_code);
  }

  struct Play {
    std::uint32_t begin = 0;       // byte address where the voice starts
    std::uint32_t loop_start = 0;  // byte address
    std::uint32_t end = 0;         // byte address of the bound
    std::uint16_t frequency = 0x400;
    bool loop = false;
    std::uint16_t volume = kFullVolume;
    std::uint8_t pan = 0;
  };
  void Start(int voice, const Play& play) {
    Select(voice);
    Write8(0x00, 0x03);
    Write8(0x0D, 0x03);
    SetAddress(0x0A, play.begin);
    SetAddress(0x02, play.loop_start);
    SetAddress(0x04, play.end);
    Write16(0x01, play.frequency);
    Write16(0x09, play.volume);
    Write8(0x0C, play.pan);
    Write8(0x00, play.loop ? 0x08 : 0x00);
  }

 private:
  vpc::Cpu& cpu_;
};

class CardTest : public ::testing::Test {
 protected:
  CardTest() { machine_.SetAudioSink(&capture_); }

  // Lets `duration` of virtual time pass and collects the audio up to now.
  void Run(vpc::Nanos duration) {
    machine_.Idle(duration);
    machine_.card().CatchUp();
  }
  // Index of the first frame the card renders after the current time (14 voices since power-on).
  std::size_t NextFrame() const {
    const vpc::Wide t = machine_.Now();
    return static_cast<std::size_t>((t * 44100 + vpc::kSecond - 1) / vpc::kSecond);
  }

  vpc::Machine machine_;
  vpc::Cpu cpu_{machine_};
  CardDriver card_{cpu_};
  host::AudioCapture capture_;
};

// Bytes of a constant level with its guard byte, for tests that watch gain and pan.
inline std::vector<std::int8_t> Level(std::int8_t value, int length) {
  return std::vector<std::int8_t>(static_cast<std::size_t>(length + 1), value);
}

}  // namespace card_test
