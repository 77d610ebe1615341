# The libraries the Windows DLLs and their tests link (FFTW, FreeType,
# GoogleTest), from GYRELLE_WINDOWS_DEPS, the prefix that
# tools/windows/build-deps.sh ARCH DIR makes as DIR/prefix. Configuring
# builds them there from Debian's source packages when they are missing or
# their recipe changed (a few minutes, once), and checks them quickly
# otherwise; tools/setup-windows.sh installs what that needs.
if(NOT GYRELLE_WINDOWS_DEPS)
  message(FATAL_ERROR "GYRELLE_WINDOWS_DEPS must name the Windows libraries' prefix (the win64 and win32 presets do)")
endif()
option(GYRELLE_WINDOWS_DEPS_BUILD "Build the Windows libraries into GYRELLE_WINDOWS_DEPS while configuring" ON)
if(GYRELLE_WINDOWS_DEPS_BUILD)
  cmake_path(GET GYRELLE_WINDOWS_DEPS FILENAME last)
  if(NOT last STREQUAL "prefix")
    message(FATAL_ERROR "GYRELLE_WINDOWS_DEPS is DIR/prefix of tools/windows/build-deps.sh ARCH DIR; "
                        "for libraries of your own, -DGYRELLE_WINDOWS_DEPS_BUILD=OFF")
  endif()
  cmake_path(GET GYRELLE_WINDOWS_DEPS PARENT_PATH deps_dir)
  string(REGEX REPLACE "-.*" "" deps_arch "${GYRELLE_MINGW_TRIPLE}")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/windows/build-deps.sh ${deps_arch} ${deps_dir}
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/windows/build-deps.sh ${deps_arch} ${deps_dir} failed")
  endif()
endif()
