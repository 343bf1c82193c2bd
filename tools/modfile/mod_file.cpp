/*
 * Turns a Module into the bytes of a MOD tracker file and back, working purely on byte vectors.
 * The layout is sequential: title, sample headers, song length and order table, signature,
 * patterns, then sample data, with 16-bit values high byte first. Writing runs CheckModule first,
 * because the packing after it masks and narrows values without looking. The file holds no pattern
 * count, so both directions derive it from the highest order entry; they must also agree on which
 * short samples have no bytes.
 */
#include "tools/modfile/mod_file.h"

#include <algorithm>
#include <cstdio>

namespace modfile {
namespace {

// High byte first: 0x1234 is stored as 0x12, 0x34.
void PutWord(std::vector<std::uint8_t>& out, int value) {
  out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

// Writes exactly size bytes, cutting longer text and padding shorter text with zeros, so the
// fields behind it keep their offsets. Text that fills the field gets no closing zero, which is
// why Text also stops at the size.
void PutText(std::vector<std::uint8_t>& out, const std::string& text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
  }
}

int Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (bytes[at] << 8) | bytes[at + 1];
}

std::string Text(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size && bytes[at + i] != 0; ++i) {
    text.push_back(static_cast<char>(bytes[at + i]));
  }
  return text;
}

bool Fail(std::string* error, const std::string& message) {
  if (error != nullptr) *error = message;
  return false;
}

bool CheckModule(const Module& module, std::string* error) {
  if (module.channels != 4 && module.channels != 6 && module.channels != 8) {
    return Fail(error, "channel count must be 4, 6 or 8");
  }
  if (module.song_length < 1 || module.song_length > kOrderTableSize) {
    return Fail(error, "song length must be 1 to 128");
  }
  if (module.restart_position < 0 || module.restart_position > 255) {
    return Fail(error, "restart position must fit a byte");
  }
  const int pattern_count = StoredPatternCount(module);
  // This has to come before the loop below, which indexes the patterns up to that count.
  if (static_cast<int>(module.patterns.size()) < pattern_count) {
    return Fail(error, "order table names a pattern that does not exist");
  }
  for (int p = 0; p < pattern_count; ++p) {
    const Pattern& pattern = module.patterns[p];
    if (pattern.channels != module.channels) return Fail(error, "pattern channel count differs");
    for (const Cell& cell : pattern.cells) {
      if (cell.instrument < 0 || cell.instrument > kSampleCount || cell.period < 0 ||
          cell.period > 0xFFF || cell.command < 0 || cell.command > 15 || cell.parameter < 0 ||
          cell.parameter > 255) {
        return Fail(error, "pattern cell out of range");
      }
    }
  }
  for (const Sample& sample : module.samples) {
    const std::size_t size = sample.data.size();
    // Lengths are stored in words, so an odd byte could not be expressed.
    if (size % 2 != 0 || size >= 65536) {
      return Fail(error, "sample '" + sample.name + "' must have an even length below 65536");
    }
    if (sample.finetune < -8 || sample.finetune > 7 || sample.volume < 0 || sample.volume > 64) {
      return Fail(error, "sample '" + sample.name + "' finetune or volume out of range");
    }
    const int words = static_cast<int>(size / 2);
    // A loop length of 0 or 1 means no loop, so its start is not checked. In a sample of 100
    // words, start 60 with length 40 just fits.
    if (sample.loop_length_words > 1 &&
        (sample.loop_start_words < 0 ||
         sample.loop_start_words + sample.loop_length_words > words)) {
      return Fail(error, "sample '" + sample.name + "' loop lies outside the sample");
    }
  }
  return true;
}

}  // namespace

std::string SignatureFor(int channels) {
  if (channels == 6) return "6CHN";
  if (channels == 8) return "8CHN";
  return "M.K.";
}

// The whole order table counts, including entries past the song length: a highest entry of 9 means
// ten stored patterns.
int StoredPatternCount(const Module& module) {
  return 1 + *std::max_element(module.order.begin(), module.order.end());
}

