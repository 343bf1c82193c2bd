// music_preview MODULE SCALE SECONDS [OUT.wav]: renders a module through the preview mixer at the
// player's volume scale (44 or 48) and prints the mix's peak, loudness and clipped samples.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tools/composer/preview_mixer.h"

// Reads the whole module, renders it once and prints the figures before it writes the optional
// WAV, so they appear even if that write fails. Exit status 2 means missing arguments, 1 a file
// that could not be used.
int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s MODULE SCALE SECONDS [OUT.wav]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  const auto module = modfile::ReadModule(bytes);
  if (!module) {
    std::fprintf(stderr, "music_preview: %s is not a module\n", argv[1]);
    return 1;
  }
  composer::PreviewMixer mixer(*module, std::atoi(argv[2]));
  composer::MixStats stats;
  const auto samples = mixer.Render(std::atof(argv[3]), &stats);
  std::printf(
      "%s: peak %.3f (%.1f dBFS), rms %.1f dBFS, loudest 3 s %.1f dBFS, %lld clipped, "
      "worst case %.2f\n",
      argv[1], stats.peak, 20 * std::log10(stats.peak + 1e-12), 20 * std::log10(stats.rms + 1e-12),
      20 * std::log10(stats.loudest_rms + 1e-12), static_cast<long long>(stats.clipped),
      stats.worst_case);
  // One figure per channel: its highest product of gain and sample peak, before panning.
  for (double v : stats.channel_loudest) std::printf(" %.2f", v);
  std::printf("\n");
  if (argc > 4 && !composer::WriteWav(argv[4], samples, mixer.Rate())) {
    std::fprintf(stderr, "music_preview: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
