// A YUV4MPEG2 file: a one-line header, then per frame a "FRAME" line and three full planes
// (4:4:4, so no colour is lost to subsampling). Readable by every video tool without a codec.
// A write that fails (a full disk, the file-size limit) leaves the file at its last whole frame,
// so what was recorded up to then still plays.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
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
  bool ok() const { return file_ != nullptr && error_.empty(); }
  bool Write(const std::uint32_t* pixels) override;
  bool Close() override;
  std::string error() const override { return error_; }
  // Whole frames in the file.
  std::uint64_t frames() const { return frames_; }

 private:
  bool WriteAll(const std::uint8_t* bytes, std::size_t size);

  std::FILE* file_ = nullptr;
  int width_, height_;
  std::vector<std::uint8_t> frame_;  // the FRAME line and the three planes, written as one
  std::uint64_t header_bytes_ = 0;
  std::uint64_t frames_ = 0;
  std::string error_;
};

}  // namespace host
