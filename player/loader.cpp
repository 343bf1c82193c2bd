// The module loader: header, layout and channel count from the signature, all pattern data into
// one DOS block, every sample through a 64 KB staging block into the card's memory.
// Everything it reads is descrambled with the data file's one-byte mask.
#include <algorithm>
#include <cstring>

#include "player/data_file_layout.h"
#include "player/player.h"

namespace player {

namespace {
constexpr std::uint16_t kModFileName = 0;  // length byte, name, zeros (256 bytes)
constexpr std::uint16_t kModHeader = 256;  // 1084 bytes
constexpr std::uint16_t kHeader31 = 1084;
constexpr std::uint16_t kHeader15 = 600;
constexpr std::uint16_t kStagingParagraphs = 4096;
// Sample lengths live in 16 bits: a longer sample keeps its first 32767 words.
constexpr std::uint32_t kMaxSampleBytes = 65534;

struct ModSignature {
  char signature[4];
  bool any_punctuation;  // only bytes 0 and 2 take part
  std::uint16_t channels;
};
constexpr ModSignature kModSignatures[] = {
    {{'M', '.', 'K', '.'}, true, 4},  {{'F', 'L', 'T', '4'}, false, 4},
    {{'6', 'C', 'H', 'N'}, false, 6}, {{'8', 'C', 'H', 'N'}, false, 8},
    {{'O', 'C', 'T', 'A'}, false, 8},
};
}  // namespace

std::uint16_t Player::ModLoad(std::string_view name, std::uint32_t offset) {
  const vpc::FarPtr buffer = ImageData(kModFileName);
  const std::size_t length = std::min<std::size_t>(name.size(), 254);
  cpu_.Write8(buffer.segment, buffer.offset, static_cast<std::uint8_t>(length));
  for (std::uint16_t i = 1; i < 256; ++i) {
    const std::uint8_t c = i <= length ? static_cast<std::uint8_t>(name[i - 1]) : 0;
    cpu_.Write8(buffer.segment, static_cast<std::uint16_t>(buffer.offset + i), c);
  }
  return ModLoadFar(static_cast<std::uint16_t>(offset >> 16), static_cast<std::uint16_t>(offset),
                    vpc::FarPtr{buffer.segment, static_cast<std::uint16_t>(buffer.offset + 1)});
}

std::uint16_t Player::ModLoadFar(std::uint16_t offset_high, std::uint16_t offset_low,
                                 vpc::FarPtr name) {
  offset_high_ = offset_high;
  offset_low_ = offset_low;
  file_name_ = name;
  ModOpenAndRead();
  if (load_result_ == 0) load_result_ = pattern_block_;
  return load_result_;
}

void Player::ModOpenAndRead() {
  load_result_ = static_cast<std::uint16_t>(LoadError::kUnderWay);
  DosOpenRead();
  if (load_result_ == static_cast<std::uint16_t>(LoadError::kOpenFailed)) return;
  ModRead();
  DosCloseFile();
}

std::uint8_t Player::HeaderByte(std::uint32_t offset) {
  const vpc::FarPtr header = ImageData(kModHeader);
  return cpu_.Read8(header.segment, static_cast<std::uint16_t>(header.offset + offset));
}

void Player::Descramble(std::uint16_t segment, std::uint16_t offset, std::uint32_t count) {
  if (std::uint8_t* bytes = cpu_.Conventional(segment, offset, count)) {
    for (std::uint32_t i = 0; i < count; ++i) bytes[i] ^= datafile::kScrambleMask;
    return;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto at = static_cast<std::uint16_t>(offset + i);
    cpu_.Write8(segment, at,
                static_cast<std::uint8_t>(cpu_.Read8(segment, at) ^ datafile::kScrambleMask));
  }
}

void Player::ModRead() {
  {
    // Where the module starts; a seek beyond the end succeeds and the read below comes back short.
    vpc::Registers regs;
    regs.ax = 0x4200;
    regs.bx = file_handle_;
    regs.cx = offset_high_;
    regs.dx = offset_low_;
    cpu_.Int(0x21, regs);
  }
  music_volume_.Store(64);

  const vpc::FarPtr header = ImageData(kModHeader);
  if (!DosReadBlock(kHeader31, header)) return;
  Descramble(header.segment, header.offset, kHeader31);

  channel_count_ = 4;
  std::uint32_t song_at = 0;
  const ModSignature* found = nullptr;
  for (const ModSignature& known : kModSignatures) {
    bool match = true;
    for (int i = 0; i < 4; ++i) {
      if (known.any_punctuation && (i == 1 || i == 3)) continue;
      match = match && HeaderByte(1080 + i) == static_cast<std::uint8_t>(known.signature[i]);
    }
    if (match) {
      found = &known;
      break;
    }
  }
  if (found != nullptr) {
    sample_count_ = 31;
    channel_count_ = found->channels;
    song_at = 950;
  } else {
    if (!DosSeekStart()) return;
    if (!DosReadBlock(kHeader15, header)) return;
    Descramble(header.segment, header.offset, kHeader15);
    sample_count_ = 15;
    song_at = 470;
  }

  // A damaged length above 128 would run past the order table: it is kept as 128.
  song_length_ = std::min<std::uint8_t>(HeaderByte(song_at), 128);
  restart_position_ = HeaderByte(song_at + 1);
  int highest = 0;
  for (int i = 0; i < 128; ++i) {
    order_table_[i] = HeaderByte(song_at + 2 + i);
    highest = std::max<int>(highest, order_table_[i]);
  }
  const std::uint32_t size = static_cast<std::uint32_t>(highest + 1) * 256 * channel_count_;

  const std::uint16_t block = DosAllocBlock(static_cast<std::uint16_t>(size / 16));
  if (block == 0xFFFF) {
    load_result_ = static_cast<std::uint16_t>(LoadError::kNoMemory);
    return;
  }
  pattern_block_ = block;
  pattern_bytes_ = size;
  if (!ReadPatterns(size)) return;

  const std::uint16_t staging_block = DosAllocBlock(kStagingParagraphs);
  if (staging_block == 0xFFFF) {
    load_result_ = static_cast<std::uint16_t>(LoadError::kNoMemory);
    return;
  }
  ReadSamples(sample_count_, staging_block);
  DosFreeBlock(staging_block);
}

bool Player::ReadPatterns(std::uint32_t size) {
  // A DOS read moves at most 65535 bytes, so each whole 64 KB goes in as 65535 + 1.
  std::uint16_t segment = pattern_block_;
  for (std::uint32_t piece = 0; piece < size / 0x10000; ++piece) {
    if (!DosReadBlock(0xFFFF, vpc::FarPtr{segment, 0})) return false;
    if (!DosReadBlock(1, vpc::FarPtr{segment, 0xFFFF})) return false;
    Descramble(segment, 0, 0x10000);
    segment = static_cast<std::uint16_t>(segment + 0x1000);
  }
  const auto rest = static_cast<std::uint16_t>(size % 0x10000);
  if (rest != 0) {
    if (!DosReadBlock(rest, vpc::FarPtr{segment, 0})) return false;
    Descramble(segment, 0, rest);
  }
  return true;
}

void Player::ReadSamples(int sample_count, std::uint16_t staging_block) {
  next_card_address_ = 0;
  for (int k = 0; k < sample_count; ++k) {
    LoadSample(k, 20 + 30 * static_cast<std::uint32_t>(k), sample_count == 31, staging_block);
  }
}

void Player::LoadSample(int index, std::uint32_t header, bool thirty_one,
                        std::uint16_t staging_block) {
  SampleInfo& info = samples_[index];
  const auto word = [this](std::uint32_t at) {
    return static_cast<std::uint32_t>(HeaderByte(at) << 8 | HeaderByte(at + 1));
  };
  const std::uint32_t words = word(header + 22);
  const std::uint8_t finetune = HeaderByte(header + 24);
  const std::uint8_t volume = HeaderByte(header + 25);
  std::uint32_t loop_start = word(header + 26);
  std::uint32_t loop_length = word(header + 28);
  info.length = 0;

  const auto clip_loop = [&](std::uint32_t length) {
    // A loop that starts beyond the sample cannot be clipped into it: the sample plays unlooped.
    if (loop_start > length) {
      loop_start = 0;
      loop_length = 0;
    } else if (loop_start + loop_length > length) {
      loop_length = length - loop_start;
    }
    info.loop_start = static_cast<std::uint16_t>(loop_start);
    info.loop_length = static_cast<std::uint16_t>(loop_length);
  };

  if (words <= 2) {
    info.finetune = finetune;
    info.volume = volume;
    if (thirty_one) {
      loop_start *= 2;
      loop_length *= 2;
    }
    clip_loop(0);
    return;
  }

  const std::uint32_t bytes = 2 * words;
  const std::uint32_t kept = std::min(bytes, kMaxSampleBytes);
  // The length is set before the read: a sample cut short by the file's end keeps it, but gets no
  // other field and nothing in the card.
  info.length = static_cast<std::uint16_t>(kept);
  if (!DosReadBlock(static_cast<std::uint16_t>(kept), vpc::FarPtr{staging_block, 0})) return;
  info.finetune = finetune;
  info.volume = volume;
  loop_start *= 2;
  loop_length *= 2;
  clip_loop(kept);
  Descramble(staging_block, 0, kept);

  // A sample that would run past the card's memory (with its guard byte) is not uploaded: it stays
  // empty, and the samples after it still get their chance.
  if (next_card_address_ + kept + 1 > kCardMemoryBytes) {
    info.length = 0;
  } else {
    info.card_address = next_card_address_;
    const std::uint8_t* data = cpu_.Conventional(staging_block, 0, 0x10000);
    for (std::uint32_t i = 0; i < kept; ++i) {
      const std::uint8_t value =
          data != nullptr ? data[i] : cpu_.Read8(staging_block, static_cast<std::uint16_t>(i));
      card_.PokeDram(next_card_address_ + i, value);
    }
    // The card interpolates towards the byte after the last one it plays: a looping sample gets a
    // copy of its loop-start byte there, any other a copy of its own last byte. A loop start on
    // the byte after the sample names no byte of it (the staging_block buffer holds an older sample
    // there), so that sample gets its last byte too.
    const bool loop_byte = info.loop_start != 0 && info.loop_start < kept;
    const std::uint32_t guard_from = loop_byte ? info.loop_start : kept - 1;
    card_.PokeDram(next_card_address_ + kept,
                   cpu_.Read8(staging_block, static_cast<std::uint16_t>(guard_from)));
    next_card_address_ += kept + 1;
  }

  // The rest of an over-long sample is read and dropped, so the next sample starts in its place.
  std::uint32_t rest = bytes - kept;
  while (rest > 0) {
    const std::uint32_t piece = std::min<std::uint32_t>(rest, 0xFFFF);
    if (!DosReadBlock(static_cast<std::uint16_t>(piece), vpc::FarPtr{staging_block, 0})) return;
    rest -= piece;
  }
}

}  // namespace player
