#include "parts/opening/opening_part.h"

#include "parts/frame/vga_registers.h"
#include "parts/opening/dot_palette.h"

namespace opening {

namespace {
constexpr std::uint16_t kDotTableParagraphs = 192;
constexpr std::uint8_t kMode13 = 0x13;
constexpr int kPauseRetraces = 64;
constexpr int kDotFadeLevels = 128;
constexpr int kFlashLevels = 32;
constexpr int kSlideSteps = 64;
// Entries the dot fades write: the dot colours, then the text colours.
constexpr int kDotColoursFirst = 230;
constexpr int kDotColoursCount = 26;
constexpr int kTextColoursFirst = 1;
constexpr int kTextColoursCount = 31;
// Music points: the logo slides in at position 3 row 16, the end picture comes at position 5
// row 16, and the program ends at the next row 28.
constexpr std::uint16_t kLogoPosition = 3;
constexpr std::uint16_t kLogoRow = 16;
constexpr std::uint16_t kEndPosition = 5;
constexpr std::uint16_t kEndRow = 16;
constexpr std::uint16_t kStopRow = 28;
}  // namespace

OpeningProgram::OpeningProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = true}),
      frame_(cpu, screen_, player_, frame::PartProgram::kOpening),
      dots_(cpu, screen_, tables_),
      writers_(cpu),
      screens_(cpu, screen_, palette_, random_) {}

void OpeningProgram::EnterScene(Scene scene) {
  scene_ = scene;
  if (observer_) observer_(scene);
}

void OpeningProgram::RunDotObjectPart() {
  StartUp();
  DotsFadeIn();
  DotsWithNotice();
  DotsFadeOut();
  SwitchToLogoScreen();
  WaitForLogo();
  SlideLogoIn();
  FlashLogoIn();
  TypeLogoText();
  FlashEndPictureIn();
  ShutDown();
}

void OpeningProgram::InitDotObjectPart() {
  dots_.BuildDotTables(dot_tables_);
  writers_.Init();
  SetUpDotPalette(cpu_, screen_, palette_, LogoPicturePalette());
  cpu_.Fill(frame::kVideoSegment, 0, 0, 64000);
}

void OpeningProgram::StartUp() {
  EnterScene(Scene::kStartUp);
  frame_.StartUp();
  dot_tables_ = frame_.RequireBlock(player_.DosAlloc(kDotTableParagraphs));
  BuildSineTables(tables_);
  screen_.SetVideoMode(kMode13);
  InitDotObjectPart();
  frame_.StartMusic();
  writers_.Begin(Text::kNotice, GlyphWriters::kNoticeDelay);
  for (int i = 0; i < kPauseRetraces; ++i) screen_.WaitRetrace();
  screen_.InstallTimer(70);
}

void OpeningProgram::DotsFadeIn() {
  EnterScene(Scene::kDotsFadeIn);
  // The retrace wait is inside RenderDotObject; a frame without a new tick draws the dots again
  // where they were and leaves the level alone.
  int level = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      dots_.StepDotAngles();
      if (level < kDotFadeLevels) ++level;
    }
    dots_.RenderDotObject(dot_tables_);
    WriteDotFade(cpu_, palette_, kDotColoursFirst, kDotColoursCount, level);
  } while (level != kDotFadeLevels);
}

void OpeningProgram::DotsWithNotice() {
  EnterScene(Scene::kNotice);
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      dots_.StepDotAngles();
      writers_.StepGlyphWriter();
    }
    dots_.RenderDotObject(dot_tables_);
  } while (writers_.state().line != GlyphWriters::kNoticeLines);
}

void OpeningProgram::DotsFadeOut() {
  EnterScene(Scene::kDotsFadeOut);
  PrepareDotFadeOut(palette_);
  int level = kDotFadeLevels;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      if (level > 0) --level;
      dots_.StepDotAngles();
    }
    dots_.RenderDotObject(dot_tables_);
    // Colour 0 is never written: the screen ends in the background everywhere.
    WriteDotFade(cpu_, palette_, kDotColoursFirst, kDotColoursCount, level);
    WriteDotFade(cpu_, palette_, kTextColoursFirst, kTextColoursCount, level);
  } while (level != 0);
}

void OpeningProgram::SwitchToLogoScreen() {
  EnterScene(Scene::kLogoSwitch);
  for (int i = 0; i < kPauseRetraces; ++i) screen_.WaitRetrace();
  cpu_.Out8(frame::kDacWriteIndex, 0);
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) cpu_.Out8(frame::kDacData, palette_[0][c]);
  }
  screens_.SetUnchainedMode();
  screen_.SetTimerRate(60);
  screens_.SetupLogoScroller();
}

void OpeningProgram::WaitForLogo() {
  EnterScene(Scene::kMusicWait);
  // A tight poll without retrace waits: the slide starts on the first frame of the row.
  cpu_.SpinUntil([&] {
    return player_.PlayerGetPosition() == kLogoPosition && player_.PlayerGetRow() == kLogoRow;
  });
  writers_.Begin(Text::kLogoText, GlyphWriters::kLogoTextDelay);
  scroll_counter_ = 0;
}

void OpeningProgram::SlideLogoIn() {
  EnterScene(Scene::kLogoSlide);
  // A quarter sine from scan line 254 to 0: the band comes down from above and settles on scan
  // lines 108..219.
  for (int i = 0; i < kSlideSteps; ++i) {
    frame::SetDisplayStart(cpu_,
                           static_cast<std::uint16_t>((127 - tables_.sine_table_256[i]) * 160));
    screen_.WaitRetrace();
  }
}

void OpeningProgram::FlashLogoIn() {
  EnterScene(Scene::kLogoFlash);
  for (int level = 0; level <= kFlashLevels; ++level) {
    WriteWhiteFlash(cpu_, palette_, level);
    screen_.WaitRetrace();
  }
}

void OpeningProgram::TypeLogoText() {
  EnterScene(Scene::kLogoText);
  screen_.SetTickCount(1);
  // At 60 ticks a second the view moves down a scan line every 8 ticks, and the typed lines rise
  // into view from below. Music that comes early ends the scene with glyphs unwritten.
  while (true) {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      if (writers_.state().line < GlyphWriters::kLogoTextLines) writers_.StepPlanarGlyphWriter();
      ++scroll_counter_;
    }
    screen_.WaitRetrace();
    frame::SetDisplayStart(cpu_, static_cast<std::uint16_t>((scroll_counter_ >> 3) * 80));
    if (player_.PlayerGetPosition() == kEndPosition && player_.PlayerGetRow() == kEndRow) break;
  }
}

void OpeningProgram::FlashEndPictureIn() {
  EnterScene(Scene::kEndPicture);
  screens_.ShowEndPicture();
  screen_.SetTickCount(1);
  // The first frame already shows level 1: level 0 is never written.
  int level = 0;
  do {
    for (std::uint16_t n = screen_.TakeTicks(); n > 0; --n) {
      if (level < kFlashLevels) ++level;
    }
    WriteWhiteFlash(cpu_, palette_, level);
    screen_.WaitRetrace();
  } while (level != kFlashLevels);
}

void OpeningProgram::ShutDown() {
  EnterScene(Scene::kEndWait);
  screen_.RemoveTimer();
  cpu_.SpinUntil([&] { return player_.PlayerGetRow() == kStopRow; });
  frame_.StopMusic();
  EnterScene(Scene::kDone);
  // The screen keeps the end picture in its full palette for the next program.
  frame_.Exit(0);
}

}  // namespace opening
