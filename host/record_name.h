// What a --record FILE asks for, read from the name as the user gave it. The name is used as it
// is or refused; the one change made to it (an MP4 asked for where no ffmpeg is) is said.
#pragma once

#include <filesystem>
#include <string>

#include "host/recorder.h"

namespace host {

struct RecordingChoice {
  RecorderSettings settings;  // when `refused` is empty
  std::string refused;        // why the name cannot be recorded to
  std::string notice;         // how the files written differ from the name given, if they do
};

// .mp4, .mkv and .mov (in any case) go through ffmpeg when it is there, else to a Y4M of the same
// stem; .y4m is a Y4M. A Y4M has a WAV of its stem beside it. A folder, a name with no file part,
// no extension or another extension is refused.
RecordingChoice ChooseRecording(const std::filesystem::path& requested, bool ffmpeg_available);

// The run's own name for a recording nobody asked a name for: STEM.mp4 through ffmpeg, else
// STEM.y4m. Whatever stands under that name, a file or a folder, the recorder moves on to the
// first free number.
RecordingChoice DefaultRecording(const std::string& stem, bool ffmpeg_available);

}  // namespace host
