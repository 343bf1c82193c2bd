/*
 * Turns a parsed score into a module in three passes: it synthesizes the instruments, builds the
 * patterns, then resolves the order list against those patterns by name. Within a pattern, each
 * track's text is split into tokens and expanded into a flat list of rows, and the rows are then
 * written into the cells of their channels. Chord tracks take a parallel path that yields one such
 * list per listed channel. Effects without a channel of their own wait until every track is
 * written, because only then is it known which slots are free. The first error stops the build and
 * travels back as a false return, with its text in the caller's string.
 */
#include "tools/composer/score_builder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <sstream>

#include "tools/composer/sample_synth.h"

namespace composer {
namespace {

// Indexed by octave * 12 + semitone, with C as semitone 0. C-3 is 3 * 12 + 0 = 36, which holds
// 214. The valid note range 0..59 used throughout is the extent of this table.
constexpr std::array<int, 60> kPeriods = {
    1712, 1616, 1524, 1440, 1356, 1280, 1208, 1140, 1076, 1016, 960, 906, 856, 808, 762,
    720,  678,  640,  604,  570,  538,  508,  480,  453,  428,  404, 381, 360, 339, 320,
    302,  285,  269,  254,  240,  226,  214,  202,  190,  180,  170, 160, 151, 143, 135,
    127,  120,  113,  107,  101,  95,   90,   85,   80,   75,   71,  67,  63,  60,  56};

// One expanded row of a track.
struct Row {
  int note = -1;  // note index, -1 none
  // Counts from 1 like the module's cells, so 0 can mean no instrument.
  int instrument = 0;
  int command = 0;
  int parameter = 0;
  // Kept apart from the command because "/000" is an effect whose command and parameter are both
  // 0.
  bool has_effect = false;
};

// The letter must already be known to lie in A..G, since it indexes the table directly. A gives 9
// rather than 0 because octaves start at C.
int Semitone(char letter) {
  static const int kSteps[7] = {9, 11, 0, 2, 4, 5, 7};  // A..G
  return kSteps[letter - 'A'];
}

// Holds a reference to the score and a pointer to the error string, so both must outlive it.
class Builder {
 public:
  Builder(const Score& score, std::string* error) : score_(score), error_(error) {}

  // Patterns are appended, so the module is expected to arrive without any; order entries are
  // indices into that list. A failure leaves the module partly filled.
  bool Build(modfile::Module* module) {
    module->title = score_.title;
    module->channels = score_.channels;
    if (score_.instruments.size() > static_cast<std::size_t>(modfile::kSampleCount)) {
      return Fail(0, "more than 31 instruments");
    }
    // One synthesizer serves all instruments and its noise generator runs on from one to the next,
    // so reordering the instruments changes the bytes of the noisy ones.
    SampleSynth synth;
    for (std::size_t i = 0; i < score_.instruments.size(); ++i) {
      const InstrumentDef& def = score_.instruments[i];
      modfile::Sample& sample = module->samples[i];
      std::string why;
      if (!synth.Make(def.kind, def.params, &sample, &why)) return Fail(def.line, why);
      // These fields must be set after Make, which replaces the whole sample and names it after
      // its kind.
      sample.name = def.name;
      sample.volume = Scaled(def.volume);
      sample.finetune = def.finetune;
      // Checked here so that RowToken can use an instrument's own note without testing it again.
      if (ParseNote(def.note) < 0) return Fail(def.line, "bad note '" + def.note + "'");
    }
    for (const PatternDef& def : score_.patterns) {
      modfile::Pattern pattern(score_.channels);
      if (!BuildPattern(def, &pattern)) return false;
      module->patterns.push_back(pattern);
    }
    if (score_.order.empty() || score_.order.size() > 128) return Fail(0, "order needs 1 to 128");
    module->song_length = 0;
    for (const std::string& entry : score_.order) {
      std::string name = entry;
      int count = 1;
      const auto star = entry.find('*');
      if (star != std::string::npos) {
        name = entry.substr(0, star);
        count = std::atoi(entry.c_str() + star + 1);
      }
      const int index = PatternIndex(name);
      if (index < 0) return Fail(0, "order names unknown pattern '" + name + "'");
      // "verse*3" fills three consecutive positions with the same pattern index. The length is
      // tested at each step because a few entries can expand past 128.
      for (int k = 0; k < count; ++k) {
        if (module->song_length >= 128) return Fail(0, "order longer than 128");
        module->order[module->song_length++] = index;
      }
    }
    module->restart_position = score_.restart;
    return true;
  }

