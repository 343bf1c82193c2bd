// A recording runs unpaced and nobody closes it: a show that never ends (its music never starts)
// stops a quarter past the shown programs' own length unless --seconds says otherwise.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/session.h"
#include "support/temp_folder.h"
#include "test_programs.h"

namespace host_tests {
namespace {

// Runs a two-program show through the host's command entry point with recording on, then judges
// the limit by exit status, captured stderr and the length of the recorded sound. Both programs
// declare this length, so the show's own length is 200 ms.
constexpr vpc::Nanos kLength = 100 * vpc::kMillisecond;

host::Catalog ASecondProgramThatNeverEnds() {
  host::Catalog catalog;
  catalog.Add("first", 2, Factory([](vpc::Cpu& cpu) {
                SetMode13(cpu);
                WaitRetrace(cpu);
              }),
              kLength);
  catalog.Add("second", 2, Factory([](vpc::Cpu& cpu) {
                // Never returns, so only a time limit can end the show.
                for (;;) WaitRetrace(cpu);
              }),
              kLength);
  return catalog;
}

struct Recorded {
  int status;
  std::string errors;
  double recorded_seconds;
};

Recorded Record(const testing_support::TempFolder& folder, std::vector<std::string> words) {
  words.insert(words.begin(),
               {"show", "--data", SHOW_DATA_FOLDER, "--record", (folder / "run.y4m").string()});
  std::vector<char*> argv;
  // These pointers reach into the strings of `words`, which must not be changed or resized until
  // HostMain returns.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Recorded run;
  testing::internal::CaptureStderr();
  run.status = host::HostMain(host::Command::kShow, "show", static_cast<int>(words.size()),
                              argv.data(), ASecondProgramThatNeverEnds());
  run.errors = testing::internal::GetCapturedStderr();
  // Past the 44-byte WAV header, a stereo 16-bit sample pair takes 4 bytes, at 44100 pairs a
  // second: 44144 bytes give 0.25 s.
  run.recorded_seconds =
      static_cast<double>(std::filesystem::file_size(folder / "run.wav") - 44) / 4 / 44100;
  return run;
}

TEST(RecordingLimit, AShowThatNeverEndsStopsAQuarterPastItsLength) {
  const testing_support::TempFolder folder("recording_limit");
  const Recorded run = Record(folder, {});
  EXPECT_EQ(run.status, host::kExitRanPastItsLength) << run.errors;
  // 200 ms and a quarter more is 250 ms, or 2.5 lengths; the message below shows it rounded to
  // 0:00.3.
  EXPECT_NEAR(run.recorded_seconds, 2.5 * kLength / vpc::kSecond, 0.001);
  EXPECT_NE(run.errors.find("show: exit status 5: the show ran past 0:00.3, its own length "
                            "(0:00.2) and a quarter more, without ending"),
            std::string::npos)
      << run.errors;
}

TEST(RecordingLimit, SecondsSetALimitOfTheirOwn) {
  const testing_support::TempFolder folder("recording_limit");
  // Half a second lies beyond the default 0.25 s, so this also shows that the option can lengthen
  // the limit.
  const Recorded run = Record(folder, {"--seconds", "0.5"});
  EXPECT_EQ(run.status, host::kExitOk) << run.errors;
  EXPECT_NEAR(run.recorded_seconds, 0.5, 0.001);
  EXPECT_EQ(run.errors.find("exit status"), std::string::npos) << run.errors;
}

}  // namespace
}  // namespace host_tests
