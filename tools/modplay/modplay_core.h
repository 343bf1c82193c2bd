// Runs one music module through the real player on a virtual PC, the way a part program does:
// CardInit, ModLoad, PlayerStart, a stretch of virtual time, PlayerStop. What comes out is the
// song's course (one entry per row step, stamped with virtual time) and the card's audio.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/sinks.h"
#include "platform/time.h"

namespace modplay {

// One row step of the replay, as the song state stands right after it.
struct RowStep {
  vpc::Nanos time = 0;         // virtual time since PlayerStart returned
  std::uint16_t position = 0;  // 0-based order position of the row
  std::uint16_t row = 0;       // 0..63
  std::uint16_t speed = 0;     // ticks per row
  std::uint16_t tempo = 0;     // beats per minute
};

struct PlayConfig {
  std::uint16_t volume_scale = 48;  // PlayerStart's first argument; at most 48 (see ShowScale)
  vpc::Nanos duration = 10 * vpc::kSecond;
  // The build setting that lets the sample-offset command move a running voice.
  bool offset_without_note = false;
  std::uint16_t card_port = 0x220;
  std::uint16_t card_irq = 11;
  // Play after a short read as well, the way the part programs go on: whatever patterns and
  // samples arrived. Off, only a whole module plays.
  bool play_damaged = false;
};

struct PlayReport {
  std::uint16_t load_result = 0;  // ModLoad's result word
  // The patterns' DOS block, also when a later step of the load failed; 0 if none was given.
  std::uint16_t pattern_block = 0;
  bool played = false;  // PlayerStart ran
  std::vector<RowStep> rows;
  std::uint64_t audio_frames = 0;  // frames handed to the sink
  std::uint32_t audio_rate_hz = 0;
  std::uint64_t machine_faults = 0;
};

// ModLoad's result in words, for messages.
std::string DescribeLoadResult(std::uint16_t result);
// The same, telling the two blocks DOS may refuse apart (ModLoad's word is the same for both).
std::string DescribeLoadResult(const PlayReport& report);

// The volume scale the show's program that plays the module at `offset` of the data file starts
// its player with, if a program plays one there.
std::optional<std::uint16_t> ShowScale(std::uint32_t offset);

// Plays the module at byte `offset` of a data file in the show's scrambled format. The file is
// copied into a private folder that serves as the PC's current directory. `audio` may be null.
PlayReport PlayDataFile(const std::filesystem::path& data_file, std::uint32_t offset,
                        const PlayConfig& config, vpc::AudioSink* audio);

// Plays a plain (unscrambled) module image: it is scrambled into a data file of its own, at
// offset 0, in a private folder.
PlayReport PlayModule(const std::vector<std::uint8_t>& module, const PlayConfig& config,
                      vpc::AudioSink* audio);

// Plays the data file named by the PC's DOS folder in `dos_folder` (it must hold the file under
// the show's name), without copying anything.
PlayReport PlayInFolder(const std::filesystem::path& dos_folder, std::uint32_t offset,
                        const PlayConfig& config, vpc::AudioSink* audio);

// The bytes of a file, for a plain module given on the command line.
std::vector<std::uint8_t> ReadModuleFile(const std::filesystem::path& path);

// "  12.3456  pos   3  row 17  speed  6  tempo 125"
std::string FormatRowStep(const RowStep& step);

}  // namespace modplay