 private:
  bool Fail(int line, const std::string& message) {
    *error_ = (line > 0 ? "line " + std::to_string(line) + ": " : std::string()) + message;
    return false;
  }

  // Rounds, then limits to the format's 0..64: volume 48 becomes 24 at gain 0.5, and 64 rather
  // than 72 at gain 1.5.
  int Scaled(int volume) const {
    return std::clamp(static_cast<int>(std::lround(volume * score_.gain)), 0, 64);
  }

  // Volumes set and slid by effects follow the module's gain like the default volumes do, so a
  // module for a quieter player scale keeps its fades' shape at its higher level.
  void ScaleVolumeEffect(Row* row) const {
    auto nibble = [&](int v) {
      // A nonzero slide never rounds down to 0, which would stop the fade altogether: a speed of 1
      // at gain 0.25 stays 1. The upper limit is what fits in four bits.
      return std::clamp(static_cast<int>(std::lround(v * score_.gain)), v == 0 ? 0 : 1, 15);
    };
    const int x = row->parameter >> 4, y = row->parameter & 0x0F;
    if (row->command == 0xC) row->parameter = Scaled(row->parameter);
    if (row->command == 0xA) row->parameter = (nibble(x) << 4) | nibble(y);
    // Only the low digit is an amount here; the high one selects the extended command and must
    // survive. For command A both digits are speeds, so A04 at gain 1.5 becomes A06.
    if (row->command == 0xE && (x == 0xA || x == 0xB)) row->parameter = (x << 4) | nibble(y);
  }

  int PatternIndex(const std::string& name) const {
    for (std::size_t i = 0; i < score_.patterns.size(); ++i) {
      if (score_.patterns[i].name == name) return static_cast<int>(i);
    }
    return -1;
  }

  // Returns a 1-based number, with 0 for an unknown name, unlike PatternIndex, which is 0-based
  // and returns -1. With duplicate names the first one wins.
  int InstrumentIndex(const std::string& name) const {
    for (std::size_t i = 0; i < score_.instruments.size(); ++i) {
      if (score_.instruments[i].name == name) return static_cast<int>(i) + 1;
    }
    return 0;
  }

  static std::vector<std::string> Split(std::string text) {
    std::string spaced;
    for (char c : text) {
      if (c == '[') {
        spaced += " [ ";
      } else if (c == ']') {
        // No space follows the bracket, so the repeat count stays attached: "[C-3 .]x4" splits
        // into "[", "C-3", "." and "]x4".
        spaced += " ]";
      } else {
        spaced += c;
      }
    }
    std::istringstream words(spaced);
    std::vector<std::string> tokens;
    std::string word;
    while (words >> word) tokens.push_back(word);
    return tokens;
  }

