#include "host/programs/show_catalog.h"

#include <string_view>

#ifdef SHOW_HAS_OPENING
#include "parts/opening/opening_program.h"
#endif
#ifdef SHOW_HAS_ROTOZOOM
#include "parts/rotozoom/rotozoom_program.h"
#endif
#ifdef SHOW_HAS_TUNNEL
#include "parts/tunnel/tunnel_program.h"
#endif
#ifdef SHOW_HAS_GREETINGS
#include "parts/greetings/greetings_program.h"
#endif
#ifdef SHOW_HAS_LANDSCAPE
#include "parts/landscape/landscape_program.h"
#endif
#ifdef SHOW_HAS_CREDITS
#include "parts/credits/credits_program.h"
#endif

namespace host {

namespace {
vpc::Nanos LengthOf(std::string_view name) {
  struct Length {
    const char* name;
    int seconds;
  };
  constexpr Length kLengths[] = {{"opening", 54},    {"rotozoom", 236},  {"tunnel", 54},
                                 {"greetings", 165}, {"landscape", 150}, {"credits", 201}};
  for (const Length& length : kLengths) {
    if (name == length.name) return length.seconds * vpc::kSecond;
  }
  return 0;
}
}  // namespace

Catalog ShowCatalog() {
  Catalog catalog;
  // Every program takes the card's two letters; the last one also takes the end-scroller switch.
  // The lengths are the programs' run times in the show, rounded up to the second (the credits
  // with their end scroller); the whole-show test holds them to that.
  const auto add = [&catalog](const char* name, int arguments, ProgramFactory factory) {
    catalog.Add(name, arguments, std::move(factory), LengthOf(name));
  };
#ifdef SHOW_HAS_OPENING
  add("opening", 2, [](vpc::Cpu& cpu) { return MakeOpeningProgram(cpu); });
#else
  add("opening", 2, nullptr);
#endif
#ifdef SHOW_HAS_ROTOZOOM
  add("rotozoom", 2, [](vpc::Cpu& cpu) { return MakeRotozoomProgram(cpu); });
#else
  add("rotozoom", 2, nullptr);
#endif
#ifdef SHOW_HAS_TUNNEL
  add("tunnel", 2, [](vpc::Cpu& cpu) { return MakeTunnelProgram(cpu); });
#else
  add("tunnel", 2, nullptr);
#endif
#ifdef SHOW_HAS_GREETINGS
  add("greetings", 2, [](vpc::Cpu& cpu) { return MakeGreetingsProgram(cpu); });
#else
  add("greetings", 2, nullptr);
#endif
#ifdef SHOW_HAS_LANDSCAPE
  add("landscape", 2, [](vpc::Cpu& cpu) { return MakeLandscapeProgram(cpu); });
#else
  add("landscape", 2, nullptr);
#endif
#ifdef SHOW_HAS_CREDITS
  add("credits", 3, [](vpc::Cpu& cpu) { return MakeCreditsProgram(cpu); });
#else
  add("credits", 3, nullptr);
#endif
  return catalog;
}

}  // namespace host
