/*
 * Turns a string of bytes into one run of the object engine on a virtual PC that outlives the
 * input. RunEngineInput wraps the bytes in a Reader, and an EngineRun takes from it the set-up,
 * the object record and then the operations, so the order of the reads is the input format.
 * Operations share one record, the chosen memory blocks and the page state, so an earlier
 * operation shapes what a later one draws. When the operations end, the PC's fault counts are
 * compared with those taken before the set-up, and a fault of a kind not allowed aborts the
 * process.
 */
#include "fuzz/engine_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/object_engine.h"
#include "parts/frame/float_tables.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace fuzz {

namespace {

class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  // Past the end the position stays put, so AtEnd stays true and an operation cut off in its
  // arguments still runs, with zeros for the rest.
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own because C++ leaves the order of the two
    // operands of | open. Bytes 34 12 give 0x1234.
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | U8() << 8);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() {
    // The halves are joined as unsigned values, so a high half of 0x8000 or more is not shifted
    // into the sign bit of a signed type.
    const std::uint32_t low = U16();
    return static_cast<std::int32_t>(low | std::uint32_t{U16()} << 16);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// The tables the engine's owner lends it; the same for every input.
struct Tables {
  Tables() {
    frame::BuildTable(sine, frame::Wave::kSine, 1024, 256, 0, frame::Conversion::kRound);
    frame::BuildTable(cosine, frame::Wave::kCosine, 1024, 256, 0, frame::Conversion::kRound);
    for (int y = 0; y < 200; ++y) {
      // The largest entries are 199 * 320 = 63680 and 199 * 80 = 15920, so both tables fit in 16
      // bits.
      rows[y] = static_cast<std::uint16_t>(y * 320);
      planar_rows[y] = static_cast<std::uint16_t>(y * 80);
    }
    for (std::size_t i = 0; i < bank.size(); ++i) {
      // The mask keeps the colour parts within 0 to 63, the range of a VGA palette register. Entry
      // 100 becomes 36, 44 and 60 (100, 300 and 700 modulo 64).
      bank[i] = {static_cast<std::uint8_t>(i & 63), static_cast<std::uint8_t>((i * 3) & 63),
                 static_cast<std::uint8_t>((i * 7) & 63), 0};
    }
  }
  engine::SineTable2048 sine{};
  engine::SineTable2048 cosine{};
  engine::RowTable rows{};
  engine::RowTable planar_rows{};
  engine::BankPaletteSource bank{};
};

const Tables& SharedTables() {
  // Built on the first call and kept until the process ends, so the tables outlive the engines
  // that are given them.
  static const Tables tables;
  return tables;
}

// One PC for every input of a process: a fresh one costs far more than the engine's work. Each
// input starts from the same state all the same: the blocks cleared, the mode set anew (which
// resets every VGA register the engine writes), and only the faults of this input counted.
struct SharedPc {
  vpc::Machine machine;
  // Must stay below machine: members are initialised in order of declaration, and this one is
  // built from it.
  vpc::Cpu cpu{machine};
};

SharedPc& TheSharedPc() {
  static SharedPc pc;
  return pc;
}

// Where the blocks of kEngineBlocks that lie in conventional memory are.
constexpr std::uint16_t kFirstBlock = 0x2000;
// Segment 0x2000 is linear address 0x20000, so the area is the 512 KB from there up to the VGA
// window at 0xA0000.
constexpr std::size_t kBlockArea = 0xA0000 - 0x20000;

// Takes a snapshot of the log by fault kind. The log belongs to the shared machine, so one
// snapshot alone says nothing about one input; CheckFaults needs the difference of two.
std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> FaultCounts(
    vpc::FaultLog& faults) {
  std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i)
    counts[i] = faults.Count(static_cast<vpc::Fault>(i));
  return counts;
}

class EngineRun {
 public:
  // The fault snapshot is taken in the initialiser list, ahead of the clearing and the mode set,
  // so faults caused by the set-up count against this input too.
  EngineRun(Reader& in, vpc::Machine& machine, vpc::Cpu& cpu)
      : in_(in), machine_(machine), cpu_(cpu), faults_before_(FaultCounts(machine.faults())) {
    std::memset(cpu_.Conventional(kFirstBlock, 0, kBlockArea), 0, kBlockArea);
    const std::uint8_t setup = in_.U8();
    page_flag_ = (setup >> 1) & 1;
    // The two offset bytes are consumed only when bit 2 is set, which moves the rest of the input
    // along by two. Set-up byte 0x02 gives page flag 1 and offset 32000; 0x06 gives flag 1 with
    // the offset from the input.
    back_page_offset_ = (setup & 4) != 0 ? in_.U16() : (page_flag_ ? 32000 : 0);
    buffer_ = Block(in_.U8());
    texture_ = Block(in_.U8());
    field_ = Block(in_.U8());
    SetMode((setup & 1) != 0);
    ReadRecord();
  }

