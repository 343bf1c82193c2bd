// Smooth, tileable value noise for surface grain: a lattice of hashed values, blended with a
// quintic fade so that the slope is continuous across lattice lines.
#pragma once

#include <cstdint>

namespace tunnel_art {

// A well-mixed 32-bit hash of two lattice coordinates and a seed.
std::uint32_t Hash(int x, int y, std::uint32_t seed);
// Hash scaled to 0..1.
double HashUnit(int x, int y, std::uint32_t seed);

// Value noise in 0..1 that repeats every `period` lattice cells both ways.
double TiledNoise(double x, double y, int period, std::uint32_t seed);
// Sum of `octaves` octaves, each twice as fine and half as strong; 0..1. The base period must
// allow the doublings so that every octave still tiles.
double TiledFractal(double x, double y, int period, int octaves, std::uint32_t seed);

// The 4x4 ordered-dither threshold at (x, y), in (0, 1).
double Bayer4(int x, int y);

}  // namespace tunnel_art
