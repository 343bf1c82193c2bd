/*
 * Reads the text of a score into a Score, one logical line at a time. ParseScore joins continued
 * lines and hands the result to a Parser, which is either between patterns, where the first word
 * picks a directive, or inside one, where lines are track lines until 'end'. Channel numbers and
 * copied patterns are checked against what earlier lines have set, so the channel count and source
 * patterns have to come first. The first failure ends the reading with a numbered message;
 * whatever was stored before it stays in the score.
 */
#include <cstdlib>
#include <sstream>

#include "tools/composer/score.h"

namespace composer {
namespace {

// A comment starts at a '#' that begins a word; the '#' of a sharp note ("C#3") does not.
std::string StripComment(const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  }
  return s;
}

std::string Trim(const std::string& s) {
  // getline leaves the carriage return on lines ending in CR LF, so it is trimmed along with the
  // blanks.
  const auto begin = s.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  const auto end = s.find_last_not_of(" \t\r");
  return s.substr(begin, end - begin + 1);
}

bool ToInt(const std::string& text, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // For an empty text strtol leaves end on the terminator, which would pass as a number, hence the
  // separate test. "12x" stops at the x and is refused.
  if (text.empty() || *end != '\0') return false;
  *value = static_cast<int>(v);
  return true;
}

class Parser {
 public:
  Parser(Score* score, std::string* error) : score_(score), error_(error) {}

  bool Line(const std::string& raw, int number) {
    line_ = number;
    std::string text = StripComment(raw);
    text = Trim(text);
    if (text.empty()) return true;
    std::istringstream words(text);
    std::string keyword;
    words >> keyword;
    // This comes before the keyword tests, so inside a pattern even 'title' or 'order' is taken as
    // a track line.
    if (pattern_ != nullptr) return PatternLine(keyword, text);
    if (keyword == "title") {
      score_->title = Trim(text.substr(5));
    } else if (keyword == "channels") {
      if (!(words >> score_->channels)) return Fail("channels needs a number");
    } else if (keyword == "gain") {
      if (!(words >> score_->gain)) return Fail("gain needs a number");
    } else if (keyword == "restart") {
      if (!(words >> score_->restart)) return Fail("restart needs a number");
    } else if (keyword == "instrument") {
      return Instrument(words);
    } else if (keyword == "phrase") {
      const auto colon = text.find(':');
      if (colon == std::string::npos) return Fail("phrase needs 'NAME: tokens'");
      // "phrase riff: C-3" is cut after the 6 letters of the keyword and at the colon, giving the
      // key "riff"; a repeated name replaces the earlier phrase.
      score_->phrases[Trim(text.substr(6, colon - 6))] = text.substr(colon + 1);
    } else if (keyword == "pattern") {
      return PatternHead(words);
    } else if (keyword == "order") {
      std::string name;
      while (words >> name) score_->order.push_back(name);
    } else {
      return Fail("unknown keyword '" + keyword + "'");
    }
    return true;
  }

  bool Finish() {
    if (pattern_ != nullptr) return Fail("pattern '" + pattern_->name + "' lacks 'end'");
    return true;
  }

 private:
  bool Fail(const std::string& message) {
    *error_ = "line " + std::to_string(line_) + ": " + message;
    return false;
  }

  bool Instrument(std::istringstream& words) {
    InstrumentDef def;
    def.line = line_;
    if (!(words >> def.name >> def.kind)) return Fail("instrument needs NAME KIND");
    std::string word;
    while (words >> word) {
      const auto eq = word.find('=');
      if (eq != std::string::npos) {
        def.params[word.substr(0, eq)] = std::atof(word.substr(eq + 1).c_str());
      } else if (word == "vol") {
        words >> def.volume;
      } else if (word == "note") {
        words >> def.note;
      } else if (word == "finetune") {
        words >> def.finetune;
      } else {
        return Fail("unknown instrument option '" + word + "'");
      }
    }
    score_->instruments.push_back(def);
    return true;
  }

