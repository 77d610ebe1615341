// The processor's output for the recorded cases, with the frame loops this
// CPU picks, against the recordings.
#include <gtest/gtest.h>

#include "tests/engine/OutputFixture.h"
#include "tests/engine/ProcessorRun.h"

using namespace gyrelle::testing;

namespace {

TEST(OutputFixture, EveryRecordedCaseIsReproduced) {
  for (const FixtureCase& fixture : fixtureCases()) expectRecordingReproduced(fixture, renderFixture(fixture));
}

}  // namespace
