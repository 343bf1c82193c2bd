// One frame to several sinks (the window or recorder, the screenshots, the progress line).
#pragma once

#include <vector>

#include "platform/sinks.h"

namespace host {

class FanOutDisplay : public vpc::DisplaySink {
 public:
  void Add(vpc::DisplaySink* sink) { sinks_.push_back(sink); }
  bool WantsPixels() const override {
    for (const vpc::DisplaySink* sink : sinks_) {
      if (sink->WantsPixels()) return true;
    }
    return false;
  }
  void Present(const vpc::VideoFrame& frame) override {
    for (vpc::DisplaySink* sink : sinks_) sink->Present(frame);
  }

 private:
  std::vector<vpc::DisplaySink*> sinks_;
};

}  // namespace host
