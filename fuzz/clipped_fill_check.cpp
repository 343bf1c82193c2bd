/*
 * Checks a polygon fill that was cut by the screen's edge against the same face drawn whole.
 * CheckCutFill shifts the face by whole pixels until its box lies on the screen, lets a second
 * emulated PC draw it there, and compares the two pictures pixel by pixel with the shift undone.
 * Where the second picture shows no write, the pixel must still hold its value from the `before`
 * snapshot, so stray writes are caught too. Faces that cannot be moved or compared leave through
 * the early returns. The first difference ends the process.
 */
#include "fuzz/clipped_fill_check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/object_engine.h"
#include "fuzz/engine_tables.h"
#include "fuzz/video_mode.h"
#include "fuzz/write_bounds.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/vga/vga.h"

namespace fuzz {

namespace {

constexpr int kColumns = 320;
constexpr int kRows = 200;
constexpr std::size_t kBufferBytes = 64000;
constexpr std::size_t kTextureBytes = 128 * 256;  // rows and columns 0..127 sampled
// Segments: the buffer runs from 20000h up to 2FA00h and the texture starts at 40000h, so the two
// do not overlap.
constexpr std::uint16_t kReferenceBuffer = 0x2000;
constexpr std::uint16_t kReferenceTexture = 0x4000;

bool OnPage(PieceFill fill) {
  return fill == PieceFill::kFlat || fill == PieceFill::kGouraud || fill == PieceFill::kTextured;
}

// The second PC, in the unchained mode, with an engine of its own on page 0.
class ReferencePc {
 public:
  ReferencePc() { SetEngineMode(cpu_, true); }

  // The moved call's picture over a page or buffer of `background`: one byte a pixel.
  std::vector<std::uint8_t> Draw(const PieceCall& call, const engine::FaceCorners& corners,
                                 const std::uint8_t* texture, std::uint8_t background) {
    std::vector<std::uint8_t> picture(kBufferBytes);
    if (texture != nullptr) {
      std::memcpy(cpu_.Conventional(kReferenceTexture, 0, kTextureBytes), texture, kTextureBytes);
    }
    if (OnPage(call.fill)) {
      // Index 2 with data 0Fh opens all four planes, so the next fill paints the background into
      // each. It must be repeated for every picture, because the previous polygon leaves the map
      // mask on its last planes.
      cpu_.Out16(0x3C4, 0x0F02);
      cpu_.Fill(engine::kVideoSegment, 0, background, 0x10000);
      switch (call.fill) {
        case PieceFill::kFlat:
          engine_.FillQuadFlat(corners, call.colour);
          break;
        case PieceFill::kGouraud:
          engine_.FillQuadGouraud(corners, call.intensities);
          break;
        default:
          engine_.FillQuadTextured(corners, call.colour, kReferenceTexture);
          break;
      }
      // Gathers the planes into one byte a pixel: x = 5, y = 1 is read from plane 1, byte 80 + 1 =
      // 81.
      const vpc::VideoMemory& memory = machine_.vga().state().memory;
      for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
          picture[static_cast<std::size_t>(y * kColumns + x)] =
              memory.PlaneByte(x & 3, static_cast<std::uint16_t>(y * 80 + (x >> 2)));
        }
      }
      return picture;
    }
    std::uint8_t* buffer = cpu_.Conventional(kReferenceBuffer, 0, kBufferBytes);
    std::memset(buffer, background, kBufferBytes);
    if (call.fill == PieceFill::kAdditiveGouraud) {
      engine_.FillQuadAdditiveGouraud(corners, call.intensities, call.front, kReferenceBuffer);
    } else {
      engine_.FillQuadAdditiveTextured(corners, call.front, kReferenceTexture, kReferenceBuffer);
    }
    std::memcpy(picture.data(), buffer, kBufferBytes);
    return picture;
  }

 private:
  // Members are built in this order, so the machine, the CPU and the inputs must stay above the
  // engine that is constructed from them.
  vpc::Machine machine_;
  vpc::Cpu cpu_{machine_};
  std::uint8_t page_flag_ = 0;
  std::uint16_t back_page_offset_ = 0;
  screen::PaletteBuffer palette_{};
  engine::ObjectEngine engine_{
      cpu_,
      engine::EngineInputs{SharedEngineTables().sine, SharedEngineTables().cosine,
                           SharedEngineTables().rows, SharedEngineTables().planar_rows, page_flag_,
                           back_page_offset_, SharedEngineTables().bank, palette_}};
};

// Built on the first call and then reused; Draw repaints the background, so no earlier picture
// shows through.
ReferencePc& TheReferencePc() {
  static ReferencePc pc;
  return pc;
}

