#include "tools/modplay/modplay_core.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "parts/frame/frame_table.h"
#include "platform/card/card.h"
#include "platform/cpu.h"
#include "platform/machine.h"
#include "platform/program.h"
#include "player/data_file_layout.h"
#include "player/player.h"
#include "tools/modplay/temp_folder.h"

namespace modplay {

namespace {

// Counts what passes on to the caller's sink (which may be absent).
class CountingSink : public vpc::AudioSink {
 public:
  explicit CountingSink(vpc::AudioSink* next) : next_(next) {}
  void Play(const std::int16_t* stereo, std::size_t frames, std::uint32_t rate_hz) override {
    frames_ += frames;
    rate_hz_ = rate_hz;
    if (next_ != nullptr) next_->Play(stereo, frames, rate_hz);
  }
  std::uint64_t frames() const { return frames_; }
  std::uint32_t rate_hz() const { return rate_hz_; }

 private:
  vpc::AudioSink* next_;
  std::uint64_t frames_ = 0;
  std::uint32_t rate_hz_ = 0;
};

// Nobody watches this program's screen. The sequencer's screen-off bit (clocking mode, index 1,
// bit 5) keeps the adapter's timing but spares it reading the text screen on every line, which
// would otherwise cost most of a replay's time.
void BlankScreen(vpc::Cpu& cpu) {
  constexpr std::uint16_t kSequencerIndex = 0x3C4;
  constexpr std::uint16_t kSequencerData = 0x3C5;
  constexpr std::uint8_t kClockingMode = 0x01;
  constexpr std::uint8_t kScreenOff = 0x20;
  cpu.Out8(kSequencerIndex, kClockingMode);
  cpu.Out8(kSequencerData, static_cast<std::uint8_t>(cpu.In8(kSequencerData) | kScreenOff));
}

// The part program's music frame and nothing else.
class PlayProgram : public vpc::Program {
 public:
  PlayProgram(vpc::Machine& machine, const PlayConfig& config, std::uint32_t offset,
              CountingSink& audio, PlayReport& report)
      : machine_(machine), config_(config), offset_(offset), audio_(audio), report_(report) {}

  void Main() override {
    vpc::Cpu cpu(machine_);
    BlankScreen(cpu);
    auto player = std::make_unique<player::Player>(
        cpu, player::PlayerBuild{.offset_without_note = config_.offset_without_note});
    player->CardInit(config_.card_port, config_.card_irq);
    report_.load_result = player->ModLoad(datafile::kFileName, offset_);
    report_.pattern_block = player->pattern_block();
    // The part programs stop only when memory ran out; after a short read they play what came.
    // Without any pattern data there is nothing to play.
    const auto result = static_cast<player::LoadError>(report_.load_result);
    const bool whole =
        report_.load_result > static_cast<std::uint16_t>(player::LoadError::kNoMemory);
    const bool damaged = result == player::LoadError::kShortRead && player->pattern_block() != 0;
    if (!whole && !(damaged && config_.play_damaged)) return;

    // The song state only changes in ticks, so the state the last tick left tells whether the
    // next one reads a row: a running countdown at 1 runs out.
    std::uint16_t speed_before = 0;
    std::uint16_t countdown_before = 0;
    player->SetTickObserver([&] {
      const player::SongState& song = player->song();
      if (speed_before != 0 && countdown_before == 1) {
        report_.rows.push_back(RowStep{
            .time = machine_.Now() - start_,
            .position = static_cast<std::uint16_t>(player->position_number() - 1),
            .row = player->current_row(),
            .speed = song.speed,
            .tempo = song.tempo,
        });
      }
      speed_before = song.speed;
      countdown_before = song.tick_countdown;
    });

    player->PlayerStart(config_.volume_scale, 0, 0);
    start_ = machine_.Now();
    speed_before = player->song().speed;
    countdown_before = player->song().tick_countdown;
    report_.played = true;

    // Audio from the start of the replay to its stop, nothing of the set-up before.
    machine_.card().CatchUp();
    machine_.SetAudioSink(&audio_);
    machine_.Idle(config_.duration);
    machine_.card().CatchUp();
    machine_.SetAudioSink(nullptr);
    player->PlayerStop();
  }

