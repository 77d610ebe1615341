/*
 * Keeps the changes sorted by render sample. set inserts a change or replaces one. The editing
 * helpers read the state at a sample, alter a copy and set it there. at derives any sample's state
 * from the last change at or before it.
 */
#include "tests/support/ScriptedTimeline.h"

#include <algorithm>
#include <cmath>

namespace gyrelle::testing {

void ScriptedTimeline::set(int64_t at, const TransportState& state) {
  const auto place = std::upper_bound(changes_.begin(), changes_.end(), at,
                                      [](int64_t sample, const Change& c) { return sample < c.at; });
  // upper_bound finds the first change after `at`, so the one before it is the latest at or before
  // `at`. An equal sample is overwritten, not duplicated.
  if (place != changes_.begin() && (place - 1)->at == at) {
    (place - 1)->state = state;
  } else {
    changes_.insert(place, Change{at, state});
  }
}

void ScriptedTimeline::play(int64_t at, int64_t songSample, double tempo, int32_t numerator, int32_t denominator) {
  TransportState state;
  state.playing = true;
  state.tempo = tempo;
  state.numerator = numerator;
  state.denominator = denominator;
  set(at, state);
  // Setting the change first lets jump read it back as playing at the new tempo before it fills in
  // the position.
  jump(at, songSample);
}

void ScriptedTimeline::stop(int64_t at) {
  TransportState state = this->at(at);
  state.playing = false;
  set(at, state);
}

void ScriptedTimeline::start(int64_t at) {
  TransportState state = this->at(at);
  state.playing = true;
  set(at, state);
}

void ScriptedTimeline::changeTempo(int64_t at, double tempo) {
  TransportState state = this->at(at);
  state.tempo = tempo;
  set(at, state);
}

void ScriptedTimeline::jump(int64_t at, int64_t songSample) {
  TransportState state = this->at(at);
  state.samples = songSample;
  state.seconds = double(songSample) / rate_;
  // Song sample 96000 at 48000 Hz is 2 s, which at 120 a minute is 4 quarter notes.
  state.quarters = state.seconds * state.tempo / 60.0;
  set(at, state);
}

TransportState ScriptedTimeline::at(int64_t sample) const {
  const auto after = std::upper_bound(changes_.begin(), changes_.end(), sample,
                                      [](int64_t s, const Change& c) { return s < c.at; });
  if (after == changes_.begin()) return TransportState{};
  const Change& change = *(after - 1);
  TransportState state = change.state;
  // A stopped song keeps its position however far the sample is from the change.
  if (!state.playing) return state;
  const int64_t moved = sample - change.at;
  // Wrapping, as a hostile host's counter may: never undefined.
  state.samples = int64_t(uint64_t(state.samples) + uint64_t(moved));
  const double seconds = double(moved) / rate_;
  state.seconds += seconds;
  // A playing change at render sample 1000, read at 49000 at 48000 Hz: moved is 48000, so 1 s and
  // 2 quarters (at 120) are added.
  state.quarters += seconds * state.tempo / 60.0;
  return state;
}

std::vector<int64_t> ScriptedTimeline::changesWithin(int64_t from, int64_t to) const {
  std::vector<int64_t> within;
  for (const Change& c : changes_) {
    // Both ends are excluded: a change exactly at `from` or `to` is not listed.
    if (c.at > from && c.at < to) within.push_back(c.at);
  }
  return within;
}

}  // namespace gyrelle::testing
