/*
 * Translates USB HID key usages into the codes a PC keyboard sends when a key goes down. A
 * constant table pairs the two numberings, and a lookup walks it from the front until the usage
 * matches. Every code in the table is below 80h, which leaves the top bit free to mark a release.
 */
#include "host/scan_codes.h"

#include <utility>

namespace host {

namespace {
// USB HID usage page 7 to set-1 make codes.
constexpr std::pair<int, std::uint8_t> kCodes[] = {
    {4, 0x1E},   {5, 0x30},   {6, 0x2E},   {7, 0x20},  {8, 0x12},   {9, 0x21},   {10, 0x22},
    {11, 0x23},  {12, 0x17},  {13, 0x24},  {14, 0x25}, {15, 0x26},  {16, 0x32},  {17, 0x31},
    {18, 0x18},  {19, 0x19},  {20, 0x10},  {21, 0x13}, {22, 0x1F},  {23, 0x14},  {24, 0x16},
    {25, 0x2F},  {26, 0x11},  {27, 0x2D},  {28, 0x15}, {29, 0x2C},  // A-Z
    {30, 0x02},  {31, 0x03},  {32, 0x04},  {33, 0x05}, {34, 0x06},  {35, 0x07},  {36, 0x08},
    {37, 0x09},  {38, 0x0A},  {39, 0x0B},                           // 1-0
    {40, 0x1C},  {41, 0x01},  {42, 0x0E},  {43, 0x0F}, {44, 0x39},  // Enter Esc Bksp Tab Space
    {45, 0x0C},  {46, 0x0D},  {47, 0x1A},  {48, 0x1B}, {49, 0x2B},  {51, 0x27},  {52, 0x28},
    {53, 0x29},  {54, 0x33},  {55, 0x34},  {56, 0x35}, {57, 0x3A},  // punctuation, Caps Lock
    {58, 0x3B},  {59, 0x3C},  {60, 0x3D},  {61, 0x3E}, {62, 0x3F},  {63, 0x40},  {64, 0x41},
    {65, 0x42},  {66, 0x43},  {67, 0x44},  {68, 0x57}, {69, 0x58},               // F1-F12
    {71, 0x46},                                                                  // Scroll Lock
    {73, 0x52},  {74, 0x47},  {75, 0x49},  {76, 0x53}, {77, 0x4F},  {78, 0x51},  // Ins Home PgUp
                                                                                 // ...
    {79, 0x4D},  {80, 0x4B},  {81, 0x50},  {82, 0x48},                           // arrows
    {83, 0x45},  {85, 0x37},  {86, 0x4A},  {87, 0x4E}, {88, 0x1C},               // keypad
    {89, 0x4F},  {90, 0x50},  {91, 0x51},  {92, 0x4B}, {93, 0x4C},  {94, 0x4D},  {95, 0x47},
    {96, 0x48},  {97, 0x49},  {98, 0x52},  {99, 0x53}, {224, 0x1D}, {225, 0x2A}, {226, 0x38},
    {228, 0x1D}, {229, 0x36}, {230, 0x38},  // modifiers
};
}  // namespace

// Several usages may share one code, so the mapping cannot be reversed: 40 and 88 both give 1Ch,
// and 79 and 94 both give 4Dh.
std::optional<std::uint8_t> MakeCode(int usb_usage) {
  for (const auto& [usage, code] : kCodes) {
    if (usage == usb_usage) return code;
  }
  // Gaps in the table end up here, usage 84 for one, so a caller must be ready for an empty
  // answer.
  return std::nullopt;
}

}  // namespace host
