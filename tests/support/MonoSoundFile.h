// A one-channel sound file read whole, for the checkers that compare a real
// host's renders (Linux only: libsndfile).
#pragma once

#include <vector>

namespace gyrelle::testing {

// The samples of the one-channel file at `path`, and its rate into `rate`
// when given. A file that cannot be read as one channel ends the program
// with a message (the checkers' way of failing).
std::vector<float> readMonoSoundFile(const char* path, double* rate = nullptr);

}  // namespace gyrelle::testing
