// A transcript of everything a host can ask an instance and read back
// without audio: the record's fields, every opcode's answer and what it
// wrote, every parameter's value, text, label and name over a grid of
// values, the program names. The stored transcripts come from the Linux
// libraries; the Windows DLLs must give the same text.
#pragma once

#include <string>

namespace gyrelle::testing {

// Drives a fresh instance of "gyrelle-mono" or "gyrelle-stereo" through a
// fixed script; one line per question.
std::string hostTranscript(const std::string& plugin);

// Where the stored transcript of a build lives in the source tree.
std::string transcriptPath(const std::string& plugin);

}  // namespace gyrelle::testing
