/*
 * Runs the gyrelle-panel program through the shell to write a binary PPM of the panel. It then
 * reads that file back into packed 0xRRGGBB pixels, after checking the header against the size
 * expected for the scale.
 */
#include "tests/support/HeadlessPanelPicture.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace gyrelle::testing {

std::vector<uint32_t> headlessPanelPicture(const std::string& programDir,
                                           const std::vector<std::pair<int, float>>& settings,
                                           const std::string& page, float scale) {
  // Expected picture size, e.g. scale 1.5 gives 768 × 474.
  const int kW = int(std::lround(512.0 * scale)), kH = int(std::lround(316.0 * scale));
  // A name of this process's own: tests that run at once share the folder.
  const std::string picture =
      ::testing::TempDir() + "gyrelle-headless-panel-" + std::to_string(getpid()) + ".ppm";
  std::string command = programDir + "/gyrelle-panel --seconds 0";
  for (const auto& [index, value] : settings) {
    char assignment[64];
    // %.9g writes enough digits for a float to round-trip; index 3 at 0.25 gives " --set 3=0.25".
    std::snprintf(assignment, sizeof assignment, " --set %d=%.9g", index, double(value));
    command += assignment;
  }
  if (!page.empty()) command += " " + page;
  if (scale != 1.0f) command += " --scale " + std::to_string(scale);
  command += " " + picture;
  std::vector<uint32_t> pixels;
  if (std::system(command.c_str()) != 0) return pixels;
  std::ifstream in(picture, std::ios::binary);
  std::string magic;
  int w = 0, h = 0, depth = 0;
  in >> magic >> w >> h >> depth;
  // Skips the single whitespace byte that PPM places between the maximum value and the pixel
  // bytes.
  in.get();
  if (magic != "P6" || w != kW || h != kH || depth != 255) return pixels;
  // If the file ends early, each byte that is not read stays 0, because rgb starts zeroed.
  for (int i = 0; i < w * h; ++i) {
    unsigned char rgb[3] = {};
    in.read(reinterpret_cast<char*>(rgb), 3);
    pixels.push_back((uint32_t(rgb[0]) << 16) | (uint32_t(rgb[1]) << 8) | rgb[2]);
  }
  std::remove(picture.c_str());
  return pixels;
}

}  // namespace gyrelle::testing
