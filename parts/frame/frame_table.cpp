/*
 * Holds one constant row of settings per part program and hands out references to the rows, which
 * stay valid for the whole run.
 */
#include "parts/frame/frame_table.h"

#include "player/data_file_layout.h"

namespace frame {

namespace {
constexpr auto& kOffsets = datafile::kModuleOffsets;

// Rows must follow the order of PartProgram, because FrameOf uses the enumerator as index:
// kCredits is 5 and selects the sixth row, with kOffsets[5].
constexpr std::array<ProgramFrame, kPartProgramCount> kFrames = {{
    {"opening", 2, kOffsets[0], 48, false, "Not enough memory!", false, 0},
    {"rotozoom", 2, kOffsets[1], 44, true, "Not enough memory, damned!", false, 0},
    {"tunnel", 2, kOffsets[2], 48, true, "Out of Memory!", false, 0},
    {"greetings", 2, kOffsets[3], 48, true, "...and then did they run out of memory.", false, 0},
    {"landscape", 2, kOffsets[4], 48, false, "Not enough MEMORY!!!", true, 255},
    {"credits", 3, kOffsets[5], 48, false, "Not Enough MEMORY!!!", false, 0},
}};
}  // namespace

const std::array<ProgramFrame, kPartProgramCount>& FrameTable() { return kFrames; }

const ProgramFrame& FrameOf(PartProgram program) { return kFrames[static_cast<int>(program)]; }

}  // namespace frame