// An empty result means failure, since a written module has at least its header.
std::vector<std::uint8_t> WriteModule(const Module& module, std::string* error) {
  if (!CheckModule(module, error)) return {};
  std::vector<std::uint8_t> out;
  PutText(out, module.title, 20);
  for (const Sample& sample : module.samples) {
    PutText(out, sample.name, 22);
    PutWord(out, static_cast<int>(sample.data.size() / 2));
    // The low nibble holds the value in two's complement: -3 becomes 13, which ReadModule turns
    // back into -3.
    out.push_back(static_cast<std::uint8_t>(sample.finetune & 0x0F));
    out.push_back(static_cast<std::uint8_t>(sample.volume));
    const bool loops = sample.loop_length_words > 1;
    PutWord(out, loops ? sample.loop_start_words : 0);
    PutWord(out, loops ? sample.loop_length_words : 1);
  }
  out.push_back(static_cast<std::uint8_t>(module.song_length));
  out.push_back(static_cast<std::uint8_t>(module.restart_position));
  for (int entry : module.order) out.push_back(static_cast<std::uint8_t>(entry));
  PutText(out, SignatureFor(module.channels), 4);
  const int pattern_count = StoredPatternCount(module);
  for (int p = 0; p < pattern_count; ++p) {
    for (const Cell& cell : module.patterns[p].cells) {
      // The instrument is split around the 12-bit period, high nibble in the first byte and low
      // nibble in the third. Instrument 18, period 428, command 12, parameter 64 gives 0x11, 0xAC,
      // 0x2C, 0x40.
      out.push_back(static_cast<std::uint8_t>((cell.instrument & 0xF0) | (cell.period >> 8)));
      out.push_back(static_cast<std::uint8_t>(cell.period & 0xFF));
      out.push_back(static_cast<std::uint8_t>(((cell.instrument & 0x0F) << 4) | cell.command));
      out.push_back(static_cast<std::uint8_t>(cell.parameter));
    }
  }
  // The loader skips the bytes of samples of 2 words or less; write none for them either.
  for (const Sample& sample : module.samples) {
    if (sample.data.size() <= 4) continue;
    for (std::int8_t value : sample.data) out.push_back(static_cast<std::uint8_t>(value));
  }
  return out;
}

std::optional<Module> ReadModule(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < static_cast<std::size_t>(kHeaderBytes)) return std::nullopt;
  Module module;
  const std::string signature = Text(bytes, 1080, 4);
  // Just the first and third letters are compared, so M!K! is accepted as well as M.K.
  if (bytes[1080] == 'M' && bytes[1082] == 'K') {
    module.channels = 4;
  } else if (signature == "6CHN") {
    module.channels = 6;
  } else if (signature == "8CHN") {
    module.channels = 8;
  } else {
    return std::nullopt;
  }
  module.title = Text(bytes, 0, 20);
  std::array<int, kSampleCount> words{};
  for (int s = 0; s < kSampleCount; ++s) {
    const std::size_t at = 20 + kSampleHeaderBytes * s;
    Sample& sample = module.samples[s];
    sample.name = Text(bytes, at, 22);
    words[s] = Word(bytes, at + 22);
    const int nibble = bytes[at + 24] & 0x0F;
    sample.finetune = nibble < 8 ? nibble : nibble - 16;
    sample.volume = bytes[at + 25];
    sample.loop_start_words = Word(bytes, at + 26);
    sample.loop_length_words = Word(bytes, at + 28);
  }
  module.song_length = bytes[950];
  module.restart_position = bytes[951];
  for (int i = 0; i < kOrderTableSize; ++i) module.order[i] = bytes[952 + i];
  const int pattern_count = StoredPatternCount(module);
  std::size_t at = kHeaderBytes;
  const std::size_t pattern_bytes =
      static_cast<std::size_t>(pattern_count) * kRowsPerPattern * module.channels * kCellBytes;
  // Checked once for all patterns, so that the cell loop can read without bounds checks of its
  // own.
  if (bytes.size() < at + pattern_bytes) return std::nullopt;
  for (int p = 0; p < pattern_count; ++p) {
    Pattern pattern(module.channels);
    for (Cell& cell : pattern.cells) {
      const std::uint8_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
      cell.instrument = (b0 & 0xF0) | (b2 >> 4);
      cell.period = ((b0 & 0x0F) << 8) | b1;
      cell.command = b2 & 0x0F;
      cell.parameter = b3;
      at += kCellBytes;
    }
    module.patterns.push_back(std::move(pattern));
  }
  for (int s = 0; s < kSampleCount; ++s) {
    // These samples have no bytes in the file, so the position must not move. A 4-byte sample
    // therefore comes back empty after a write and a read.
    if (words[s] <= 2) continue;
    const std::size_t size = static_cast<std::size_t>(words[s]) * 2;
    // A sample cut short rejects the whole module, while bytes after the last sample are ignored.
    if (bytes.size() < at + size) return std::nullopt;
    module.samples[s].data.assign(bytes.begin() + at, bytes.begin() + at + size);
    at += size;
  }
  return module;
}

}  // namespace modfile
