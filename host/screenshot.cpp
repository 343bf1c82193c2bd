/*
 * Walks an ascending list of shot times with an index that only moves forward. Each frame uses up
 * the times it has reached, and a used-up time ends either in the list of written files or in the
 * failure count, so a failed shot is not tried again on a later frame.
 */
#include "host/screenshot.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <system_error>
#include <utility>

#include "host/png.h"

namespace host {

ScreenshotSink::ScreenshotSink(std::filesystem::path folder, std::vector<vpc::Nanos> times,
                               std::string prefix, vpc::DisplaySink* inner, Existing existing)
    : folder_(std::move(folder)),
      times_(std::move(times)),
      prefix_(std::move(prefix)),
      inner_(inner),
      existing_(existing) {
  // Present looks only at the time under next_, so an early time behind a later one would be held
  // up by it.
  std::sort(times_.begin(), times_.end());
}

bool ScreenshotSink::WantsPixels() const {
  return next_ < times_.size() || (inner_ != nullptr && inner_->WantsPixels());
}

void ScreenshotSink::Fail(const std::string& what) {
  ++failures_;
  if (tell_) tell_(what);
}

void ScreenshotSink::Present(const vpc::VideoFrame& frame) {
  // One frame can serve several times: if frames come at 95 ms and 120 ms, shots asked for at 100
  // and 110 ms both show the second.
  while (next_ < times_.size() && times_[next_] <= frame.time) {
    const vpc::Nanos at = times_[next_++];
    char name[96];
    std::snprintf(name, sizeof name, "%s-%06" PRId64 "ms.png", prefix_.c_str(),
                  at / vpc::kMillisecond);
    const std::filesystem::path wanted = folder_ / name;
    std::error_code ignored;  // a folder that cannot be made fails the file's creation below
    std::filesystem::create_directories(folder_, ignored);
    // WritePng gets a bare pointer and the dimensions, so the pixel count must match them before
    // it reads.
    if (frame.pixels.size() != static_cast<std::size_t>(frame.width) * frame.height) {
      Fail("screenshot " + wanted.string() + " not taken: the frame came without its pixels");
      continue;
    }
    NewFiles file = CreateNewFiles({wanted}, existing_);
    if (file.files.empty()) {
      Fail("screenshot not taken: " + file.error);
      continue;
    }
    std::string why;
    if (WritePng(std::move(file.files[0]), frame.width, frame.height, frame.pixels.data(), &why)) {
      written_.push_back(file.paths[0]);
    } else {
      RemoveFiles(file.paths);
      Fail("screenshot " + file.paths[0].string() + " not written (" + why + "); removed");
    }
  }
  if (inner_ != nullptr) inner_->Present(frame);
}

}  // namespace host