  int Run() {
    int count = 0;
    // The limit bounds the time of one input; bytes left after the last operation are ignored.
    while (!in_.AtEnd() && count < kMaxEngineOperations) {
      // The modulo makes any byte a valid operation and never yields kCount. With 26 operations,
      // byte 30 selects number 4, kDrawTextured.
      Step(static_cast<EngineOperation>(in_.U8() % static_cast<int>(EngineOperation::kCount)));
      ++count;
    }
    CheckFaults();
    return count;
  }

 private:
  // Maps any byte to a block and remembers for the rest of the input that one outside conventional
  // memory was picked, which CheckFaults relies on. Byte 16 gives index 16 % 9 = 7, block 0xA000,
  // and sets the flag. Block choices must therefore go through here.
  std::uint16_t Block(std::uint8_t choice) {
    const std::size_t index = choice % kEngineBlocks.size();
    if (index >= kConventionalEngineBlocks) wild_block_chosen_ = true;
    return kEngineBlocks[index];
  }

  void SetMode(bool unchained) {
    vpc::Registers regs;
    regs.ax = 0x13;
    cpu_.Int(0x10, regs);
    if (!unchained) return;
    // A word written to these ports carries the register index in its low byte and the value in
    // its high byte. The three writes turn off chain-4 in the sequencer, then doubleword
    // addressing in the CRT controller, then select byte mode there: the usual way from mode 13h
    // to unchained mode.
    cpu_.Out16(0x3C4, 0x0604);
    cpu_.Out16(0x3D4, 0x0014);
    cpu_.Out16(0x3D4, 0xE317);
  }

  // Reads the 120 bytes of the record, so operations start at byte 124, or 126 with a raw page
  // offset. The counts are stored as read, even when they exceed the 8 vertices and 6 faces
  // present. The braced lists matter: C++ evaluates them from left to right, which keeps the
  // fields in input order.
  void ReadRecord() {
    obj_.vertex_count = in_.U8();
    obj_.face_count = in_.U8();
    for (engine::Vertex& v : obj_.vertices) v = {in_.I16(), in_.I16(), in_.I16()};
    for (auto& face : obj_.face_vertices) {
      for (std::uint8_t& k : face) k = in_.U8();
    }
    for (std::uint8_t& b : obj_.face_bytes) b = in_.U8();
    for (std::int16_t& a : obj_.angles) a = in_.I16();
    for (std::int16_t& s : obj_.speeds) s = in_.I16();
    for (std::int32_t& p : obj_.position) p = in_.I32();
    for (engine::DirtyRect& r : obj_.dirty_rects) r = {in_.I16(), in_.I16(), in_.I16(), in_.I16()};
  }

  engine::FaceCorners Corners() {
    engine::FaceCorners corners;
    for (engine::Corner& c : corners) c = {in_.I16(), in_.I16()};
    return corners;
  }
  std::array<std::uint8_t, 4> Intensities() { return {in_.U8(), in_.U8(), in_.U8(), in_.U8()}; }

