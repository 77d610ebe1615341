/*
 * Holds the texts the help overlay draws: the scrolling help page as a list closed by an "EOF"
 * entry, the about page's fixed lines, and titles built from the effect-name macros at compile
 * time.
 */
#include "editor/HelpText.h"

#include <cstring>

#include "engine/ProductName.h"

namespace gyrelle {

const char* const kHelpLines[] = {
    "",
    "WHAT IS GYRELLE?",
    "",
    "Gyrelle mixes together multiple pitch-shifts of your input signal,",
    "increasing or decreasing their pitches in parallel, and fades them in/out",
    "at the extremes of their range.  This can create the illusion of a sound",
    "that seems to continually rise or fall, but doesn't actually change in",
    "average pitch.  Gyrelle works best with long, static sounds such as",
    "repeated drum patterns or 'pad' sounds.",
    "",
    "The parameters:",
    "",
    "GROOVES: number of parallel pitch-shifts used.",
    "",
    "RANGE: number of semitones over which the grooves are spaced",
    "",
    "SPEED: rate at which groove rise or fall in pitch.  Units are in cycles",
    "per second (Hz).",
    "",
    "PITCH BIAS: biases the grooves towards the bottom or top of their",
    "movement range.",
    "",
    "VOL BIAS: pulls the fade at the ends of the gyrelle from concave",
    "(negative), through straight (zero), to convex (positive).",
    "",
    "LOUDEST PITCH: raises or lowers the centre point for the fades.",
    "",
    "RENDER LEVEL: higher render levels produce cleaner sounding results,",
    "but take more CPU time.  If CPU time runs out, RENDER LEVEL will",
    "automatically decrease.",
    "",
    "DRY/WET SLIDERS: mix gyrelled sound with input signal.",
    "",
    "For more information see \"README.TXT\".",
    "EOF",
};

// Walks up to the "EOF" entry, which is not counted, so the list must end with it; the list as
// shown gives 34, the leading blank line included.
int32_t countHelpLines() {
  int32_t n = 0;
  while (std::strcmp(kHelpLines[n], "EOF") != 0) ++n;
  return n;
}

// Adjacent string literals join at compile time, so the title needs no buffer or work at run time.
const char* const kHelpTitle = GYRELLE_EFFECT_NAME " HELP";
const char* const kAboutTitle = kEffectName;
// The about page draws these in order, one per line height, so there must be exactly
// kAboutLineCount of them.
const char* const kAboutLines[kAboutLineCount] = {
    ("Designed and built by " GYRELLE_VENDOR_NAME),  // one line: the parentheses say so to clang
    "",
    "An endless glissando: grooves that rise or fall for ever",
    "Mono and stereo VST 2 effect for Linux",
    "",
    "To reach the publisher, ask where you obtained this plug-in",
};
const char* const kMakerLogoText = "QuillfenEffects";

}  // namespace gyrelle
