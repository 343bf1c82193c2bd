// A YUV4MPEG2 file: a one-line header, then per frame a "FRAME" line and three full planes
// (4:4:4, so no colour is lost to subsampling). Readable by every video tool without a codec.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "host/new_files.h"
#include "host/tracks.h"

namespace host {

class Y4mFile : public VideoTrack {
 public:
  // Writes into `file`, a new file open for writing; `rate_num / rate_den` frames a second; the
  // pixel aspect makes the picture 4:3 on screen.
  Y4mFile(FileHandle file, int width, int height, std::uint64_t rate_num, std::uint64_t rate_den);
  ~Y4mFile() override;
  bool ok() const { return file_ != nullptr; }
  bool Write(const std::uint32_t* pixels) override;
  bool Close() override;

 private:
  std::FILE* file_ = nullptr;
  int width_, height_;
  std::vector<std::uint8_t> planes_;
  bool failed_ = false;
};

}  // namespace host
