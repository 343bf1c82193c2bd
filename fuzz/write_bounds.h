// Where each engine call may write, from what it is told to draw: the rectangle a face's corners
// span (one row deeper for the scanline fill's delayed last row; a column and a row less for the
// column and row fills, which leave out the right and bottom corner's), a line's rectangle with
// the diagonal's second pixel, the fixed windows the copies and the fire use; all of it cut to
// the 320x200 screen, inside the page or buffer. The bounds follow from the corners alone, not
// from how the engine walks them.
#pragma once

#include <cstdint>

#include "engine/object_record.h"
#include "fuzz/memory_oracle.h"

namespace fuzz {

enum class FillKind { kScanlines, kColumns, kRows };

// Inclusive pixel rectangle; empty when x1 < x0 or y1 < y0.
struct PixelBox {
  int x0, y0, x1, y1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
  bool OnScreen() const { return x0 >= 0 && y0 >= 0 && x1 < 320 && y1 < 200; }
};

// The pixels a fill of `kind` can reach, not yet cut to the screen. Corners more than 32767 apart
// make the walkers' 16-bit differences wrap, and then only the screen bounds the fill.
PixelBox FillBox(const engine::FaceCorners& corners, FillKind kind);
PixelBox CutToScreen(const PixelBox& box);

// The screen part of `box` on the unchained page at `page`, or in the 320-byte-wide buffer at
// segment `buffer`.
void AllowPageBox(WriteAllowance& allowed, std::uint16_t page, const PixelBox& box);
void AllowBufferBox(WriteAllowance& allowed, std::uint16_t buffer, const PixelBox& box);
// A line into the buffer: its rectangle, one column wider for the diagonal's pixel pairs, whose
// second pixel past column 319 is the buffer's next byte (column 0 of the next row).
void AllowLine(WriteAllowance& allowed, std::uint16_t buffer, engine::Corner a, engine::Corner b);
// Rows of `columns` bytes, 320 bytes apart, from segment:offset.
void AllowWindow(WriteAllowance& allowed, std::uint16_t segment, std::uint16_t offset, int rows,
                 int columns);

// Every face the record names with vertices inside it, as the renderers would fill or outline
// them (front and back alike: the bound does not depend on the back-face test).
void AllowFaceFills(WriteAllowance& allowed, const engine::ObjectRecord& obj, FillKind kind,
                    bool on_page, std::uint16_t target);
void AllowFaceOutlines(WriteAllowance& allowed, const engine::ObjectRecord& obj,
                       std::uint16_t buffer);
// The palette banks of the textured renderer's faces: 64 entries from each face byte, up to
// entry 191 where the unshaded colours end.
void AllowFaceBanks(WriteAllowance& allowed, const engine::ObjectRecord& obj);
void AllowBank(WriteAllowance& allowed, std::uint8_t base);
// The dirty rectangle's clear: its rows and one more, its bytes and up to four more (whole
// four-byte runs), running on past a row's end but not past the page's.
void AllowDirtyRectClear(WriteAllowance& allowed, std::uint16_t page, const engine::DirtyRect& r);

}  // namespace fuzz
