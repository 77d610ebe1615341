# 64-bit Windows: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake -DGYRELLE_WINDOWS_DEPS=...
set(GYRELLE_MINGW_TRIPLE x86_64-w64-mingw32)
set(GYRELLE_MINGW_PROCESSOR AMD64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