  // Expands tokens[begin, end) into rows; `instrument` is the running instrument.
  bool Expand(const std::vector<std::string>& tokens, std::size_t begin, std::size_t end,
              int transpose, int* instrument, int depth, std::vector<Row>* rows) {
    // Groups and phrases both count towards the depth. The limit is what ends a phrase that plays
    // itself.
    if (depth > 16) return Fail(line_, "phrases nest too deeply");
    for (std::size_t i = begin; i < end; ++i) {
      const std::string& token = tokens[i];
      if (token == "[") {
        int level = 1;
        std::size_t close = i + 1;
        for (; close < end; ++close) {
          if (tokens[close] == "[") ++level;
          // The level drops only on a token that starts with "]", and reaches 0 at the bracket
          // matching the one at i, so nested groups are skipped over whole.
          if (tokens[close].rfind("]", 0) == 0 && --level == 0) break;
        }
        if (close >= end) return Fail(line_, "'[' without ']'");
        int count = 1;
        if (tokens[close].size() > 2 && tokens[close][1] == 'x') {
          count = std::atoi(tokens[close].c_str() + 2);
        }
        // The running instrument is shared through the pointer, so a switch made inside the group
        // still holds in the next repeat and after the group.
        for (int k = 0; k < count; ++k) {
          if (!Expand(tokens, i + 1, close, transpose, instrument, depth + 1, rows)) return false;
        }
        i = close;
      } else if (token[0] == '$') {
        std::string name = token.substr(1);
        int shift = 0;
        const auto caret = name.find('^');
        if (caret != std::string::npos) {
          // The shift may be negative, as in "$riff^-5", and adds to the transposition of an
          // enclosing phrase.
          shift = std::atoi(name.c_str() + caret + 1);
          name = name.substr(0, caret);
        }
        const auto it = score_.phrases.find(name);
        if (it == score_.phrases.end()) return Fail(line_, "unknown phrase '" + name + "'");
        const std::vector<std::string> inner = Split(it->second);
        if (!Expand(inner, 0, inner.size(), transpose + shift, instrument, depth + 1, rows)) {
          return false;
        }
      } else if (token[0] == '!') {
        *instrument = InstrumentIndex(token.substr(1));
        if (*instrument == 0) return Fail(line_, "unknown instrument '" + token.substr(1) + "'");
      } else if (!RowToken(token, transpose, instrument, rows)) {
        return false;
      }
    }
    return true;
  }

  // Parses one row token; with `single` set it must be an effect alone and lands there.
  bool RowToken(const std::string& token, int transpose, int* instrument, std::vector<Row>* rows,
                Row* single = nullptr) {
    std::string body = token;
    int hold = 1;
    bool repeat_effect = false;
    const auto mark = body.find_first_of("*~");
    if (mark != std::string::npos) {
      repeat_effect = body[mark] == '~';
      hold = std::atoi(body.c_str() + mark + 1);
      body = body.substr(0, mark);
      // Also catches a mark without a number, which reads as 0.
      if (hold < 1) return Fail(line_, "bad hold in '" + token + "'");
    }
    Row row;
    const auto slash = body.find('/');
    if (slash != std::string::npos) {
      const std::string fx = body.substr(slash + 1);
      if (fx.size() != 3) return Fail(line_, "effect must be 3 hex digits in '" + token + "'");
      const long value = std::strtol(fx.c_str(), nullptr, 16);
      row.has_effect = true;
      // "A04" reads as 0xA04, giving command 0xA and parameter 0x04.
      row.command = static_cast<int>(value >> 8);
      row.parameter = static_cast<int>(value & 0xFF);
      ScaleVolumeEffect(&row);
      body = body.substr(0, slash);
    }
    // Leaves before the instrument and the row list are touched, which is why ChordRows may pass
    // null for both.
    if (single != nullptr) {
      if (!body.empty()) return Fail(line_, "only an effect may follow a chord in '" + token + "'");
      *single = row;
      return true;
    }
    std::string note_text = body;
    const auto at = body.find('@');
    if (at != std::string::npos) {
      const int index = InstrumentIndex(body.substr(at + 1));
      if (index == 0) return Fail(line_, "unknown instrument in '" + token + "'");
      *instrument = index;
      note_text = body.substr(0, at);
      if (note_text.empty()) {
        // An instrument's own note ignores the transposition, so "@kick" sounds the same inside a
        // transposed phrase. "C-3@bass" takes the branch below instead and is transposed.
        row.note = ParseNote(score_.instruments[index - 1].note);
        row.instrument = index;
      }
    }
    if (!note_text.empty() && note_text != ".") {
      const int note = ParseNote(note_text);
      if (note < 0) return Fail(line_, "bad note in '" + token + "'");
      row.note = note + transpose;
      if (row.note < 0 || row.note > 59) return Fail(line_, "note out of range in '" + token + "'");
      if (*instrument == 0) return Fail(line_, "note before any instrument in '" + token + "'");
      row.instrument = *instrument;
    }
    rows->push_back(row);
    // Held rows carry no note, so the note is not struck again: "C-3/A04~3" gives one row with
    // note and effect, then two with the effect alone.
    for (int k = 1; k < hold; ++k) {
      Row rest;
      if (repeat_effect) {
        rest.has_effect = row.has_effect;
        rest.command = row.command;
        rest.parameter = row.parameter;
      }
      rows->push_back(rest);
    }
    return true;
  }

