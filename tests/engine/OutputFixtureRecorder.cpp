// Records the output fixtures with the SSE2 frame loops of this build tree,
// the same bits on any x86 machine:
//   build/tests/engine_output_fixture_recorder
// Run it only when the output is meant to change, and say why in the commit.
#include <cstdio>

#include "tests/engine/ProcessorRun.h"

using namespace gyrelle;
using namespace gyrelle::testing;

int main() {
  for (const FixtureCase& fixture : fixtureCases()) {
    const std::vector<float> out = renderFixture(fixture, &baselineFrameKernels());
    const std::string path = fixturePath(fixture);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    // Channel after channel, little-endian 32-bit floats.
    std::fwrite(out.data(), sizeof(float), out.size(), file);
    std::fclose(file);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
