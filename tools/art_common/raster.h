#pragma once

#include <cstdint>
#include <vector>

namespace art {

// Colours are painted in floating point, 0..1 a channel, and only reach the VGA's 6-bit DAC
// steps when the picture is quantised.
struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, float t);
Rgb Scale(Rgb a, float s);
Rgb Add(Rgb a, Rgb b);
float Clamp01(float v);
float SmoothStep(float edge0, float edge1, float v);

// A colour in DAC units: each component 0..63.
struct Dac {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Dac&) const = default;
};
Dac ToDac(Rgb c);
Rgb FromDac(Dac c);

// Single-channel coverage or height field.
class Mask {
 public:
  Mask(int width, int height) : width_(width), height_(height), v_(width * height, 0.0f) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  float At(int x, int y) const;  // zero outside
  float& Ref(int x, int y) { return v_[y * width_ + x]; }
  float Sample(float x, float y) const;  // bilinear
  // Approximates a Gaussian with three box passes; radius in pixels.
  Mask Blurred(int radius) const;
  // Box average over factor x factor blocks: how supersampled coverage becomes anti-aliasing.
  Mask Downsampled(int factor) const;
  Mask Dilated(int radius) const;

 private:
  int width_, height_;
  std::vector<float> v_;
};

class RgbImage {
 public:
  RgbImage(int width, int height) : width_(width), height_(height), px_(width * height) {}
  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgb& Ref(int x, int y) { return px_[y * width_ + x]; }
  const Rgb& At(int x, int y) const { return px_[y * width_ + x]; }
  // Paints colour over the image with per-pixel opacity from the mask (same size).
  void Composite(const Mask& coverage, Rgb colour, float opacity = 1.0f);

 private:
  int width_, height_;
  std::vector<Rgb> px_;
};

// Coverage of a filled ellipse, anti-aliased by 4x4 supersampling per pixel.
Mask EllipseCoverage(int width, int height, float cx, float cy, float rx, float ry);

}  // namespace art
