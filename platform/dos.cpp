/*
 * Answers INT 21h and runs programs on top of it. The constructor hooks Service to the vector; Run
 * builds a program's memory blocks and prefix, makes it the current program, calls its Main and
 * undoes the setup however Main ends. Service picks the work by AH and reports errors through
 * Fail, as the carry flag with a code in AX. Memory is tracked only as the list of allocated
 * blocks, so free space is whatever lies between them, and each block carries an owner through
 * which Run releases what a program left behind.
 */
#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/cpu.h"
#include "platform/dos_names.h"

namespace vpc {

namespace {

constexpr std::uint16_t kFirstFileHandle = 5;  // 0-4 are the standard devices
// With this many slots the file handles run from 5 to 19.
constexpr std::uint16_t kMaxOpenFiles = 15;

enum DosError : std::uint16_t {
  kInvalidFunction = 1,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kInsufficientMemory = 8,
  kInvalidBlock = 9,
};

// Rounds up to whole 16-byte paragraphs: 16 bytes need 1, 17 need 2, and 0 need none.
std::uint16_t ParagraphsFor(std::uint32_t bytes) {
  return static_cast<std::uint16_t>((bytes + 15) / 16);
}

// A bare DOS file name (no drive, no folder) with an 8.3 shape; anything else never reaches the
// host's file system.
bool IsBareShortName(const std::string& name) {
  // 12 characters are the longest 8.3 name: 8, the dot and 3.
  if (name.empty() || name.size() > 12) return false;
  const auto dot = name.find('.');
  const std::size_t base = dot == std::string::npos ? name.size() : dot;
  // An empty base refuses names such as ".TXT", and also "." and "..".
  if (base == 0 || base > 8) return false;
  if (dot != std::string::npos &&
      (name.size() - dot - 1 > 3 || name.find('.', dot + 1) != std::string::npos)) {
    return false;
  }
  // The list holds no slash, backslash or colon, so an accepted name cannot lead out of the folder
  // it is joined to. The unsigned char parameter keeps characters above 127 from reaching isalnum
  // as negative values.
  return std::all_of(name.begin(), name.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '~' || c == '!' || c == '$';
  });
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

Dos::Dos(Machine& machine) : machine_(machine) {
  const std::uint32_t wanted = machine.config().free_paragraphs;
  // A setting of 0 means the whole arena. Otherwise it limits the free space: 1000h paragraphs put
  // the end at 1700h, and larger wishes stop at kArenaEnd.
  arena_end_ =
      wanted == 0
          ? kArenaEnd
          : static_cast<std::uint16_t>(std::min<std::uint32_t>(kArenaEnd, kArenaStart + wanted));
  files_.resize(kMaxOpenFiles);
  // The handler captures this object's address, so the object must stay in place for as long as
  // the vector can be called.
  machine.SetVector(0x21, machine.RegisterHandler([this](Registers& regs) { Service(regs); }));
}

// Walks the sorted blocks with start at the end of the previous one. With blocks at 0700h (10h
// long) and 0800h, a request for 20h finds no gap before the first, then F0h paragraphs at 0710h,
// and gets segment 0710h. A request for 0 paragraphs is never met.
std::optional<std::uint16_t> Dos::Allocate(std::uint16_t paragraphs, std::uint16_t owner) {
  // First fit over the gaps between allocated blocks.
  std::uint32_t start = kArenaStart;
  auto it = blocks_.begin();
  for (;; ++it) {
    const std::uint32_t end = it == blocks_.end() ? arena_end_ : it->segment;
    if (end >= start && end - start >= paragraphs && paragraphs > 0) {
      const auto segment = static_cast<std::uint16_t>(start);
      // Inserting before the block that ends the gap keeps the list sorted, which LargestFree and
      // Resize rely on.
      blocks_.insert(it, Block{segment, paragraphs, owner});
      return segment;
    }
    // The last round tests the gap up to arena_end_; this exit must come before the iterator is
    // dereferenced below.
    if (it == blocks_.end()) return std::nullopt;
    start = it->segment + it->paragraphs;
  }
}

std::uint16_t Dos::LargestFree() const {
  std::uint32_t largest = 0;
  std::uint32_t start = kArenaStart;
  for (const Block& block : blocks_) {
    largest = std::max<std::uint32_t>(largest, block.segment - start);
    start = block.segment + block.paragraphs;
  }
  largest = std::max<std::uint32_t>(largest, arena_end_ > start ? arena_end_ - start : 0);
  return static_cast<std::uint16_t>(std::min<std::uint32_t>(largest, 0xFFFF));
}

// Adds up the free space in all gaps, so it can exceed what a single allocation could get.
std::uint32_t Dos::TotalFree() const {
  std::uint32_t used = 0;
  for (const Block& block : blocks_) used += block.paragraphs;
  return arena_end_ - kArenaStart - used;
}

// Only the exact start segment of a block is accepted; an address inside one frees nothing.
bool Dos::Free(std::uint16_t segment) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [segment](const Block& b) { return b.segment == segment; });
  if (it == blocks_.end()) return false;
  blocks_.erase(it);
  return true;
}

