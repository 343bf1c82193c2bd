#include "parts/rotozoom/rotozoom_part.h"

#include "parts/rotozoom/effects.h"
#include "parts/rotozoom/textures.h"

namespace rotozoom {

RotozoomProgram::RotozoomProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = true}),
      frame_(cpu, screen_, player_, frame::PartProgram::kRotozoom),
      context_{cpu, screen_, player_, tables_, palette_} {}

void RotozoomProgram::EnterEffect(Effect effect) {
  effect_ = effect;
  if (observer_) observer_(effect);
}

void RotozoomProgram::RunRotozoomPart() {
  EnterEffect(Effect::kStartUp);
  frame_.StartUp();
  // The music starts before any table or block: an out-of-memory exit from here on stops it.
  frame_.StartMusic();
  BuildRotozoomTables(tables_);
  PrepareRotozoomTextures(context_, frame_);
  EnterEffect(Effect::kTitle);
  RunTitleTransition(context_);
  screen_.SetTimerRate(70);
  EnterEffect(Effect::kPatternRotozoom);
  RunPatternRotozoom(context_);
  EnterEffect(Effect::kPlasma);
  RunRotozoomPlasma(context_);
  EnterEffect(Effect::kGridPicture);
  RunPaletteScrollPicture(context_);
  EnterEffect(Effect::kStripeRotozoom);
  RunStripeRotozoom(context_);
  EnterEffect(Effect::kClosingPicture);
  RunClosingPicture(context_);
  screen_.RemoveTimer();
  frame_.StopMusic();
  EnterEffect(Effect::kDone);
  // The closing picture and its palette stay on screen for the next program.
  frame_.Exit(0);
}

}  // namespace rotozoom
