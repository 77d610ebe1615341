/*
 * Reads a whole one-channel sound file through libsndfile into floats, along with its sample rate;
 * a file that cannot be opened, or that has other than one channel, ends the program.
 */
#include "tests/support/MonoSoundFile.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>

namespace gyrelle::testing {

std::vector<float> readMonoSoundFile(const char* path, double* rate) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (file == nullptr || info.channels != 1) {
    std::fprintf(stderr, "cannot read %s as one channel\n", path);
    std::exit(1);
  }
  std::vector<float> samples(size_t(info.frames));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  if (rate != nullptr) *rate = info.samplerate;
  return samples;
}

}  // namespace gyrelle::testing