  // Gives each listed channel its own row list, all of equal length. Errors raised through
  // RowToken rely on line_ having been set by BuildPattern.
  bool ChordRows(const TrackLine& track, std::vector<std::vector<Row>>* voices) {
    static const std::vector<std::pair<std::string, std::vector<int>>> kQualities = {
        {"maj7", {0, 4, 7, 11}}, {"madd9", {0, 3, 7, 14}}, {"add9", {0, 4, 7, 14}},
        {"sus2", {0, 2, 7}},     {"sus4", {0, 5, 7}},      {"m7", {0, 3, 7, 10}},
        {"m9", {0, 3, 10, 14}},  {"dim", {0, 3, 6}},       {"7", {0, 4, 7, 10}},
        {"m", {0, 3, 7}},        {"5", {0, 7, 12}},        {"", {0, 4, 7}}};
    const int instrument = InstrumentIndex(track.chord_instrument);
    if (instrument == 0) return Fail(track.line, "chords need a known @instrument");
    const int low = ParseNote(track.chord_low);
    if (low < 0) return Fail(track.line, "bad chord low note");
    const std::size_t k = track.chord_channels.size();
    voices->assign(k, {});
    std::vector<int> previous;
    for (const std::string& token : Split(track.tokens)) {
      std::string body = token;
      int hold = 1;
      bool repeat_effect = false;
      const auto mark = body.find_first_of("*~");
      if (mark != std::string::npos) {
        repeat_effect = body[mark] == '~';
        hold = std::atoi(body.c_str() + mark + 1);
        body = body.substr(0, mark);
      }
      Row effect;
      const auto slash = body.find('/');
      if (slash != std::string::npos) {
        // The slash is passed along so that RowToken sees an effect alone; the hold has already
        // been stripped.
        if (!RowToken(body.substr(slash), 0, nullptr, nullptr, &effect)) return false;
        body = body.substr(0, slash);
      }
      std::vector<Row> chord(k);
      if (body == "x") {
        // A cut is a set-volume command of 0 on every voice, without a note.
        for (Row& r : chord) r = {-1, 0, 0xC, 0, true};
      } else if (body != ".") {
        // An empty body is refused, so an effect between chords has to be written with a hold, as
        // in "./A04".
        if (body.empty() || body[0] < 'A' || body[0] > 'G') {
          return Fail(track.line, "bad chord '" + token + "'");
        }
        int root = Semitone(body[0]);
        std::size_t at = 1;
        if (at < body.size() && (body[at] == '#' || body[at] == 'b')) {
          // May leave 0..11, as "Cb" gives -1; Voice folds it back into the octave.
          root += body[at] == '#' ? 1 : -1;
          ++at;
        }
        const std::string quality = body.substr(at);
        const std::vector<int>* intervals = nullptr;
        for (const auto& [name, steps] : kQualities) {
          if (name == quality) intervals = &steps;
        }
        if (intervals == nullptr)
          return Fail(track.line, "unknown chord quality in '" + token + "'");
        std::vector<int> tones = *intervals;
        // With more tones than channels the fifth is dropped because it colours the chord least:
        // Cmaj7 on three channels keeps 0, 4, 11. If that is not enough, the resize below cuts
        // from the end.
        while (tones.size() > k && std::find(tones.begin(), tones.end(), 7) != tones.end()) {
          tones.erase(std::find(tones.begin(), tones.end(), 7));  // the fifth goes first
        }
        // With too few tones, the lowest are doubled an octave up: a major triad on five channels
        // becomes 0, 4, 7, 12, 16.
        for (std::size_t extra = 0; tones.size() < k; ++extra) tones.push_back(tones[extra] + 12);
        tones.resize(k);
        const std::vector<int> notes = Voice(root, tones, low, previous);
        // Holds and cuts leave this alone, so the chord after a cut still leads on from the last
        // one sounded.
        previous = notes;
        for (std::size_t v = 0; v < k; ++v) chord[v] = {notes[v], instrument, 0, 0, false};
      }
      for (std::size_t v = 0; v < k; ++v) {
        if (effect.has_effect) {
          chord[v].has_effect = true;
          chord[v].command = effect.command;
          chord[v].parameter = effect.parameter;
        }
        (*voices)[v].push_back(chord[v]);
        for (int h = 1; h < hold; ++h) (*voices)[v].push_back(repeat_effect ? effect : Row{});
      }
    }
    return true;
  }

