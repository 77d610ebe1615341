// Counts every call a loaded DLL makes to the functions it imports (the C
// runtime's malloc and free, the system's locks, waits, thread and memory
// calls...): each slot of the DLL's import address table is pointed at a
// small stub that counts and jumps on to the real function. Windows has no
// system-call filter to lean on, but a DLL reaches the system only through
// its imports, so this sees everything the audio path could do.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gyrelle::testing {

class ImportCounter {
 public:
  // Patches the module's import table; restored by the destructor. Call
  // them while no other thread runs the module's code.
  explicit ImportCounter(HMODULE module);
  ~ImportCounter();
  ImportCounter(const ImportCounter&) = delete;
  ImportCounter& operator=(const ImportCounter&) = delete;

  // The number of imports patched ("DLL!function" each), 0 when it failed.
  size_t size() const { return imports_.size(); }
  // Zeroes every count.
  void reset();
  // "DLL!function xN (last from module+0xoffset)" for every import called
  // since the last reset.
  std::vector<std::string> called() const;

 private:
  struct Import {
    std::string name;
    void** slot;        // the import address table entry
    void* original;     // where it pointed
    volatile LONG_PTR* count;  // the count, then the last caller's return address
  };
  std::vector<Import> imports_;
  uint8_t* stubs_ = nullptr;  // executable memory: the stubs, then the counts
};

}  // namespace gyrelle::testing
