// The PC keyboard's scan code set 1, which the keyboard controller hands the programs on port
// 60h: a make code when a key goes down, the same code plus 80h when it comes up.
#pragma once

#include <cstdint>
#include <optional>

namespace host {

// The make code of a key named by its USB HID usage (what SDL calls a scancode), or nothing for a
// key the PC's 83-key layout does not have. Keys the 101-key board sends with an E0h prefix
// (arrows, the second Enter and Ctrl) answer with the code they share with the keypad.
std::optional<std::uint8_t> MakeCode(int usb_usage);

inline constexpr std::uint8_t kReleaseBit = 0x80;

}  // namespace host
