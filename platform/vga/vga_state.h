// Everything the VGA holds, as plain records: the scan-out reads it, the port and memory
// interfaces write it.
#pragma once

#include <cstdint>

#include "platform/vga/attribute.h"
#include "platform/vga/crtc.h"
#include "platform/vga/dac.h"
#include "platform/vga/graphics.h"
#include "platform/vga/sequencer.h"
#include "platform/vga/video_memory.h"

namespace vpc {

struct VgaState {
  std::uint8_t misc = 0;  // 3C2h write, 3CCh read: bit 0 colour ports, bit 1 RAM, bits 2-3 clock
  Sequencer seq;
  GraphicsController gc;
  Crtc crtc;
  AttributeController ac;
  Dac dac;
  VideoMemory memory;
};

}  // namespace vpc
