// The player's DOS services, all through INT 21h with a register image as a real-mode caller
// makes them: the loader's file routines and both sides of memory allocation.
#include "player/player.h"

namespace player {

namespace {
constexpr std::uint16_t kRefused = 0xFFFF;
}  // namespace

void Player::DosOpenRead() {
  vpc::Registers regs;
  regs.ax = 0x3D00;  // open, access mode 0: read only
  regs.ds = file_name_.segment;
  regs.dx = file_name_.offset;
  cpu_.Int(0x21, regs);
  if (regs.carry) {
    load_result_ = static_cast<std::uint16_t>(LoadError::kOpenFailed);
    return;
  }
  file_handle_ = regs.ax;
}

bool Player::DosReadBlock(std::uint16_t count, vpc::FarPtr buffer) {
  vpc::Registers regs;
  regs.ax = 0x3F00;
  regs.bx = file_handle_;
  regs.cx = count;
  regs.ds = buffer.segment;
  regs.dx = buffer.offset;
  cpu_.Int(0x21, regs);
  if (regs.carry || regs.ax != count) {
    load_result_ = static_cast<std::uint16_t>(LoadError::kShortRead);
    return false;
  }
  return true;
}

bool Player::DosSeekStart() {
  vpc::Registers regs;
  regs.ax = 0x4200;  // from the file's start
  regs.bx = file_handle_;
  regs.cx = offset_high_;
  regs.dx = offset_low_;
  cpu_.Int(0x21, regs);
  if (regs.carry) {
    load_result_ = static_cast<std::uint16_t>(LoadError::kShortRead);
    return false;
  }
  return true;
}

void Player::DosCloseFile() {
  vpc::Registers regs;
  regs.ax = 0x3E00;
  regs.bx = file_handle_;
  cpu_.Int(0x21, regs);
}

std::uint16_t Player::DosAllocBlock(std::uint16_t paragraphs) {
  vpc::Registers regs;
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  cpu_.Int(0x21, regs);
  return regs.carry ? kRefused : regs.ax;
}

void Player::DosFreeBlock(std::uint16_t segment) {
  vpc::Registers regs;
  regs.ax = 0x4900;
  regs.es = segment;
  cpu_.Int(0x21, regs);
}

std::uint16_t Player::DosAlloc(std::uint16_t paragraphs) { return DosAllocBlock(paragraphs); }

void Player::DosFree(std::uint16_t segment) { DosFreeBlock(segment); }

vpc::FarPtr Player::ImageData(std::uint16_t offset) {
  if (image_data_.segment != 0) {
    return vpc::FarPtr{image_data_.segment,
                       static_cast<std::uint16_t>(image_data_.offset + offset)};
  }
  // The program's image begins right after its 256-byte program segment prefix.
  vpc::Registers regs;
  regs.ax = 0x6200;
  cpu_.Int(0x21, regs);
  return vpc::FarPtr{static_cast<std::uint16_t>(regs.bx + 0x10), offset};
}

}  // namespace player
