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

}  // namespace
}  // namespace host_tests
