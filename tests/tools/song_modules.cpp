/*
 * Builds a module in memory cell by cell and turns it into file bytes. The constructor lays out
 * the order, the empty patterns and one instrument; the setters return the song itself so calls
 * can be chained, and Build serializes the result.
 */
#include "song_modules.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace tools_test {

Song::Song(int channels, std::vector<int> order) {
  module_.title = "course";
  module_.channels = channels;
  module_.song_length = static_cast<int>(order.size());
  std::copy(order.begin(), order.end(), module_.order.begin());
  // The order {0, 2} makes three patterns, 0 to 2. It must not be empty, since the maximum is
  // dereferenced.
  const int patterns = 1 + *std::max_element(order.begin(), order.end());
  module_.patterns.assign(static_cast<std::size_t>(patterns), modfile::Pattern(channels));
  // A loud square wave of 32 bytes, looping from its start.
  modfile::Sample& square = module_.samples[0];
  square.name = "square";
  square.volume = 64;
  for (int i = 0; i < 32; ++i) square.data.push_back(static_cast<std::int8_t>(i < 16 ? 100 : -100));
  square.loop_start_words = 0;
  // Loop lengths count 16-bit words: 16 words cover all 32 bytes.
  square.loop_length_words = 16;
}

Song& Song::Fx(int pattern, int row, int channel, int command, int parameter) {
  modfile::Cell& cell = module_.patterns.at(static_cast<std::size_t>(pattern)).At(row, channel);
  // A cell holds one command, so a second call on it replaces the first.
  cell.command = command;
  cell.parameter = parameter;
  return *this;
}

Song& Song::Note(int pattern, int row, int channel, int period) {
  modfile::Cell& cell = module_.patterns.at(static_cast<std::size_t>(pattern)).At(row, channel);
  cell.instrument = 1;
  cell.period = period;
  return *this;
}

Song& Song::Restart(int position) {
  module_.restart_position = position;
  return *this;
}

std::vector<std::uint8_t> Song::Build() const {
  std::string error;
  std::vector<std::uint8_t> bytes = modfile::WriteModule(module_, &error);
  if (bytes.empty()) throw std::runtime_error("test song does not build: " + error);
  return bytes;
}

}  // namespace tools_test
