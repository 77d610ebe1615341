#include "tests/windows/ImportCounter.h"

#include <cstdio>
#include <cstring>

namespace gyrelle::testing {

namespace {

constexpr size_t kStubSize = 48;

// The stub for one import: count, note the caller's return address, then
// jump to the real function without touching its arguments. x64: rax and
// r11 are neither arguments nor preserved across calls; x86: the arguments
// are on the stack, which the stub leaves as it found it.
void writeStub(uint8_t* stub, volatile LONG_PTR* tally, void* target) {
#if defined(_WIN64)
  const uint64_t counter = reinterpret_cast<uint64_t>(tally);
  const uint64_t destination = reinterpret_cast<uint64_t>(target);
  const uint8_t code[] = {
      0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // mov rax, counter
      0xF0, 0x48, 0xFF, 0x00,              // lock inc qword [rax]
      0x4C, 0x8B, 0x1C, 0x24,              // mov r11, [rsp]
      0x4C, 0x89, 0x58, 0x08,              // mov [rax + 8], r11
      0x48, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0,  // mov rax, destination
      0xFF, 0xE0};                         // jmp rax
  std::memcpy(stub, code, sizeof code);
  std::memcpy(stub + 2, &counter, 8);
  std::memcpy(stub + 24, &destination, 8);
#else
  const uint32_t counter = reinterpret_cast<uint32_t>(tally);
  const uint32_t caller = counter + 4;
  const uint8_t code[] = {
      0xF0, 0xFF, 0x05, 0, 0, 0, 0,  // lock inc dword [counter]
      0x50,                          // push eax
      0x8B, 0x44, 0x24, 0x04,        // mov eax, [esp + 4]
      0xA3, 0, 0, 0, 0,              // mov [caller], eax
      0x58,                          // pop eax
      0xE9, 0, 0, 0, 0};             // jmp destination
  std::memcpy(stub, code, sizeof code);
  std::memcpy(stub + 3, &counter, 4);
  std::memcpy(stub + 13, &caller, 4);
  const int32_t relative = int32_t(reinterpret_cast<uint32_t>(target) - reinterpret_cast<uint32_t>(stub + sizeof code));
  std::memcpy(stub + 19, &relative, 4);
#endif
}

// "module+0xoffset" for a code address.
std::string placeOf(const void* address) {
  HMODULE module = nullptr;
  if (address == nullptr ||
      !GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCSTR>(address), &module)) {
    return "?";
  }
  char path[MAX_PATH] = "";
  GetModuleFileNameA(module, path, MAX_PATH);
  const char* name = path;
  for (const char* c = path; *c != 0; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(static_cast<const uint8_t*>(address) - reinterpret_cast<uint8_t*>(module)));
  return std::string(name) + offset;
}

}  // namespace

ImportCounter::ImportCounter(HMODULE module) {
  auto* base = reinterpret_cast<uint8_t*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (directory.VirtualAddress == 0) return;

  // Every slot first, so that one block of memory holds all the stubs.
  for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); d->Name != 0;
       ++d) {
    const std::string dll = reinterpret_cast<const char*>(base + d->Name);
    auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + (d->OriginalFirstThunk ? d->OriginalFirstThunk
                                                                                          : d->FirstThunk));
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      std::string function;
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
        function = "#" + std::to_string(IMAGE_ORDINAL(names->u1.Ordinal));
      } else {
        function = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData)->Name;
      }
      void** slot = reinterpret_cast<void**>(&slots->u1.Function);
      imports_.push_back(Import{dll + "!" + function, slot, *slot, nullptr});
    }
  }
  const size_t bytes = imports_.size() * (kStubSize + 2 * sizeof(LONG_PTR));
  stubs_ = static_cast<uint8_t*>(VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
  if (stubs_ == nullptr) {
    imports_.clear();
    return;
  }
  auto* counts = reinterpret_cast<volatile LONG_PTR*>(stubs_ + imports_.size() * kStubSize);
  for (size_t i = 0; i < imports_.size(); ++i) {
    Import& import = imports_[i];
    import.count = counts + 2 * i;  // the count, then the last caller
    import.count[0] = 0;
    import.count[1] = 0;
    uint8_t* stub = stubs_ + i * kStubSize;
    writeStub(stub, import.count, import.original);
    DWORD was = 0;
    VirtualProtect(import.slot, sizeof(void*), PAGE_READWRITE, &was);
    *import.slot = stub;
    VirtualProtect(import.slot, sizeof(void*), was, &was);
  }
  FlushInstructionCache(GetCurrentProcess(), stubs_, bytes);
}

ImportCounter::~ImportCounter() {
  for (Import& import : imports_) {
    DWORD was = 0;
    VirtualProtect(import.slot, sizeof(void*), PAGE_READWRITE, &was);
    *import.slot = import.original;
    VirtualProtect(import.slot, sizeof(void*), was, &was);
  }
  // The stubs stay: a thread of the module might still be inside one.
}

void ImportCounter::reset() {
  for (Import& import : imports_) {
    InterlockedExchangePointer(reinterpret_cast<void* volatile*>(import.count), nullptr);
    import.count[1] = 0;
  }
}

std::vector<std::string> ImportCounter::called() const {
  std::vector<std::string> result;
  for (const Import& import : imports_) {
    if (import.count[0] == 0) continue;
    const void* caller = reinterpret_cast<const void*>(import.count[1]);
    result.push_back(import.name + " x" + std::to_string(import.count[0]) + " (last from " + placeOf(caller) + ")");
  }
  return result;
}

}  // namespace gyrelle::testing
