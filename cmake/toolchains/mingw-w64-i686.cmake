# 32-bit Windows: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-i686.cmake -DGYRELLE_WINDOWS_DEPS=...
set(GYRELLE_MINGW_TRIPLE i686-w64-mingw32)
set(GYRELLE_MINGW_PROCESSOR x86)
# SSE2 arithmetic rather than the x87 unit: single-precision results then
# round as on 64-bit machines, and the output matches theirs.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