 private:
  vpc::Machine& machine_;
  const PlayConfig& config_;
  const std::uint32_t offset_;
  CountingSink& audio_;
  PlayReport& report_;
  vpc::Nanos start_ = 0;
};

std::vector<std::uint8_t> ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

std::string DescribeLoadResult(std::uint16_t result) {
  switch (static_cast<player::LoadError>(result)) {
    case player::LoadError::kUnderWay:
      return "the load did not finish";
    case player::LoadError::kOpenFailed:
      return "the data file did not open";
    case player::LoadError::kShortRead:
      return "a read came back short (the module is truncated or the offset is past its end)";
    case player::LoadError::kNoMemory:
      return "DOS had not enough memory for the patterns";
  }
  char text[48];
  std::snprintf(text, sizeof text, "loaded (pattern block at segment %04Xh)", result);
  return text;
}

std::string DescribeLoadResult(const PlayReport& report) {
  if (report.load_result == static_cast<std::uint16_t>(player::LoadError::kNoMemory) &&
      report.pattern_block != 0) {
    return "DOS had memory for the patterns but not for the 64 KB block the samples pass through "
           "on their way to the card";
  }
  return DescribeLoadResult(report.load_result);
}

std::optional<std::uint16_t> ShowScale(std::uint32_t offset) {
  for (const frame::ProgramFrame& program : frame::FrameTable()) {
    if (program.module_offset == offset) return program.volume_scale;
  }
  return std::nullopt;
}

PlayReport PlayInFolder(const std::filesystem::path& dos_folder, std::uint32_t offset,
                        const PlayConfig& config, vpc::AudioSink* audio) {
  vpc::MachineConfig machine_config;
  machine_config.dos_folder = dos_folder;
  machine_config.card_port = config.card_port;
  machine_config.card_irq = config.card_irq;
  vpc::Machine machine(machine_config);
  // Nobody looks at the screen: the adapter then keeps its timing but paints no pixels.
  machine.SetDisplaySink(nullptr);

  PlayReport report;
  CountingSink counter(audio);
  PlayProgram program(machine, config, offset, counter, report);
  machine.Run(program, "modplay", "");
  report.audio_frames = counter.frames();
  report.audio_rate_hz = counter.rate_hz();
  report.machine_faults = machine.faults().SeriousCount();
  return report;
}

PlayReport PlayDataFile(const std::filesystem::path& data_file, std::uint32_t offset,
                        const PlayConfig& config, vpc::AudioSink* audio) {
  TempFolder folder;
  std::filesystem::copy_file(data_file, folder.path() / datafile::kFileName);
  return PlayInFolder(folder.path(), offset, config, audio);
}

PlayReport PlayModule(const std::vector<std::uint8_t>& module, const PlayConfig& config,
                      vpc::AudioSink* audio) {
  TempFolder folder;
  std::vector<std::uint8_t> scrambled(module);
  for (std::uint8_t& byte : scrambled) byte ^= datafile::kScrambleMask;
  WriteWholeFile(folder.path() / datafile::kFileName, scrambled);
  return PlayInFolder(folder.path(), 0, config, audio);
}

std::vector<std::uint8_t> ReadModuleFile(const std::filesystem::path& path) {
  return ReadWholeFile(path);
}

std::string FormatRowStep(const RowStep& step) {
  char line[96];
  std::snprintf(line, sizeof line, "%10.4f  pos %3u  row %2u  speed %3u  tempo %3u",
                static_cast<double>(step.time) / vpc::kSecond, step.position, step.row, step.speed,
                step.tempo);
  return line;
}

}  // namespace modplay
