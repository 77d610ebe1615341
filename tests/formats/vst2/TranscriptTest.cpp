// Both libraries against the stored transcripts of their answers and texts
// (recorded from the Linux libraries by vst2_transcript_recorder): on
// Windows this shows the DLLs answer a host exactly as the Linux libraries do.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/formats/vst2/Transcript.h"

using namespace gyrelle::testing;

namespace {

class Transcripts : public ::testing::TestWithParam<const char*> {};

TEST_P(Transcripts, EveryAnswerAndTextIsTheRecordedOne) {
  std::ifstream file(transcriptPath(GetParam()), std::ios::binary);
  ASSERT_TRUE(file.good()) << transcriptPath(GetParam());
  std::stringstream stored;
  stored << file.rdbuf();
  const std::string expected = stored.str();
  const std::string actual = hostTranscript(GetParam());
  ASSERT_GT(expected.size(), 10000u);
  if (actual == expected) return;
  // Name the first line that differs rather than dumping both.
  std::istringstream a(actual), e(expected);
  std::string lineA, lineE;
  int number = 1;
  while (std::getline(e, lineE)) {
    if (!std::getline(a, lineA) || lineA != lineE) break;
    ++number;
  }
  FAIL() << "line " << number << "\n  recorded: " << lineE << "\n  now:      " << lineA;
}

INSTANTIATE_TEST_SUITE_P(EachBuild, Transcripts, ::testing::Values("gyrelle-mono", "gyrelle-stereo"));

}  // namespace