// A block is resized in place and never moved, so it can grow only up to the next block or the
// arena's end. For a block at 0800h with the next at 0900h, largest becomes 100h and a request for
// 101h is refused, leaving the block as it was.
bool Dos::Resize(std::uint16_t segment, std::uint16_t paragraphs, std::uint16_t& largest) {
  auto it = std::find_if(blocks_.begin(), blocks_.end(),
                         [segment](const Block& b) { return b.segment == segment; });
  if (it == blocks_.end()) return false;
  const std::uint32_t limit = std::next(it) == blocks_.end() ? arena_end_ : std::next(it)->segment;
  largest = static_cast<std::uint16_t>(std::min<std::uint32_t>(limit - segment, 0xFFFF));
  if (segment + static_cast<std::uint32_t>(paragraphs) > limit) return false;
  it->paragraphs = paragraphs;
  return true;
}

void Dos::FreeAllOf(std::uint16_t owner) {
  std::erase_if(blocks_, [owner](const Block& b) { return b.owner == owner; });
}

// Stops at the terminator, which is not returned, or after limit characters, so a string without
// one still ends. The offset wraps inside the segment.
std::string Dos::ReadString(std::uint16_t segment, std::uint16_t offset, char terminator,
                            std::size_t limit) const {
  std::string text;
  Memory& memory = machine_.memory();
  for (std::size_t i = 0; i < limit; ++i) {
    const char c = static_cast<char>(
        memory.Read8(Memory::Linear(segment, static_cast<std::uint16_t>(offset + i))));
    if (c == terminator) break;
    text += c;
  }
  return text;
}

void Dos::Write(std::string_view text) {
  // The capture is a copy for the RunResult; the text goes to the machine's console either way.
  if (console_capture_) console_capture_->append(text);
  machine_.WriteConsole(text);
}

void Dos::Fail(Registers& regs, std::uint16_t error) {
  regs.ax = error;
  regs.carry = true;
}

