// Records the transcripts of both libraries of this build tree:
//   build/tests/vst2_transcript_recorder
// Run it only when an answer or a text is meant to change, and say why in
// the commit.
#include <cstdio>

#include "tests/formats/vst2/Transcript.h"

using namespace gyrelle::testing;

int main() {
  for (const char* plugin : {"gyrelle-mono", "gyrelle-stereo"}) {
    const std::string path = transcriptPath(plugin);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
      std::perror(path.c_str());
      return 1;
    }
    const std::string text = hostTranscript(plugin);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    std::printf("%s\n", path.c_str());
  }
  return 0;
}
