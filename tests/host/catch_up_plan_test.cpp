// Which programs a run catches up through before it shows one, and with which command lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catch_up.h"

namespace host_tests {
namespace {

// Runs written as "name arguments", the shown ones after a bar: "a f o | b f o".
std::string Describe(const host::CatchUpPlan& plan) {
  std::string text;
  for (std::size_t i = 0; i < plan.runs.size(); ++i) {
    if (i > 0) text += i == plan.first_shown ? " | " : ", ";
    if (i == 0 && plan.first_shown == 0) text += "| ";
    text += plan.runs[i].name + " " + plan.runs[i].arguments;
  }
  return text;
}

host::Catalog ThreePrograms() {
  host::Catalog catalog;
  catalog.Add("a", 2, nullptr);
  catalog.Add("b", 2, nullptr);
  catalog.Add("c", 3, nullptr);
  return catalog;
}

TEST(CatchUpPlan, AProgramAloneRunsAfterItsPredecessorsWithItsOwnCardLetters) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool cold;
    const char* plan;
  };
  const Case cases[] = {
      {"b", {"h", "i"}, false, "a h i | b h i"},
      {"c", {"f", "o", "1"}, false, "a f o, b f o | c f o 1"},
      {"a", {"f", "o"}, false, "| a f o"},  // the first program has nothing to catch up
      {"b", {"h", "i"}, true, "| b h i"},   // cold: a freshly booted PC
      {"b", {"d", "o"}, false, "| b d o"},  // 200h: no card, the program refuses it alone
      {"b", {"f"}, false, "| b f"},
      // A command line of the wrong length: the program refuses it at once, before any catch-up.
      {"c", {"f", "o"}, false, "| c f o"},
      {"b", {"f", "o", "x"}, false, "| b f o x"},
  };
  const host::Catalog catalog = ThreePrograms();
  for (const Case& c : cases) {
    EXPECT_EQ(Describe(host::ProgramAfterItsPredecessors(catalog, c.name, c.arguments, c.cold)),
              c.plan)
        << c.name << (c.cold ? " cold" : "");
  }
}

TEST(CatchUpPlan, TheShowFromAProgramKeepsTheWholePlanAndShowsFromThere) {
  const host::Catalog catalog = ThreePrograms();
  vpc::MachineConfig config;  // 220h, line 11
  const auto from_b = host::ShowFrom(catalog, config, true, "b");
  ASSERT_TRUE(from_b.has_value());
  EXPECT_EQ(Describe(*from_b), "a f o | b f o, c f o 1");
  EXPECT_EQ(Describe(*host::ShowFrom(catalog, config, false, "a")), "| a f o, b f o, c f o 0");
  EXPECT_FALSE(host::ShowFrom(catalog, config, false, "d").has_value());
  EXPECT_FALSE(host::ShowFrom(catalog, config, false, "").has_value());
}

}  // namespace
}  // namespace host_tests
