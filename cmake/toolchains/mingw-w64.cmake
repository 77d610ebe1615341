# Cross-building for Windows with Debian's mingw-w64 (posix thread model).
# Included by the per-architecture toolchain files, which set
# GYRELLE_MINGW_TRIPLE first. The libraries the DLLs link (FFTW, FreeType,
# GoogleTest) come from GYRELLE_WINDOWS_DEPS, built by tools/build-deps.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${GYRELLE_MINGW_PROCESSOR})
set(CMAKE_C_COMPILER ${GYRELLE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GYRELLE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GYRELLE_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${GYRELLE_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${GYRELLE_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Every DLL and program is self-contained: the C++ runtime, libgcc and
# winpthread are linked in, so only system DLLs are needed beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# The dependencies' prefix is handed down to try_compile projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GYRELLE_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${GYRELLE_MINGW_TRIPLE} ${GYRELLE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the Windows libraries only.
set(ENV{PKG_CONFIG_LIBDIR} ${GYRELLE_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# Test programs run under Wine (tools/windows/wine-run.sh keeps a prefix in the build tree).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../../tools/windows/wine-run.sh)