// How far the box must move to lie wholly on the screen along one axis, or false if it is longer
// than the screen.
bool MoveOnto(int first, int last, int size, int& move) {
  if (last - first + 1 > size) return false;
  // A box from -10 to 50 moves by 10; one ending at 330 on 320 columns moves by -11. Both ends
  // cannot be off the screen here, since such a box is longer than the screen.
  move = first < 0 ? -first : (last >= size ? size - 1 - last : 0);
  return true;
}

bool Overlap(std::uint32_t a, std::size_t a_bytes, std::uint32_t b, std::size_t b_bytes) {
  return a < b + b_bytes && b < a + a_bytes;
}

[[noreturn]] void Mismatch(const PieceCall& call, int x, int y, int dx, int dy, int got,
                           int expected) {
  std::fprintf(stderr,
               "fill piece %d cut at the screen's edge: pixel %d, %d is %d where the same face "
               "moved by %d, %d gives %d\n",
               static_cast<int>(call.fill), x, y, got, dx, dy, expected);
  std::abort();
}

}  // namespace

void CheckCutFill(const PieceCall& call, bool unchained, const MemorySnapshot& before,
                  const MemorySnapshot& after) {
  const bool on_page = OnPage(call.fill);
  if (on_page && !unchained) return;
  // The box must follow the direction the fill walks in: scanlines for flat, columns for the other
  // page fills, rows for the additive ones.
  const PixelBox box =
      FillBox(call.corners, call.fill == PieceFill::kFlat
                                ? FillKind::kScanlines
                                : (on_page ? FillKind::kColumns : FillKind::kRows));
  if (box.Empty() || box.OnScreen()) return;
  int dx = 0;
  int dy = 0;
  if (!MoveOnto(box.x0, box.x1, kColumns, dx) || !MoveOnto(box.y0, box.y1, kRows, dy)) return;

  const bool textured =
      call.fill == PieceFill::kTextured || call.fill == PieceFill::kAdditiveTextured;
  const std::uint8_t* texture = nullptr;
  if (textured) {
    // A texture outside conventional memory draws nothing on either PC.
    if (vpc::Memory::Linear(call.texture, 0) + kTextureBytes > kConventionalBytes) return;
    texture = before.conventional.data() + vpc::Memory::Linear(call.texture, 0);
  }
  // For additive fills the target is a segment; for page fills it is a byte offset within video
  // memory, and this value goes unused.
  const std::uint32_t buffer = vpc::Memory::Linear(call.target, 0);
  if (!on_page) {
    if (buffer + kBufferBytes > kConventionalBytes) return;
    // A field read from the buffer being added to would see the fill's own sums.
    if (textured &&
        Overlap(vpc::Memory::Linear(call.texture, 0), kTextureBytes, buffer, kBufferBytes)) {
      return;
    }
  }
  engine::FaceCorners moved = call.corners;
  for (engine::Corner& c : moved) {
    c.x = static_cast<std::int16_t>(c.x + dx);
    c.y = static_cast<std::int16_t>(c.y + dy);
  }
  ReferencePc& reference = TheReferencePc();
  // Over two backgrounds, a pixel the fill wrote shows the same value on both.
  const std::vector<std::uint8_t> over_0 = reference.Draw(call, moved, texture, 0x00);
  // One background would not do for page fills: colour 0 over 00h looks like no write at all.
  // Additive fills need just the zero background, which leaves the added amount itself.
  const std::vector<std::uint8_t> over_ff =
      on_page ? reference.Draw(call, moved, texture, 0xFF) : over_0;

  for (int y = 0; y < kRows; ++y) {
    for (int x = 0; x < kColumns; ++x) {
      const int mx = x + dx;
      const int my = y + dy;
      const bool from_screen = mx >= 0 && mx < kColumns && my >= 0 && my < kRows;
      // May be computed from a negative position, so it is used as an index only once from_screen
      // holds.
      const std::size_t at = static_cast<std::size_t>(my * kColumns + mx);
      int old_value = 0;
      int new_value = 0;
      if (on_page) {
        // Kept to 16 bits so that the address wraps as it does in the fills.
        const auto location = static_cast<std::uint16_t>(call.target + y * 80 + (x >> 2));
        old_value = before.PlaneByte(x & 3, location);
        new_value = after.PlaneByte(x & 3, location);
      } else {
        const std::size_t linear = buffer + static_cast<std::size_t>(y * kColumns + x);
        old_value = before.conventional[linear];
        new_value = after.conventional[linear];
      }
      int expected = old_value;
      if (from_screen) {
        if (!on_page) {
          // Bytes wrap: 250 plus 10 must give 4. An untouched pixel adds 0 and so keeps its old
          // value.
          expected = (old_value + over_0[at]) & 0xFF;  // added onto zeros: the value added
        } else if (over_0[at] == over_ff[at]) {
          expected = over_0[at];
        }
      }
      if (new_value != expected) Mismatch(call, x, y, dx, dy, new_value, expected);
    }
  }
}

}  // namespace fuzz
