/*
 * Decodes a byte string into a machine set-up, an object record and engine operations, and runs
 * them on one shared virtual PC. Each step works out from the decoded arguments which bytes the
 * operation may change, lets the engine run, takes a snapshot and has it compared with the one
 * before; a stray change aborts. Fill pieces called on their own also go through the exact check
 * of cut fills. The newer snapshot then serves as the next step's older one, so nothing may write
 * to the PC between steps. Faults are totalled once, after the last operation.
 */
#include "fuzz/engine_input.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include "engine/object_engine.h"
#include "fuzz/clipped_fill_check.h"
#include "fuzz/engine_tables.h"
#include "fuzz/memory_oracle.h"
#include "fuzz/video_mode.h"
#include "fuzz/write_bounds.h"
#include "platform/cpu.h"
#include "platform/machine.h"

namespace fuzz {

namespace {

// Past the end at_ stays put and reads give 0, so an operation cut off in the middle of its
// arguments still runs.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool AtEnd() const { return at_ >= size_; }
  std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
  std::uint16_t U16() {
    // The low byte is read in a statement of its own, because the operands of | have no fixed
    // order of evaluation; bytes 34h 12h must give 1234h.
    const std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | U8() << 8);
  }
  std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t I32() {
    // The halves are joined unsigned, so a high half of 8000h or more is not shifted as a signed
    // value.
    const std::uint32_t low = U16();
    return static_cast<std::int32_t>(low | std::uint32_t{U16()} << 16);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// One PC for every input of a process: a fresh one costs far more than the engine's work. Each
// input starts from the same state all the same: the blocks cleared, the mode set anew (which
// resets every VGA register the engine writes), and only the faults of this input counted.
struct SharedPc {
  vpc::Machine machine;
  // Built on machine, which therefore has to stay declared first.
  vpc::Cpu cpu{machine};
  // The memory oracle's copies, kept from input to input for their size.
  MemorySnapshot before;
  MemorySnapshot after;
  WriteAllowance allowed;
};

SharedPc& TheSharedPc() {
  static SharedPc pc;
  return pc;
}

// Where the blocks of kEngineBlocks that lie in conventional memory are.
constexpr std::uint16_t kFirstBlock = 0x2000;
// 512 KB, from linear 20000h up to the video window at A0000h. The highest conventional block,
// 8F00h, ends just below 9F000h and so lies inside.
constexpr std::size_t kBlockArea = 0xA0000 - 0x20000;

// Indexed by EngineOperation, so the order must match the enum. The assertion below catches a
// wrong number of names but not two swapped ones, which would put the wrong name in a report.
constexpr const char* kOperationNames[] = {
    "TransformObject",
    "DrawFacesFlat",
    "DrawFacesDepthShaded",
    "DrawFacesGouraud",
    "DrawFacesTextured",
    "DrawFacesAdditiveTextured",
    "DrawFacesAdditiveGouraud",
    "DrawBurningWireframe",
    "DrawFadingWireframe",
    "ClearDirtyRect",
    "ClearObjectWindow",
    "BuildPlasmaTexture",
    "flip page",
    "step angles",
    "FillQuadFlat",
    "FillSpanPlanar",
    "FillQuadGouraud",
    "FillQuadTextured",
    "FillQuadAdditiveTextured",
    "FillQuadAdditiveGouraud",
    "DrawLine",
    "ApplyFireFilter",
    "CopyFireWindow",
    "CopyObjectWindow",
    "ShadeFaceBank",
    "CopyToScreen",
};
static_assert(std::size(kOperationNames) == static_cast<std::size_t>(EngineOperation::kCount));

// Totals as the shared log holds them, those of earlier inputs included; CheckFaults subtracts the
// totals taken at the start of its own input.
std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> FaultCounts(
    vpc::FaultLog& faults) {
  std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> counts{};
  for (std::size_t i = 0; i < counts.size(); ++i)
    counts[i] = faults.Count(static_cast<vpc::Fault>(i));
  return counts;
}

// The state of one input. The set-up, the record and the engine start afresh with each object,
// while the reader, the PC, the snapshots and the allowance are borrowed and must outlive it.
class EngineRun {
 public:
  // The fault totals are taken before the mode is set, so a fault raised during set-up counts
  // against this input too. The body's reads from in_ follow the input layout and cannot be
  // reordered.
  EngineRun(Reader& in, SharedPc& pc)
      : in_(in),
        machine_(pc.machine),
        cpu_(pc.cpu),
        before_(&pc.before),
        after_(&pc.after),
        allowed_(pc.allowed),
        faults_before_(FaultCounts(pc.machine.faults())) {
    std::memset(cpu_.Conventional(kFirstBlock, 0, kBlockArea), 0, kBlockArea);
    const std::uint8_t setup = in_.U8();
    page_flag_ = (setup >> 1) & 1;
    // The raw offset replaces the flag's page: set-up byte 2 gives 32000, while set-up byte 6
    // reads the next two bytes instead and still leaves the page flag at 1.
    back_page_offset_ = (setup & 4) != 0 ? in_.U16() : (page_flag_ ? 32000 : 0);
    buffer_ = Block(in_.U8());
    texture_ = Block(in_.U8());
    field_ = Block(in_.U8());
    unchained_ = (setup & 1) != 0;
    SetMode(unchained_);
    ReadRecord();
    // Taken last, or the clearing and the mode change would show up as writes of the first
    // operation.
    before_->Take(machine_, cpu_, palette_);
  }

  // Stops at the end of the bytes or after kMaxEngineOperations. The modulo makes each byte value
  // an operation: with 26 of them, byte 40 selects number 14, kFillQuadFlat.
  int Run() {
    int count = 0;
    while (!in_.AtEnd() && count < kMaxEngineOperations) {
      Step(static_cast<EngineOperation>(in_.U8() % static_cast<int>(EngineOperation::kCount)));
      ++count;
    }
    CheckFaults();
    return count;
  }

 private:
  // Choice 15 gives index 6 of 9, block 9800h, whose 64 KB run on into video memory. Such a choice
  // sets wild_block_chosen_ for the rest of the input, which makes CheckFaults accept wild
  // addresses.
  std::uint16_t Block(std::uint8_t choice) {
    const std::size_t index = choice % kEngineBlocks.size();
    if (index >= kConventionalEngineBlocks) wild_block_chosen_ = true;
    return kEngineBlocks[index];
  }

  void SetMode(bool unchained) {
    SetEngineMode(cpu_, unchained);
    // The sequencer's index on the map mask, where every renderer leaves it: the fill pieces
    // called on their own write only masks to its data port, never another register.
    cpu_.Out8(0x3C4, 0x02);
  }

  // The counts are taken as they come, up to 255, though 8 vertices and 6 faces are read whatever
  // they say. The braced lists matter: their elements are evaluated left to right, which function
  // arguments are not.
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

  // Runs one operation and checks every byte it changed against what it was told to draw.
  void Step(EngineOperation op) {
    // The allowance is told the mode because the same video address reaches different plane bytes
    // in chained and unchained mode.
    allowed_.Reset(!unchained_);
    std::optional<PieceCall> piece;
    Run(op, piece);
    after_->Take(machine_, cpu_, palette_);
    // This bounds where the operation wrote; the cut-fill check after it looks at the values as
    // well, and only for operations that filled in piece.
    CheckWrites(*before_, *after_, allowed_, kOperationNames[static_cast<int>(op)]);
    if (piece) CheckCutFill(*piece, unchained_, *before_, *after_);
    // Swaps the pointers, not the copies: this step's result becomes the next step's starting
    // point, and the older snapshot is overwritten by the next Take.
    std::swap(before_, after_);
  }

  void AllowObjectWindow(std::uint16_t segment) {
    AllowWindow(allowed_, segment, engine::kObjectWindowOffset, engine::kObjectWindowRows,
                engine::kObjectWindowColumns);
  }
  void AllowFireBuffer() {
    AllowWindow(allowed_, buffer_, engine::kFireWindowOffset, engine::kFireWindowRows,
                engine::kFireWindowColumns);
  }
  void AllowFireScreen(std::uint16_t screen_offset) {
    AllowWindow(allowed_, engine::kVideoSegment, screen_offset, engine::kFireWindowRows,
                engine::kFireWindowColumns);
  }
  void AllowFire(std::uint16_t screen_offset) {
    AllowFireBuffer();
    AllowFireScreen(screen_offset);
  }
  // The meaning of call.target follows the kind: a segment for row fills, an offset in video
  // memory for the others. A kind that does not fit the target would allow the wrong bytes.
  void AllowPiece(const PieceCall& call, FillKind kind) {
    const PixelBox box = FillBox(call.corners, kind);
    if (kind == FillKind::kRows) {
      AllowBufferBox(allowed_, call.target, box);
    } else {
      AllowPageBox(allowed_, call.target, box);
    }
  }

  // Each case reads its arguments in the layout's order and states its allowance before calling
  // the engine, so that the allowance rests on the record as the call receives it. A case that
  // allows nothing, such as kTransform, aborts on any change the snapshots show. The fill pieces
  // hand their call back through piece.
  void Run(EngineOperation op, std::optional<PieceCall>& piece) {
    using Op = EngineOperation;
    switch (op) {
      case Op::kTransform:
        engine_.TransformObject(obj_);
        break;
      case Op::kDrawFlat:
        AllowFaceFills(allowed_, obj_, FillKind::kScanlines, true, back_page_offset_);
        engine_.DrawFacesFlat(obj_);
        break;
      case Op::kDrawDepthShaded:
        AllowFaceFills(allowed_, obj_, FillKind::kScanlines, true, back_page_offset_);
        engine_.DrawFacesDepthShaded(obj_);
        break;
      case Op::kDrawGouraud:
        AllowFaceFills(allowed_, obj_, FillKind::kColumns, true, back_page_offset_);
        engine_.DrawFacesGouraud(obj_);
        break;
      case Op::kDrawTextured:
        AllowFaceFills(allowed_, obj_, FillKind::kColumns, true, back_page_offset_);
        // Textured faces may also change palette buffer entries, so the banks are allowed besides
        // the pixels.
        AllowFaceBanks(allowed_, obj_);
        engine_.DrawFacesTextured(obj_, texture_);
        break;
      case Op::kDrawAdditiveTextured:
        AllowFaceFills(allowed_, obj_, FillKind::kRows, false, buffer_);
        // The faces are filled in the work buffer, but the object window on the screen may change
        // in the same call, so both are allowed.
        AllowObjectWindow(engine::kVideoSegment);
        engine_.DrawFacesAdditiveTextured(obj_, field_, buffer_);
        break;
      case Op::kDrawAdditiveGouraud:
        AllowFaceFills(allowed_, obj_, FillKind::kRows, false, buffer_);
        AllowObjectWindow(engine::kVideoSegment);
        engine_.DrawFacesAdditiveGouraud(obj_, buffer_);
        break;
      case Op::kDrawBurningWireframe:
        AllowFaceOutlines(allowed_, obj_, buffer_);
        AllowFire(engine::kFireWindowOffset);
        engine_.DrawBurningWireframe(obj_, buffer_);
        break;
      case Op::kDrawFadingWireframe:
        AllowFaceOutlines(allowed_, obj_, buffer_);
        // Differs from the burning wireframe in the screen offset only; the window in the buffer
        // is the same.
        AllowFire(engine::kFadingFireScreenOffset);
        engine_.DrawFadingWireframe(obj_, buffer_, in_.U16());
        break;
      case Op::kClearDirtyRect:
        AllowDirtyRectClear(allowed_, back_page_offset_, obj_.dirty_rects[page_flag_ & 1]);
        engine_.ClearDirtyRect(obj_);
        break;
      case Op::kClearObjectWindow: {
        // The block is picked anew from the input, so it need not be buffer_, and it may be one
        // that leaves conventional memory.
        const std::uint16_t block = Block(in_.U8());
        AllowObjectWindow(block);
        engine_.ClearObjectWindow(block);
        break;
      }
      case Op::kBuildPlasmaTexture: {
        const std::uint16_t start = in_.U16();
        const std::uint16_t delta = in_.U16();
        // The first 128 bytes of each of the texture's first 128 rows of 256 bytes.
        for (int r = 0; r < 128; ++r) {
          allowed_.AllowStores(texture_, static_cast<std::uint16_t>(r * 256), 128);
        }
        engine_.BuildPlasmaTexture(start, delta, texture_, field_);
        break;
      }
      case Op::kFlipPage:
        page_flag_ ^= 1;
        // A flip drops a raw offset given at set-up: from here on the back page is at 0 or 32000.
        back_page_offset_ = page_flag_ ? 32000 : 0;
        break;
      case Op::kStepAngles:
        for (int a = 0; a < 3; ++a) {
          // The sum is formed as an int and cut to 16 bits, so an angle wraps: 32767 plus 1
          // becomes -32768.
          obj_.angles[a] = static_cast<std::int16_t>(obj_.angles[a] + obj_.speeds[a]);
        }
        break;
      case Op::kFillQuadFlat: {
        // The call is kept in a variable because the allowance, the engine and the later cut-fill
        // check must all see the same arguments, and the input can be read only once.
        PieceCall call{.fill = PieceFill::kFlat, .corners = Corners(), .target = back_page_offset_};
        call.colour = in_.U8();
        AllowPiece(call, FillKind::kScanlines);
        engine_.FillQuadFlat(call.corners, call.colour);
        piece = call;
        break;
      }
      case Op::kFillSpanPlanar: {
        const std::int16_t left = in_.I16();
        const std::int16_t right = in_.I16();
        const std::uint16_t row = in_.U16();
        // The span writer itself cuts nothing: bytes left / 4 to right / 4 of the row, unsigned.
        const int first = static_cast<std::uint16_t>(left) >> 2;
        const int last = static_cast<std::uint16_t>(right) >> 2;
        // Left 3 and right 400 allow bytes 0 to 100, 101 in all. Left -5 counts as 65531 and gives
        // byte 16382; with right at 400 the last byte, 100, lies before it, so no store is
        // allowed.
        if (last >= first) {
          allowed_.AllowStores(engine::kVideoSegment, static_cast<std::uint16_t>(row + first),
                               static_cast<std::size_t>(last - first + 1));
        }
        engine_.FillSpanPlanar(left, right, row, in_.U8());
        break;
      }
      case Op::kFillQuadGouraud: {
        PieceCall call{
            .fill = PieceFill::kGouraud, .corners = Corners(), .target = back_page_offset_};
        call.intensities = Intensities();
        AllowPiece(call, FillKind::kColumns);
        engine_.FillQuadGouraud(call.corners, call.intensities);
        piece = call;
        break;
      }
      case Op::kFillQuadTextured: {
        PieceCall call{
            .fill = PieceFill::kTextured, .corners = Corners(), .target = back_page_offset_};
        call.colour = in_.U8();
        call.texture = texture_;
        AllowPiece(call, FillKind::kColumns);
        engine_.FillQuadTextured(call.corners, call.colour, texture_);
        piece = call;
        break;
      }
      case Op::kFillQuadAdditiveTextured: {
        PieceCall call{
            .fill = PieceFill::kAdditiveTextured, .corners = Corners(), .target = buffer_};
        call.front = (in_.U8() & 1) != 0;
        call.texture = field_;
        AllowPiece(call, FillKind::kRows);
        engine_.FillQuadAdditiveTextured(call.corners, call.front, field_, buffer_);
        piece = call;
        break;
      }
      case Op::kFillQuadAdditiveGouraud: {
        PieceCall call{
            .fill = PieceFill::kAdditiveGouraud, .corners = Corners(), .target = buffer_};
        call.intensities = Intensities();
        // Read after the intensities, and only bit 0 counts.
        call.front = (in_.U8() & 1) != 0;
        AllowPiece(call, FillKind::kRows);
        engine_.FillQuadAdditiveGouraud(call.corners, call.intensities, call.front, buffer_);
        piece = call;
        break;
      }
      case Op::kDrawLine: {
        const engine::Corner a{in_.I16(), in_.I16()};
        const engine::Corner b{in_.I16(), in_.I16()};
        AllowLine(allowed_, buffer_, a, b);
        engine_.DrawLine(buffer_, a.x, a.y, b.x, b.y, in_.U8());
        break;
      }
      case Op::kApplyFireFilter:
        AllowFireBuffer();
        engine_.ApplyFireFilter(buffer_);
        break;
      case Op::kCopyFireWindow: {
        const std::uint16_t offset = in_.U16();
        AllowFireScreen(offset);
        engine_.CopyFireWindow(buffer_, offset);
        break;
      }
      case Op::kCopyObjectWindow:
        AllowObjectWindow(engine::kVideoSegment);
        engine_.CopyObjectWindow(buffer_);
        break;
      case Op::kShadeFaceBank: {
        // Base is read into a variable first: the allowance needs it, and two reads inside one
        // argument list would have no fixed order.
        const std::uint8_t base = in_.U8();
        AllowBank(allowed_, base);
        engine_.ShadeFaceBank(base, in_.U8());
        break;
      }
      case Op::kCopyToScreen:
        // 64000 bytes are 320 by 200 pixels, the size of picture_ as well.
        allowed_.AllowStores(engine::kVideoSegment, 0, 64000);
        engine_.CopyToScreen(picture_.data());
        break;
      // Not reached from Run, which takes the operation byte modulo kCount.
      case Op::kCount:
        break;
    }
  }

  // Runs after all operations, so a report names the kind of fault but not the operation behind
  // it. Out-of-range faults are accepted at all times, wild addresses only once a block outside
  // conventional memory was chosen.
  void CheckFaults() {
    const auto counts = FaultCounts(machine_.faults());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const auto fault = static_cast<vpc::Fault>(i);
      const std::size_t added = counts[i] - faults_before_[i];
      const bool allowed = fault == vpc::Fault::kOutOfRange ||
                           (fault == vpc::Fault::kWildAddress && wild_block_chosen_);
      if (added == 0 || allowed) continue;
      std::fprintf(stderr, "the engine caused %zu faults of a kind it never should: %s\n", added,
                   vpc::FaultName(fault));
      std::abort();
    }
  }

  Reader& in_;
  vpc::Machine& machine_;
  vpc::Cpu& cpu_;
  // Pointers rather than references, so that Step can exchange the two large snapshots without
  // copying them.
  MemorySnapshot* before_;
  MemorySnapshot* after_;
  WriteAllowance& allowed_;
  std::array<std::size_t, static_cast<std::size_t>(vpc::Fault::kCount)> faults_before_;
  std::uint8_t page_flag_ = 0;
  std::uint16_t back_page_offset_ = 0;
  std::uint16_t buffer_ = 0;
  std::uint16_t texture_ = 0;
  std::uint16_t field_ = 0;
  bool wild_block_chosen_ = false;
  bool unchained_ = false;
  screen::PaletteBuffer palette_{};
  std::vector<std::uint8_t> picture_ = std::vector<std::uint8_t>(64000, 0x5A);
  engine::ObjectRecord obj_;
  // Members are initialised in the order of declaration, so page_flag_, back_page_offset_ and
  // palette_ must stay above the engine that is built from them. The constructor's body gives the
  // first two their input values only after that.
  engine::ObjectEngine engine_{
      cpu_,
      engine::EngineInputs{SharedEngineTables().sine, SharedEngineTables().cosine,
                           SharedEngineTables().rows, SharedEngineTables().planar_rows, page_flag_,
                           back_page_offset_, SharedEngineTables().bank, palette_}};
};

}  // namespace

// The reader and the PC are set up before the run that refers to them. The operation count is
// returned only if no check aborted.
int RunEngineInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  SharedPc& pc = TheSharedPc();
  EngineRun run(in, pc);
  return run.Run();
}

}  // namespace fuzz
