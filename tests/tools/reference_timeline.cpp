/*
 * Renders a module through libopenmpt in small blocks and asks after each block which order
 * position and row it has reached, keeping an entry whenever that pair changes. The sound itself
 * is thrown away.
 */
#include "reference_timeline.h"

#include <libopenmpt/libopenmpt.h>

#include <stdexcept>
#include <string>

namespace tools_test {

ReferenceTimeline RenderReference(const std::vector<std::uint8_t>& module, double seconds,
                                  int rate_hz, int block_frames) {
  int error = 0;
  const char* message = nullptr;
  openmpt_module* mod = openmpt_module_create_from_memory2(
      module.data(), module.size(), nullptr, nullptr, nullptr, nullptr, &error, &message, nullptr);
  if (mod == nullptr) {
    std::string text = "the reference does not open the module";
    if (message != nullptr) text += std::string(": ") + message;
    // The text was copied above, so the library's string can go before the throw.
    openmpt_free_string(message);
    throw std::runtime_error(text);
  }
  openmpt_free_string(message);
  // -1 repeats without end, so a short song still fills the requested time.
  openmpt_module_set_repeat_count(mod, -1);

  ReferenceTimeline timeline;
  timeline.block_seconds = static_cast<double>(block_frames) / rate_hz;
  std::vector<std::int16_t> buffer(2 * static_cast<std::size_t>(block_frames));
  const auto total = static_cast<std::uint64_t>(seconds * rate_hz);
  // No real row equals -1:-1, so the first block is always recorded.
  RowEntry last{-1, -1, 0};
  for (std::uint64_t done = 0; done < total; done += static_cast<std::uint64_t>(block_frames)) {
    // The replayer reads a row when it starts rendering that row's first tick, so what it reports
    // after a block is the row that began inside it.
    if (openmpt_module_read_interleaved_stereo(mod, rate_hz, static_cast<std::size_t>(block_frames),
                                               buffer.data()) == 0) {
      break;
    }
    // The time is the block's start; at 48000 Hz and 8 frames it is at most 1/6 ms early.
    const RowEntry now{openmpt_module_get_current_order(mod), openmpt_module_get_current_row(mod),
                       static_cast<double>(done) / rate_hz};
    if (!(now == last)) {
      timeline.rows.push_back(now);
      last = now;
    }
  }
  openmpt_module_destroy(mod);
  return timeline;
}

}  // namespace tools_test
