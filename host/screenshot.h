// Screenshots at chosen virtual times: a display sink that writes the first frame presented at or
// after each requested time as a PNG, and passes every frame on to the sink it wraps (if any). A
// shot that cannot be written is told as it happens, with its file and the reason.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "host/new_files.h"
#include "platform/sinks.h"
#include "platform/time.h"

namespace host {

class ScreenshotSink : public vpc::DisplaySink {
 public:
  // Files are named <prefix>-<time in ms>ms.png after the requested time, in `folder` (created if
  // missing); a name already taken moves on to the next free number unless `existing` says
  // otherwise.
  ScreenshotSink(std::filesystem::path folder, std::vector<vpc::Nanos> times,
                 std::string prefix = "shot", vpc::DisplaySink* inner = nullptr,
                 Existing existing = Existing::kNextFreeName);

  // The machine asks once, when the sink is attached: pixels are made while shots are pending.
  bool WantsPixels() const override;
  void Present(const vpc::VideoFrame& frame) override;

  const std::vector<std::filesystem::path>& written() const { return written_; }
  std::size_t failures() const { return failures_; }
  // Where a shot that failed is told as it fails, in a line of its own.
  void OnFailure(std::function<void(const std::string&)> tell) { tell_ = std::move(tell); }

 private:
  void Fail(const std::string& what);

  std::filesystem::path folder_;
  std::vector<vpc::Nanos> times_;  // ascending, still to take
  std::size_t next_ = 0;
  std::string prefix_;
  vpc::DisplaySink* inner_;
  Existing existing_;
  std::vector<std::filesystem::path> written_;
  std::size_t failures_ = 0;
  std::function<void(const std::string&)> tell_;
};

}  // namespace host