  bool PatternHead(std::istringstream& words) {
    PatternDef def;
    def.line = line_;
    if (!(words >> def.name)) return Fail("pattern needs a name");
    std::string word;
    // -1 stands for not given, which lets the options come in either order: "rows 32 from A" and
    // "from A rows 32" both end with 32 rows.
    int rows = -1;
    int next_row = -1;
    while (words >> word) {
      if (word == "rows") {
        words >> rows;
      } else if (word == "next") {
        words >> next_row;
      } else if (word == "from") {
        std::string other;
        words >> other;
        const PatternDef* source = nullptr;
        for (const PatternDef& p : score_->patterns) {
          if (p.name == other) source = &p;
        }
        if (source == nullptr) return Fail("pattern '" + other + "' is not defined yet");
        def.tracks = source->tracks;
        def.rows = source->rows;
        def.next_row = source->next_row;
      } else {
        return Fail("unknown pattern option '" + word + "'");
      }
    }
    // Lengths given on the line win over those of the pattern copied with "from".
    if (rows >= 0) def.rows = rows;
    if (next_row >= 0) def.next_row = next_row;
    if (def.rows < 1 || def.rows > 64) return Fail("rows must be 1 to 64");
    if (def.next_row < 0 || def.next_row > 63) return Fail("next must be 0 to 63");
    score_->patterns.push_back(def);
    // This points into the score's list, where another push_back could move the elements. It holds
    // because Line sends everything to PatternLine until 'end' clears the pointer, so no pattern
    // is added meanwhile.
    pattern_ = &score_->patterns.back();
    return true;
  }

  // Accepts three heads before the colon: a channel number, "fx", or "chords 1,2,3" with optional
  // "@NAME" and "low". The tokens after the colon are stored as plain text and not examined here.
  bool PatternLine(const std::string& keyword, const std::string& text) {
    if (keyword == "end") {
      pattern_ = nullptr;
      return true;
    }
    const auto colon = text.find(':');
    if (colon == std::string::npos) return Fail("track line needs 'CHANNEL: tokens'");
    TrackLine track;
    track.line = line_;
    track.tokens = text.substr(colon + 1);
    std::istringstream head(text.substr(0, colon));
    std::string first;
    head >> first;
    if (first == "chords") {
      track.chords = true;
      std::string channels;
      head >> channels;
      std::istringstream list(channels);
      std::string item;
      while (std::getline(list, item, ',')) {
        int c = 0;
        if (!ToInt(item, &c) || c < 1 || c > score_->channels) return Fail("bad chord channel");
        // Channels are written from 1 and stored from 0: "1,2,4" becomes 0, 1, 3.
        track.chord_channels.push_back(c - 1);
      }
      std::string word;
      while (head >> word) {
        if (word[0] == '@') {
          track.chord_instrument = word.substr(1);
        } else if (word == "low") {
          head >> track.chord_low;
        } else {
          return Fail("unknown chord option '" + word + "'");
        }
      }
    } else if (first == "fx") {
      track.channel = -1;
    } else if (!ToInt(first, &track.channel) || track.channel < 1 ||
               track.channel > score_->channels) {
      return Fail("bad channel '" + first + "'");
    } else {
      track.channel -= 1;
    }
    // A later line for the same channel replaces the one copied from the source pattern.
    auto& tracks = pattern_->tracks;
    for (auto it = tracks.begin(); it != tracks.end();) {
      // The channel test exempts fx lines, which carry -1, so several can stand in one pattern.
      const bool same =
          !track.chords && !it->chords && it->channel == track.channel && track.channel >= 0;
      // Chord lines match only on the same channels in the same order; "1,2" does not replace
      // "2,1".
      const bool same_chords =
          track.chords && it->chords && it->chord_channels == track.chord_channels;
      it = (same || same_chords) ? tracks.erase(it) : it + 1;
    }
    tracks.push_back(track);
    return true;
  }

  Score* score_;
  std::string* error_;
  PatternDef* pattern_ = nullptr;
  int line_ = 0;
};

}  // namespace

bool ParseScore(const std::string& text, Score* score, std::string* error) {
  Parser parser(score, error);
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  std::string pending;
  int pending_start = 0;
  while (std::getline(lines, line)) {
    ++number;
    // A trailing backslash continues a line, so long phrases stay readable.
    const std::string trimmed = Trim(StripComment(line));
    // The comment is gone by now, so one may follow the backslash.
    if (!trimmed.empty() && trimmed.back() == '\\') {
      if (pending.empty()) pending_start = number;
      // The added space keeps the tokens of two lines apart, and also keeps pending non-empty,
      // which is how the loop knows a continuation is open.
      pending += trimmed.substr(0, trimmed.size() - 1) + " ";
      continue;
    }
    if (!pending.empty()) {
      if (!parser.Line(pending + trimmed, pending_start)) return false;
      pending.clear();
      continue;
    }
    if (!parser.Line(line, number)) return false;
  }
  // A text that ends on a backslash still has its last line parsed.
  if (!pending.empty() && !parser.Line(pending, pending_start)) return false;
  return parser.Finish();
}

}  // namespace composer