  // Places the chord's tones on the voices: close position above `low` for the first chord,
  // afterwards the assignment that moves the voices least.
  static std::vector<int> Voice(int root, const std::vector<int>& tones, int low,
                                const std::vector<int>& previous) {
    const int k = static_cast<int>(tones.size());
    // Finds the note of a pitch class (0..11) nearest to the target, within 20 semitones above
    // `low`. That window keeps the voices from drifting away over a long progression. On a tie the
    // lower note stays.
    auto near = [&](int pitch_class, int target) {
      int best = -1;
      for (int n = low; n <= std::min(low + 20, 59); ++n) {
        if (n % 12 == pitch_class && (best < 0 || std::abs(n - target) < std::abs(best - target))) {
          best = n;
        }
      }
      return best;
    };
    if (previous.empty()) {
      std::vector<int> notes;
      int floor = low;
      for (int t : tones) {
        // The second + 12 is needed because the remainder of a negative number is negative in C++.
        // For Am above A-2 (33) the three tones land on 33, 36 and 40.
        int n = low + ((root + t - low) % 12 + 12) % 12;
        while (n < floor) n += 12;
        notes.push_back(n);
        floor = n + 1;
      }
      return notes;
    }
    std::vector<int> order(k);
    // Must start in ascending order, or next_permutation would not visit every assignment. From Am
    // at 33, 36, 40 to F, the cheapest is 33, 36, 41: only one voice moves, by one semitone.
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> best;
    int best_cost = 1 << 30;
    do {
      std::vector<int> notes(k);
      int cost = 0;
      for (int v = 0; v < k; ++v) {
        notes[v] = near(((root + tones[order[v]]) % 12 + 12) % 12, previous[v]);
        cost += std::abs(notes[v] - previous[v]);
      }
      std::vector<int> sorted = notes;
      std::sort(sorted.begin(), sorted.end());
      // Discourages two voices from meeting on one note, which doubled tones invite since they
      // share a pitch class. It is a cost and not a ban, so some voicing is still chosen.
      if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) cost += 100;
      if (cost < best_cost) {
        best_cost = cost;
        best = notes;
      }
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
  }

