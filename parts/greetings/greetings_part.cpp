#include "parts/greetings/greetings_part.h"

namespace greetings {

GreetingsProgram::GreetingsProgram(vpc::Cpu& cpu)
    : cpu_(cpu),
      screen_(cpu),
      player_(cpu, player::PlayerBuild{.offset_without_note = false}),
      frame_(cpu, screen_, player_, frame::PartProgram::kGreetings),
      scroller_(cpu),
      vectors_(cpu, screen_, player_, frame_, palette_, [this](Scene s) { EnterScene(s); }) {}

void GreetingsProgram::EnterScene(Scene scene) {
  scene_ = scene;
  if (observer_) observer_(scene);
}

void GreetingsProgram::RunGreetingsProgram() {
  EnterScene(Scene::kStartUp);
  frame_.StartUp();
  // The music starts before any block is taken: the effects take theirs as they come.
  frame_.StartMusic();
  RunGreetingsPart();
  RunPlasmaPart();
  RunVectorsPart();
  // The cube stopped the player already; this second stop finds it stopped.
  frame_.StopMusic();
  EnterScene(Scene::kDone);
}

}  // namespace greetings