  void Step(EngineOperation op) {
    using Op = EngineOperation;
    switch (op) {
      case Op::kTransform:
        engine_.TransformObject(obj_);
        break;
      case Op::kDrawFlat:
        engine_.DrawFacesFlat(obj_);
        break;
      case Op::kDrawDepthShaded:
        engine_.DrawFacesDepthShaded(obj_);
        break;
      case Op::kDrawGouraud:
        engine_.DrawFacesGouraud(obj_);
        break;
      case Op::kDrawTextured:
        engine_.DrawFacesTextured(obj_, texture_);
        break;
      case Op::kDrawAdditiveTextured:
        engine_.DrawFacesAdditiveTextured(obj_, field_, buffer_);
        break;
      case Op::kDrawAdditiveGouraud:
        engine_.DrawFacesAdditiveGouraud(obj_, buffer_);
        break;
      case Op::kDrawBurningWireframe:
        engine_.DrawBurningWireframe(obj_, buffer_);
        break;
      case Op::kDrawFadingWireframe:
        engine_.DrawFadingWireframe(obj_, buffer_, in_.U16());
        break;
      case Op::kClearDirtyRect:
        engine_.ClearDirtyRect(obj_);
        break;
      case Op::kClearObjectWindow:
        // The block is chosen for this call alone; buffer_ keeps its value.
        engine_.ClearObjectWindow(Block(in_.U8()));
        break;
      case Op::kBuildPlasmaTexture: {
        // Read into a local first because the order in which function arguments are evaluated is
        // unspecified. The cases below with several reads do the same, so that an input means the
        // same under any compiler.
        const std::uint16_t start = in_.U16();
        engine_.BuildPlasmaTexture(start, in_.U16(), texture_, field_);
        break;
      }
      case Op::kFlipPage:
        page_flag_ ^= 1;
        // A raw offset from the set-up is lost at the first flip; from then on the offset follows
        // the flag.
        back_page_offset_ = page_flag_ ? 32000 : 0;
        break;
      case Op::kStepAngles:
        for (int a = 0; a < 3; ++a) {
          // The sum is formed as an int and cut to 16 bits, so an angle wraps: 32767 + 4 becomes
          // -32765.
          obj_.angles[a] = static_cast<std::int16_t>(obj_.angles[a] + obj_.speeds[a]);
        }
        break;
      case Op::kFillQuadFlat: {
        const engine::FaceCorners corners = Corners();
        engine_.FillQuadFlat(corners, in_.U8());
        break;
      }
      case Op::kFillSpanPlanar: {
        const std::int16_t left = in_.I16();
        const std::int16_t right = in_.I16();
        const std::uint16_t row = in_.U16();
        engine_.FillSpanPlanar(left, right, row, in_.U8());
        break;
      }
      case Op::kFillQuadGouraud: {
        const engine::FaceCorners corners = Corners();
        engine_.FillQuadGouraud(corners, Intensities());
        break;
      }
      case Op::kFillQuadTextured: {
        const engine::FaceCorners corners = Corners();
        engine_.FillQuadTextured(corners, in_.U8(), texture_);
        break;
      }
      case Op::kFillQuadAdditiveTextured: {
        const engine::FaceCorners corners = Corners();
        engine_.FillQuadAdditiveTextured(corners, (in_.U8() & 1) != 0, field_, buffer_);
        break;
      }
      case Op::kFillQuadAdditiveGouraud: {
        const engine::FaceCorners corners = Corners();
        const std::array<std::uint8_t, 4> intensities = Intensities();
        engine_.FillQuadAdditiveGouraud(corners, intensities, (in_.U8() & 1) != 0, buffer_);
        break;
      }
      case Op::kDrawLine: {
        const std::int16_t x0 = in_.I16();
        const std::int16_t y0 = in_.I16();
        const std::int16_t x1 = in_.I16();
        const std::int16_t y1 = in_.I16();
        engine_.DrawLine(buffer_, x0, y0, x1, y1, in_.U8());
        break;
      }
      case Op::kApplyFireFilter:
        engine_.ApplyFireFilter(buffer_);
        break;
      case Op::kCopyFireWindow:
        engine_.CopyFireWindow(buffer_, in_.U16());
        break;
      case Op::kCopyObjectWindow:
        engine_.CopyObjectWindow(buffer_);
        break;
      case Op::kShadeFaceBank: {
        const std::uint8_t base = in_.U8();
        engine_.ShadeFaceBank(base, in_.U8());
        break;
      }
      case Op::kCopyToScreen:
        engine_.CopyToScreen(picture_.data());
        break;
      case Op::kCount:
        break;
    }
  }

  void CheckFaults() {
    const auto counts = FaultCounts(machine_.faults());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const auto fault = static_cast<vpc::Fault>(i);
      // The counts run on from input to input within a process, so only the growth since the
      // constructor belongs to this one.
      const std::size_t added = counts[i] - faults_before_[i];
      // Out-of-range faults are always accepted, wild addresses only if Block picked an outside
      // block at some point in this input.
      const bool allowed = fault == vpc::Fault::kOutOfRange ||
                           (fault == vpc::Fault::kWildAddress && wild_block_chosen_);
      if (added == 0 || allowed) continue;
      std::fprintf(stderr, "the engine caused %zu faults of a kind it never should: %s\n", added,
                   vpc::FaultName(fault));
      // Aborting makes libFuzzer treat the input as a crash and keep it.
      std::abort();
    }
  }

  Reader& in_;
  vpc::Machine& machine_;
  vpc::Cpu& cpu_;
  std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> faults_before_;
  std::uint8_t page_flag_ = 0;
  std::uint16_t back_page_offset_ = 0;
  std::uint16_t buffer_ = 0;
  std::uint16_t texture_ = 0;
  std::uint16_t field_ = 0;
  bool wild_block_chosen_ = false;
  screen::PaletteBuffer palette_{};
  // One byte per pixel of a 320 by 200 screen, with a fixed non-zero fill.
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(64000, 0x5A);
  engine::ObjectRecord obj_;
  // Declared last because its initialiser uses the page state and palette_ above. It is built
  // before the constructor's body reads the input, when the page state still holds its defaults.
  engine::ObjectEngine engine_{
      cpu_, engine::EngineInputs{SharedTables().sine, SharedTables().cosine, SharedTables().rows,
                                 SharedTables().planar_rows, page_flag_, back_page_offset_,
                                 SharedTables().bank, palette_}};
};

}  // namespace

// The Reader must outlive the run, which holds a reference to it. An empty input still goes
// through the set-up and the fault check, and returns 0.
int RunEngineInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  SharedPc& pc = TheSharedPc();
  EngineRun run(in, pc.machine, pc.cpu);
  return run.Run();
}

}  // namespace fuzz
