// Waiting for something another thread, process or server does.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace gyrelle::testing {

inline void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Polls `done` until it holds or `ms` milliseconds have passed; answers whether it holds.
inline bool waitFor(const std::function<bool()>& done, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    sleepMs(5);
  }
  return true;
}

}  // namespace gyrelle::testing
