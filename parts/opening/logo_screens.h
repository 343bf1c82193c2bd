// The logo and end-picture screens: the switch from chained mode 13h to unchained addressing,
// and one video-memory layout that holds the logo, the typed logo text and the end picture at
// once, so that the scenes only move the display start and change the palette.
//
// Per plane: offsets 0..31999 the logo picture with every row on two scan lines (the band on scan
// lines 108..219); 19200..39199 the logo text; 48000..63999 the end picture, one scan line a row,
// shown with CRTC 09h = 41h (every line twice) at the end.
#pragma once

#include <array>
#include <cstdint>

#include "assets/opening/opening_assets.h"
#include "parts/frame/random_numbers.h"
#include "platform/cpu.h"
#include "screen/palette_buffer.h"
#include "screen/screen_library.h"

namespace opening {

inline constexpr std::uint16_t kLogoHiddenStart = 17600;  // scan line 220, below the band
inline constexpr std::uint16_t kEndPictureStart = 48000;  // BB80h
inline constexpr int kEndRowsDrawnLate = 70;              // rows the scrolled view passes over

class LogoScreens {
 public:
  LogoScreens(vpc::Cpu& cpu, screen::ScreenLibrary& screen, screen::PaletteBuffer& palette,
              frame::RandomNumbers& random)
      : cpu_(cpu), screen_(screen), palette_(palette), random_(random) {}

  // Chain 4 and both odd/even modes off, byte addressing, all four planes cleared.
  void SetUnchainedMode();

  // 400 distinct lines from start 17600 (waits for the retrace that takes it up), the logo
  // palette in the DAC, the end picture's colour
  // groups scattered, the logo and end-picture rows 70..199 into place; leaves PaletteBuffer =
  // logo palette XOR 63 and the sequencer index at 02h (the map mask).
  void SetupLogoScroller();

  // The end screen: PaletteBuffer := end palette XOR 63, end-picture rows 0..69 into place,
  // 200 doubled lines from 48000.
  void ShowEndPicture();

  // Each pixel of the end picture moved to one of eight copies of its 32-colour set, never 0.
  void ScatterEndPictureGroups();

  const std::array<std::uint8_t, kPicturePixels>& end_pixels() const { return end_pixels_; }

 private:
  void DrawEndPictureRows(int first, int last);

  vpc::Cpu& cpu_;
  screen::ScreenLibrary& screen_;
  screen::PaletteBuffer& palette_;
  frame::RandomNumbers& random_;
  // The program's own copy of the end picture, changed in place.
  std::array<std::uint8_t, kPicturePixels> end_pixels_{};
  bool end_pixels_loaded_ = false;
};

}  // namespace opening
