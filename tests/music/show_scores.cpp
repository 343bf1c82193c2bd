/*
 * Turns a named score file into a module, or into .mod bytes, for other tests to use.
 */
#include "show_scores.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tools/composer/score.h"
#include "tools/composer/score_builder.h"

namespace music_testing {

// EXPECT rather than ASSERT, since ASSERT cannot return from a function with a result. After a
// failure the remaining steps still run and the caller gets the module as it stands.
modfile::Module ComposeShowModule(const std::string& name) {
  std::ifstream in(std::string(MUSIC_SCORE_DIR) + "/" + name + ".score");
  EXPECT_TRUE(in) << "no score for " << name;
  std::stringstream text;
  text << in.rdbuf();
  composer::Score score;
  modfile::Module module;
  std::string error;
  EXPECT_TRUE(composer::ParseScore(text.str(), &score, &error)) << name << ": " << error;
  EXPECT_TRUE(composer::BuildModule(score, &module, &error)) << name << ": " << error;
  return module;
}

std::vector<std::uint8_t> ComposeShowModuleBytes(const std::string& name) {
  std::string error;
  std::vector<std::uint8_t> bytes = modfile::WriteModule(ComposeShowModule(name), &error);
  EXPECT_FALSE(bytes.empty()) << name << ": " << error;
  return bytes;
}

}  // namespace music_testing
