// The port interface: select latches, the 8/16-bit data protocol, sample memory, global registers.
#include "tests/card/card_fixture.h"

namespace card_test {
namespace {

TEST_F(CardTest, SampleMemoryHoldsAFullMegabyteWithoutAliasing) {
  const std::uint32_t banks[] = {0x00000, 0x40000, 0x80000, 0xC0000, 0xFFFFF};
  for (std::uint32_t a : banks) card_.Poke(a, static_cast<std::uint8_t>(0xA0 + (a >> 18)));
  for (std::uint32_t a : banks) EXPECT_EQ(card_.Peek(a), 0xA0 + (a >> 18)) << std::hex << a;
  // 3x7 does not move the address: repeated reads see the same byte.
  card_.Poke(0x100, 0x55);
  card_.Poke(0x101, 0x66);
  card_.Poke(0x100, 0x55);
  EXPECT_EQ(cpu_.In8(kDramData), 0x55);
  EXPECT_EQ(cpu_.In8(kDramData), 0x55);
  // 44h keeps only address bits 19-16 (the loader writes bits 16-23 there).
  card_.Write16(0x43, 0x0100);
  card_.Write8(0x44, 0x30);
  EXPECT_EQ(cpu_.In8(kDramData), 0x55);
}

TEST_F(CardTest, WordRegisterChangesWhenItsHighByteArrives) {
  card_.Select(5);
  card_.Write16(0x01, 0x1234);
  cpu_.Out8(kRegisterSelect, 0x01);
  cpu_.Out8(kDataLow, 0x78);
  EXPECT_EQ(card_.Read16(0x81), 0x1234);  // the low byte alone waits
  cpu_.Out8(kRegisterSelect, 0x01);
  cpu_.Out8(kDataHigh, 0x56);
  EXPECT_EQ(card_.Read16(0x81), 0x5678);
  EXPECT_EQ(card_.Read8(0x81), 0x56);  // 3x5 reads the high byte
}

TEST_F(CardTest, ByteRegisterTakesTheHighByteOfAWordWrite) {
  card_.Select(2);
  card_.Write16(0x07, 0x4E20);
  card_.Write16(0x08, 0xADE0);
  EXPECT_EQ(card_.Read8(0x87), 0x4E);
  EXPECT_EQ(card_.Read8(0x88), 0xAD);
}

TEST_F(CardTest, SelectLatchesAddressVoicesAndPersistAcrossDataAccesses) {
  for (int v = 0; v < 32; ++v) {
    card_.Select(v);
    card_.Write16(0x01, static_cast<std::uint16_t>(0x100 + v));
  }
  card_.Select(9);
  cpu_.Out8(kRegisterSelect, 0x81);
  EXPECT_EQ(cpu_.In16(kDataLow), 0x109);
  EXPECT_EQ(cpu_.In16(kDataLow), 0x109);
  EXPECT_EQ(cpu_.In8(kVoiceSelect), 9);
  EXPECT_EQ(cpu_.In8(kRegisterSelect), 0x81);
  // Global registers ignore the voice select.
  card_.Write8(0x46, 0xEC);
  card_.Select(30);
  EXPECT_EQ(card_.Read8(0x46), 0xEC);
}

TEST_F(CardTest, AddressRegistersKeepTheirFractionBits) {
  card_.Select(1);
  card_.Write16(0x02, 0xFFFF);
  card_.Write16(0x03, 0xFFFF);
  card_.Write16(0x0A, 0xFFFF);
  card_.Write16(0x0B, 0xFFFF);
  EXPECT_EQ(card_.Read16(0x82), 0x1FFF);  // 20 address bits: 13 in the high register
  EXPECT_EQ(card_.Read16(0x83), 0xFFE0);  // start and end keep a 4-bit fraction
  EXPECT_EQ(card_.Read16(0x8B), 0xFFFF);  // the current address a 9-bit one
}

TEST_F(CardTest, ActiveVoiceCountReadsBackWithBits7And6Set) {
  const struct {
    std::uint8_t written;
    std::uint8_t read;
    std::uint32_t rate_hz;
  } cases[] = {{0xCD, 0xCD, 44100}, {0x00, 0xCD, 44100}, {0xDF, 0xDF, 19294}, {0x11, 0xD1, 34300}};
  for (const auto& c : cases) {
    card_.Write8(0x0E, c.written);
    EXPECT_EQ(card_.Read8(0x8E), c.read) << std::hex << int{c.written};
    EXPECT_EQ(machine_.card().rate_hz(), c.rate_hz);
  }
}

TEST_F(CardTest, LeavingResetIgnoresTheDacAndInterruptEnables) {
  card_.Write8(0x4C, 0x00);
  card_.Write8(0x4C, 0x07);
  EXPECT_EQ(card_.Read8(0x4C), 0x01);
  card_.Write8(0x4C, 0x07);
  EXPECT_EQ(card_.Read8(0x4C), 0x07);
}

TEST_F(CardTest, WriteOnlyMixControlReadsBackWithoutSideEffects) {
  cpu_.Out8(kMixControl, 0x49);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(cpu_.In8(kMixControl), 0x49);
  // The reads did not close the latch: the next write still reaches it.
  cpu_.Out8(kLatch, 5);
  EXPECT_EQ(machine_.card().routed_line(), 11);
}

TEST_F(CardTest, RepeatedControlWritesAreHarmless) {
  card_.Init();
  card_.Start(0, {.begin = 0, .end = 0xF0000, .frequency = 0x400, .volume = 0});
  machine_.Idle(vpc::kMillisecond);
  card_.Select(0);
  const std::uint32_t before = card_.Position();
  card_.Write8(0x00, 0x00);  // the driver habit of writing control twice
  const std::uint32_t after = card_.Position();
  EXPECT_GE(after, before);  // the voice went on; nothing restarted it
  EXPECT_EQ(card_.Read8(0x80), 0x00);
}

}  // namespace
}  // namespace card_test