RunResult Dos::Run(Program& program, std::string_view name, std::string_view arguments) {
  RunResult result;
  Memory& memory = machine_.memory();

  // Environment block: NAME=value strings, an empty string, a count word and the program's path.
  std::vector<std::uint8_t> environment;
  for (const std::string& entry : machine_.config().environment) {
    environment.insert(environment.end(), entry.begin(), entry.end());
    environment.push_back(0);
  }
  environment.push_back(0);
  // The count word, 1, stored low byte first.
  environment.push_back(1);
  environment.push_back(0);
  std::string path = "C:\\";
  path.append(Upper(std::string(name)));
  path.append(".EXE");
  environment.insert(environment.end(), path.begin(), path.end());
  environment.push_back(0);

  // The 16 extra paragraphs are the 256-byte prefix in front of the image: 1000 image bytes take
  // 63 + 16 = 79.
  const std::uint16_t image = static_cast<std::uint16_t>(16 + ParagraphsFor(program.ImageBytes()));
  // FFFFh is a placeholder owner, since the prefix segment that will own both blocks is not known
  // yet. The loop below replaces it, so that FreeAllOf finds the environment as well as the
  // program.
  const auto env_segment =
      Allocate(ParagraphsFor(static_cast<std::uint32_t>(environment.size())), 0xFFFF);
  const auto psp = env_segment ? Allocate(image, 0xFFFF) : std::nullopt;
  if (!psp) {
    if (env_segment) Free(*env_segment);
    result.exit_code = -1;
    result.console = "Program too big to fit in memory\r\n";
    // The capture has not been switched yet, so this message also reaches the capture of an outer
    // program, if there is one.
    Write(result.console);
    return result;
  }
  for (Block& block : blocks_) {
    if (block.segment == *env_segment || block.segment == *psp) block.owner = *psp;
  }
  for (std::size_t i = 0; i < environment.size(); ++i) {
    memory.Write8(Memory::Linear(*env_segment, 0) + static_cast<std::uint32_t>(i), environment[i]);
  }

  // Program segment prefix: INT 20h at 0, end of memory at 2, environment at 2Ch, command tail at
  // 80h (length byte, the text with its leading blank, carriage return).
  const std::uint32_t base = Memory::Linear(*psp, 0);
  for (std::uint32_t i = 0; i < 256; ++i) memory.Write8(base + i, 0);
  memory.Write8(base + 0, 0xCD);
  memory.Write8(base + 1, 0x20);
  memory.Write8(base + 2, static_cast<std::uint8_t>(arena_end_));
  memory.Write8(base + 3, static_cast<std::uint8_t>(arena_end_ >> 8));
  memory.Write8(base + 0x2C, static_cast<std::uint8_t>(*env_segment));
  memory.Write8(base + 0x2D, static_cast<std::uint8_t>(*env_segment >> 8));
  std::string tail;
  if (!arguments.empty()) {
    tail.push_back(' ');
    tail.append(arguments);
  }
  // 126 characters are the most that fit: starting at 81h, they leave offset FFh, the last byte of
  // the prefix, for the carriage return.
  if (tail.size() > 126) tail.resize(126);
  // The length counts the leading blank but not the carriage return: arguments "-x" give 3, with
  // the return at 84h.
  memory.Write8(base + 0x80, static_cast<std::uint8_t>(tail.size()));
  for (std::size_t i = 0; i < tail.size(); ++i) {
    memory.Write8(base + 0x81 + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(tail[i]));
  }
  memory.Write8(base + 0x81 + static_cast<std::uint32_t>(tail.size()), 0x0D);

  // DOS restores the Ctrl-Break and critical-error vectors at exit, and nothing else.
  const FarPtr saved_23 = machine_.GetVector(0x23);
  const FarPtr saved_24 = machine_.GetVector(0x24);
  // Keeps the caller's context, so that a program started while another runs hands it back
  // unchanged.
  const std::uint16_t outer_psp = current_psp_;
  const std::uint16_t outer_owner = machine_.current_owner();
  std::string* outer_capture = console_capture_;
  current_psp_ = *psp;
  machine_.set_current_owner(*psp);
  console_capture_ = &result.console;

  // Shared by the normal and the exceptional way out. Handlers registered under this prefix are
  // released, so a vector the program left pointing at one no longer leads to a live handler.
  // Interrupts are switched on again even if the program ended with them off.
  const auto end_of_program = [&] {
    machine_.SetVector(0x23, saved_23);
    machine_.SetVector(0x24, saved_24);
    FreeAllOf(*psp);
    machine_.ReleaseHandlers(*psp);
    for (auto& file : files_) file.reset();
    current_psp_ = outer_psp;
    machine_.set_current_owner(outer_owner);
    console_capture_ = outer_capture;
    machine_.Sti();
  };
  try {
    program.Main();
    result.exit_code = 0;
  } catch (const ProgramExit& exit) {
    result.exit_code = exit.code;
  } catch (...) {
    // Other exceptions pass on to the caller, but only after the program's memory, vectors and
    // context are put back.
    end_of_program();
    throw;
  }
  end_of_program();
  return result;
}

void Dos::Open(Registers& regs) {
  const std::string name = ReadString(regs.ds, regs.dx, '\0', 128);
  // Only the low three bits, the access mode, are tested; sharing bits above them are ignored.
  if ((regs.al() & 0x07) != 0) return Fail(regs, kAccessDenied);  // read only
  if (!IsBareShortName(name)) return Fail(regs, kPathNotFound);
  const auto found = FindDosFile(machine_.config().dos_folder, name);
  if (!found) return Fail(regs, kFileNotFound);
  // The lowest free slot is taken, and it is looked for before the host file is opened, so a full
  // table opens nothing.
  auto slot =
      std::find_if(files_.begin(), files_.end(), [](const auto& f) { return !f.has_value(); });
  if (slot == files_.end()) return Fail(regs, kTooManyFiles);
  std::optional<ReadOnlyFile> host = ReadOnlyFile::Open(*found);
  if (!host) return Fail(regs, kAccessDenied);
  slot->emplace(OpenFile{std::move(*host)});
  regs.ax = static_cast<std::uint16_t>(kFirstFileHandle + (slot - files_.begin()));
  regs.carry = false;
}

void Dos::Read(Registers& regs) {
  if (regs.bx == 0) {  // standard input: nothing is ever typed
    regs.ax = 0;
    regs.carry = false;
    return;
  }
  // Computed as int, so that handles below 5 become negative and fail the range test.
  const int index = regs.bx - kFirstFileHandle;
  if (index < 0 || index >= kMaxOpenFiles || !files_[index]) return Fail(regs, kInvalidHandle);
  OpenFile& file = *files_[index];
  const std::uint32_t size = file.DosSize();
  // A position at or past the end leaves 0 bytes, which is a successful read of nothing. At
  // position 90 of 100 bytes, a request for 20 gives 10.
  const std::uint32_t available = file.position < size ? size - file.position : 0;
  const auto wanted = static_cast<std::uint16_t>(std::min<std::uint32_t>(regs.cx, available));
  read_buffer_.resize(wanted);
  const std::optional<std::size_t> got =
      file.host.ReadAt(file.position, read_buffer_.data(), wanted);
  if (!got) return Fail(regs, kAccessDenied);
  const auto count = static_cast<std::uint16_t>(*got);
  Cpu(machine_).WriteBlock(regs.ds, regs.dx, read_buffer_.data(), count);
  // Moves on by what the host delivered, which is also what AX reports, not by what was asked for.
  file.position += count;
  regs.ax = count;
  regs.carry = false;
}

