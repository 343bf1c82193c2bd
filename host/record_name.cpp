/*
 * Decides where a recording goes and in which format, either from the name a user typed or from a
 * stem. Both functions create no files; they fill a RecordingChoice, and a non-empty `refused`
 * means that its settings are not to be used. Whether ffmpeg is available is passed in by the
 * caller.
 */
#include "host/record_name.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace host {

namespace {
constexpr const char* kKnown =
    ".mp4, .mkv or .mov (through ffmpeg) or .y4m (with a .wav beside it)";

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can have in UTF-8 names.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool IsEncoded(const std::string& extension) {
  return extension == ".mp4" || extension == ".mkv" || extension == ".mov";
}
}  // namespace

RecordingChoice ChooseRecording(const std::filesystem::path& requested, bool ffmpeg_available) {
  RecordingChoice choice;
  const std::string quoted = std::string("'").append(requested.string()).append("'");
  const std::string file = requested.filename().string();
  std::error_code ignored;
  // "videos/" has an empty file part and is refused even if no such folder exists. The error_code
  // form makes is_directory return false instead of throwing when the path cannot be examined.
  if (file.empty() || file == "." || file == ".." ||
      std::filesystem::is_directory(requested, ignored)) {
    choice.refused = quoted + " is a folder; give a file in it, such as " +
                     (requested / "show.mp4").lexically_normal().string();
    return choice;
  }
  // Lowered for the comparisons only; "Show.MP4" keeps its spelling as a file name.
  const std::string extension = Lower(requested.extension().string());
  if (extension.empty()) {
    // To a path, ".mp4" is a name with no extension.
    const std::string lower = Lower(file);
    choice.refused = quoted;
    if (IsEncoded(lower) || lower == ".y4m") {
      choice.refused += " has no name before its extension";
    } else {
      choice.refused.append(" has no extension; end it in ").append(kKnown);
    }
    return choice;
  }
  if (!IsEncoded(extension) && extension != ".y4m") {
    choice.refused =
        quoted + ": the recorder does not write " + extension + "; it writes " + kKnown;
    return choice;
  }
  choice.settings.path = requested;
  if (IsEncoded(extension) && ffmpeg_available) {
    // This format covers all three ffmpeg extensions; the path keeps its own, such as .mkv.
    choice.settings.format = RecordFormat::kMp4;
    return choice;
  }
  choice.settings.format = RecordFormat::kY4mWav;
  // Without ffmpeg, "talk.mkv" becomes "talk.y4m" and a notice is set. A name already ending in
  // .y4m, in any case, stays as typed.
  if (extension != ".y4m") {
    choice.settings.path.replace_extension(".y4m");
    choice.notice = "ffmpeg is not on PATH";
  }
  return choice;
}

RecordingChoice DefaultRecording(const std::string& stem, bool ffmpeg_available) {
  RecordingChoice choice;
  choice.settings.format = ffmpeg_available ? RecordFormat::kMp4 : RecordFormat::kY4mWav;
  // Appended rather than put in with replace_extension, so a dot in the stem survives: "a.b" gives
  // "a.b.mp4".
  choice.settings.path = stem + (ffmpeg_available ? ".mp4" : ".y4m");
  return choice;
}

}  // namespace host
