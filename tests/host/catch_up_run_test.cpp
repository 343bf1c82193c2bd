// A run that catches up through small programs before it shows one: the catch-up is neither
// heard on the console nor seen, and the frame under way at the hand-over reaches the viewer
// whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/catch_up.h"
#include "host/null_sink.h"
#include "platform/machine.h"
#include "test_programs.h"

namespace host_tests {
namespace {

struct SeenFrame {
  vpc::Nanos time;
  bool whole;  // has a pixel for every dot
};

class FrameLog : public vpc::DisplaySink {
 public:
  void Present(const vpc::VideoFrame& frame) override {
    frames.push_back(SeenFrame{
        frame.time, frame.pixels.size() == static_cast<std::size_t>(frame.width) * frame.height});
  }
  std::vector<SeenFrame> frames;
};

TEST(CatchUpRun, TheCatchUpIsUnheardAndTheFrameUnderWayAtTheHandOverIsWhole) {
  host::Catalog catalog;
  catalog.Add("before", 2, Factory([](vpc::Cpu& cpu) {
                SetMode13(cpu);
                WaitRetrace(cpu);
                Print(cpu, "before ran\r\n");
                // Into the picture before touching the DAC, so that the frame is begun unseen.
                while (cpu.In8(0x3DA) & 0x08) {
                }
                for (int i = 0; i < 3000; ++i) cpu.In8(0x61);
                SetDacEntry(cpu, 1, 63, 0, 0);
              }));
  catalog.Add("shown", 2, Factory([](vpc::Cpu& cpu) {
                Print(cpu, "shown ran\r\n");
                WaitRetrace(cpu);
                WaitRetrace(cpu);
              }));
  vpc::Machine machine;
  FrameLog seen;
  host::NullDisplay unseen;
  host::NullAudio audio;
  std::string console;
  host::Viewer viewer;
  viewer.display = &seen;
  viewer.unseen = &unseen;
  viewer.audio = &audio;
  viewer.console = [&console](std::string_view text) { console += text; };
  host::CatchUpRun run(machine, catalog, viewer);
  const host::StarterReport report =
      run.Run(host::ProgramAfterItsPredecessors(catalog, "shown", {"f", "o"}, false));

  ASSERT_FALSE(report.stopped) << report.stop_reason;
  EXPECT_EQ(console, "shown ran\r\n");
  EXPECT_GT(unseen.frames(), 0u);
  ASSERT_EQ(seen.frames.size(), 2u);
  EXPECT_GT(seen.frames[0].time, 0);
  EXPECT_TRUE(seen.frames[0].whole);
  EXPECT_TRUE(seen.frames[1].whole);
}

// A program run unseen that fails or does not end ends the run there: the programs after it would
// start from a screen and a card it never set up.
TEST(CatchUpRun, AProgramRunUnseenThatFailsOrDoesNotEndEndsTheRunBeforeTheShownOne) {
  constexpr vpc::Nanos kLimit = 3 * vpc::kSecond;
  struct Case {
    const char* name;
    TestProgram::Body before;
    const char* why;  // what the failure says, or "" for none
    bool timed_out;
  };
  const Case cases[] = {
      {"waits for ever",
       [](vpc::Cpu& cpu) {
         SetMode13(cpu);
         for (;;) WaitRetrace(cpu);
       },
       "has not ended after 0:03 of the PC's time", true},
      {"refuses its data",
       [](vpc::Cpu& cpu) {
         Print(cpu, "No data here.\r\n");
         Exit(cpu, 1);
       },
       "ended with exit code 1 (it said \"No data here.\")", false},
      {"calls what DOS does not have",
       [](vpc::Cpu& cpu) {
         vpc::Registers regs;
         regs.set_ah(0x5B);  // create a new file
         cpu.Int(0x21, regs);
       },
       "logged faults of the PC", false},
      {"ends well", [](vpc::Cpu& cpu) { WaitRetrace(cpu); }, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::Catalog catalog;
    catalog.Add("before", 2, Factory(c.before));
    bool shown_ran = false;
    catalog.Add("shown", 2, Factory([&shown_ran](vpc::Cpu&) { shown_ran = true; }));
    vpc::Machine machine;
    host::NullDisplay seen;
    host::NullAudio audio;
    host::Viewer viewer;
    viewer.display = &seen;
    viewer.audio = &audio;
    host::CatchUpRun run(machine, catalog, viewer);
    run.LimitEachUnseenProgram(kLimit);
    run.Run(host::ProgramAfterItsPredecessors(catalog, "shown", {"f", "o"}, false));

    EXPECT_EQ(shown_ran, *c.why == '\0');
    if (*c.why == '\0') {
      EXPECT_FALSE(run.failure().has_value());
      continue;
    }
    ASSERT_TRUE(run.failure().has_value());
    EXPECT_EQ(run.failure()->program, "before");
    EXPECT_EQ(run.failure()->why, c.why);
    EXPECT_EQ(run.failure()->timed_out, c.timed_out);
    if (c.timed_out) {
      EXPECT_EQ(machine.Now(), kLimit);
    }
    EXPECT_EQ(seen.frames(), 0u);
  }
}

TEST(CatchUpRun, TheLimitsComeFromTheProgramsLengths) {
  host::Catalog catalog;
  catalog.Add("a", 2, nullptr, 10 * vpc::kSecond);
  catalog.Add("b", 2, nullptr, 30 * vpc::kSecond);
  catalog.Add("c", 3, nullptr, 20 * vpc::kSecond);
  EXPECT_EQ(host::UnseenProgramLimit(catalog),
            host::kUnseenLimitInLongestPrograms * 30 * vpc::kSecond);
  EXPECT_EQ(host::ShownLength(catalog,
                              host::ProgramAfterItsPredecessors(catalog, "b", {"f", "o"}, false)),
            30 * vpc::kSecond);
  vpc::MachineConfig config;
  EXPECT_EQ(host::ShownLength(catalog, *host::ShowFrom(catalog, config, false, "b")),
            50 * vpc::kSecond);
  catalog.Add("d", 2, nullptr);  // a length not known: no limit
  EXPECT_EQ(host::ShownLength(catalog, *host::ShowFrom(catalog, config, false, "b")), vpc::kNever);
  EXPECT_EQ(host::UnseenProgramLimit(host::Catalog()), vpc::kNever);
}

}  // namespace
}  // namespace host_tests
