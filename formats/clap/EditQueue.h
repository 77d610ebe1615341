// The panel's edits on their way to the host: the main thread (the panel)
// writes, and whichever call reports to the host reads: process on the
// audio thread, or flush (never both at once). A single-writer,
// single-reader ring of fixed size: neither side waits or allocates.
#pragma once

#include <atomic>
#include <cstdint>

namespace gyrelle::clap {

struct PanelEdit {
  enum Kind : uint8_t { kBegin, kValue, kEnd };
  Kind kind;
  uint32_t paramId;
  double value;  // plain value, for kValue
};

class EditQueue {
 public:
  static constexpr uint32_t kCapacity = 256;

  // Main thread. False when the ring is too full to take it: a value
  // leaves room for the end of its gesture, so an end is never lost while
  // values are.
  bool push(const PanelEdit& edit) {
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    const uint32_t used = tail - head_.load(std::memory_order_acquire);
    const uint32_t reserve = edit.kind == PanelEdit::kEnd ? 0 : (edit.kind == PanelEdit::kBegin ? 1 : 2);
    if (used + reserve >= kCapacity) return false;
    ring_[tail % kCapacity] = edit;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }

  // The reporting call. False when empty.
  bool pop(PanelEdit& edit) {
    const uint32_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    edit = ring_[head % kCapacity];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Any thread: whether edits wait.
  bool pending() const { return head_.load(std::memory_order_acquire) != tail_.load(std::memory_order_acquire); }

 private:
  PanelEdit ring_[kCapacity];
  std::atomic<uint32_t> head_{0};  // the reader's
  std::atomic<uint32_t> tail_{0};  // the writer's
};

}  // namespace gyrelle::clap