  // Searches from the last channel down and takes the first cell whose command and parameter are
  // both 0. It must run after the tracks are written, or they could overwrite what it placed.
  bool Place(modfile::Pattern* pattern, int row, int command, int parameter, int line) {
    for (int c = score_.channels - 1; c >= 0; --c) {
      modfile::Cell& cell = pattern->At(row, c);
      if (cell.command == 0 && cell.parameter == 0) {
        cell.command = command;
        cell.parameter = parameter;
        return true;
      }
    }
    return Fail(line, "no free effect slot on row " + std::to_string(row));
  }

  bool BuildPattern(const PatternDef& def, modfile::Pattern* pattern) {
    std::vector<std::pair<int, Row>> loose;  // fx rows
    for (const TrackLine& track : def.tracks) {
      line_ = track.line;
      std::vector<std::vector<Row>> voices;
      std::vector<int> channels;
      if (track.chords) {
        if (!ChordRows(track, &voices)) return false;
        channels = track.chord_channels;
      } else {
        std::vector<Row> rows;
        // Starts afresh for each track line, so every line must name an instrument before its
        // first plain note.
        int instrument = 0;
        const std::vector<std::string> tokens = Split(track.tokens);
        if (!Expand(tokens, 0, tokens.size(), 0, &instrument, 0, &rows)) return false;
        voices.push_back(rows);
        channels.push_back(track.channel);
      }
      for (std::size_t v = 0; v < voices.size(); ++v) {
        // A shorter track is fine: the remaining cells stay as they are.
        if (static_cast<int>(voices[v].size()) > def.rows) {
          return Fail(track.line, "track has " + std::to_string(voices[v].size()) +
                                      " rows, pattern '" + def.name + "' only " +
                                      std::to_string(def.rows));
        }
        for (std::size_t r = 0; r < voices[v].size(); ++r) {
          const Row& row = voices[v][r];
          if (channels[v] < 0) {
            if (row.has_effect) loose.push_back({static_cast<int>(r), row});
            continue;
          }
          modfile::Cell& cell = pattern->At(static_cast<int>(r), channels[v]);
          // Notes and effects are written only where present, so a second line for the same
          // channel can add effects without erasing the notes of the first.
          if (row.note >= 0) {
            cell.period = kPeriods[row.note];
            cell.instrument = row.instrument;
          }
          if (row.has_effect) {
            cell.command = row.command;
            cell.parameter = row.parameter;
          }
        }
      }
    }
    for (const auto& [r, row] : loose) {
      if (!Place(pattern, r, row.command, row.parameter, def.line)) return false;
    }
    // A pattern break on the last used row ends a short pattern early or sets the row where the
    // next one starts. Its parameter holds two decimal digits: row 16 becomes 1 * 16 + 6 = 0x16.
    // It also needs a free slot on that row.
    if (def.rows < 64 || def.next_row != 0) {
      const int param = (def.next_row / 10) * 16 + def.next_row % 10;
      if (!Place(pattern, def.rows - 1, 0xD, param, def.line)) return false;
    }
    return true;
  }

  const Score& score_;
  std::string* error_;
  // Line of the track being expanded, for error messages. Tokens inside a phrase are therefore
  // reported at the track that plays it.
  int line_ = 0;
};

}  // namespace

// Throws std::out_of_range for a note outside 0..59.
int NotePeriod(int note) { return kPeriods.at(note); }

int ParseNote(const std::string& text) {
  if (text.size() != 3 || text[0] < 'A' || text[0] > 'G' || (text[1] != '-' && text[1] != '#') ||
      text[2] < '0' || text[2] > '4') {
    return -1;
  }
  // "C#3" gives 36 + 0 + 1 = 37. "B#4" passes the character checks but comes to 60, past the
  // table, and is refused below.
  const int note = (text[2] - '0') * 12 + Semitone(text[0]) + (text[1] == '#' ? 1 : 0);
  return note <= 59 ? note : -1;
}

bool BuildModule(const Score& score, modfile::Module* module, std::string* error) {
  Builder builder(score, error);
  return builder.Build(module);
}

}  // namespace composer