void Dos::Seek(Registers& regs) {
  const int index = regs.bx - kFirstFileHandle;
  if (index < 0 || index >= kMaxOpenFiles || !files_[index]) return Fail(regs, kInvalidHandle);
  OpenFile& file = *files_[index];
  const std::uint32_t distance = static_cast<std::uint32_t>(regs.cx) << 16 | regs.dx;
  if (regs.al() > 2) return Fail(regs, kInvalidFunction);
  // DOS adds CX:DX to the origin in 32 bits: from the start it is a position, 0 to 4 GiB - 1;
  // from the current position or the end a distance above 2 GiB goes backwards, and one that
  // goes back before the start wraps round to a position far past the end. A pointer past the
  // end is allowed; reads there return 0 bytes.
  const std::uint32_t origin = regs.al() == 0 ? 0 : regs.al() == 1 ? file.position : file.DosSize();
  // Unsigned addition wraps as needed: from the end of a 1000-byte file, CX:DX = FFFFh:FFF6h, or
  // -10, gives 990. The new position goes back in DX:AX.
  file.position = origin + distance;
  regs.ax = static_cast<std::uint16_t>(file.position);
  regs.dx = static_cast<std::uint16_t>(file.position >> 16);
  regs.carry = false;
}

void Dos::Service(Registers& regs) {
  // Cleared up front, so a case that just returns reports success and only Fail sets it.
  regs.carry = false;
  switch (regs.ah()) {
    case 0x02:
      Write(std::string(1, static_cast<char>(regs.dx & 0xFF)));
      return;
    case 0x09:
      Write(ReadString(regs.ds, regs.dx, '$', 0x10000));
      return;
    case 0x25:
      machine_.SetVector(regs.al(), FarPtr{regs.ds, regs.dx});
      return;
    case 0x30:
      regs.ax = 0x0005;  // version 5.0
      return;
    case 0x35: {
      const FarPtr vector = machine_.GetVector(regs.al());
      regs.es = vector.segment;
      regs.bx = vector.offset;
      return;
    }
    case 0x3C:
    case 0x41:
      return Fail(regs, kAccessDenied);
    case 0x3D:
      return Open(regs);
    case 0x3E: {
      const int index = regs.bx - kFirstFileHandle;
      // Tested before the range check, which would refuse these handles.
      if (regs.bx <= 4) return;  // closing a standard device is allowed and harmless
      if (index < 0 || index >= kMaxOpenFiles || !files_[index]) return Fail(regs, kInvalidHandle);
      files_[index].reset();
      return;
    }
    case 0x3F:
      return Read(regs);
    case 0x40: {
      // Output goes only to handles 1 and 2, so a write to an opened file is refused.
      if (regs.bx != 1 && regs.bx != 2) return Fail(regs, kAccessDenied);
      std::string text;
      for (std::uint16_t i = 0; i < regs.cx; ++i) {
        text += static_cast<char>(machine_.memory().Read8(
            Memory::Linear(regs.ds, static_cast<std::uint16_t>(regs.dx + i))));
      }
      Write(text);
      regs.ax = regs.cx;
      return;
    }
    case 0x42:
      return Seek(regs);
    case 0x48:
      if (auto segment = Allocate(regs.bx, current_psp_)) {
        regs.ax = *segment;
      } else {
        // A refused request reports the largest block in BX. The arena holds at most 9900h
        // paragraphs, so asking for FFFFh always fails and serves as a query.
        regs.bx = LargestFree();
        Fail(regs, kInsufficientMemory);
      }
      return;
    case 0x49:
      if (!Free(regs.es)) Fail(regs, kInvalidBlock);
      return;
    case 0x4A: {
      std::uint16_t largest = 0;
      if (!Resize(regs.es, regs.bx, largest)) {
        regs.bx = largest;
        Fail(regs, kInsufficientMemory);
      }
      return;
    }
    case 0x4C:
      // Does not return to the program: Run catches this and takes AL as the exit code.
      throw ProgramExit{regs.al()};
    case 0x62:
      regs.bx = current_psp_;
      return;
    default: {
      char text[48];
      std::snprintf(text, sizeof text, "INT 21h function %02Xh", regs.ah());
      machine_.faults().Record(machine_.Now(), Fault::kDosError, text);
      Fail(regs, kInvalidFunction);
    }
  }
}

}  // namespace vpc
