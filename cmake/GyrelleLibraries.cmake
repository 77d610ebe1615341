# FFTW (single precision, with its planner lock) and FreeType, as the
# targets gyrelle_fftw and gyrelle_freetype, from one of three places:
# - Windows: static libraries in GYRELLE_WINDOWS_DEPS (the toolchain's
#   pkg-config answers from there), which configuring builds from Debian's
#   source packages into the build tree;
# - Linux with GYRELLE_PORTABLE: position-independent static libraries in
#   GYRELLE_LINUX_DEPS, built the same way, so that a plug-in needs no FFTW
#   or FreeType on the machine that loads it;
# - otherwise Debian's shared libraries (libfftw3-dev, libfreetype-dev), as
#   the Debian package and the sanitizer builds have them.
# tools/build-deps.sh HOST DIR builds into DIR/prefix once; later runs check
# its stamps quickly. tools/setup.sh installs what that needs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

option(GYRELLE_DEPS_BUILD "Build the static libraries into GYRELLE_WINDOWS_DEPS or GYRELLE_LINUX_DEPS while configuring" ON)
# Builds the libraries for HOST into PREFIX, which must be DIR/prefix.
function(gyrelle_build_deps host prefix)
  if(NOT GYRELLE_DEPS_BUILD)
    return()
  endif()
  cmake_path(GET prefix FILENAME last)
  if(NOT last STREQUAL "prefix")
    message(FATAL_ERROR "The libraries' prefix ${prefix} is DIR/prefix of tools/build-deps.sh HOST DIR; "
                        "for libraries of your own, -DGYRELLE_DEPS_BUILD=OFF")
  endif()
  cmake_path(GET prefix PARENT_PATH dir)
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/build-deps.sh ${host} ${dir} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tools/build-deps.sh ${host} ${dir} failed")
  endif()
endfunction()

add_library(gyrelle_fftw INTERFACE)
add_library(gyrelle_freetype INTERFACE)
if(WIN32)
  if(NOT GYRELLE_WINDOWS_DEPS)
    message(FATAL_ERROR "GYRELLE_WINDOWS_DEPS must name the Windows libraries' prefix (the win64 and win32 presets do)")
  endif()
  gyrelle_build_deps(${GYRELLE_MINGW_TRIPLE} ${GYRELLE_WINDOWS_DEPS})
  # The planner lock is built into FFTW's main library there.
  pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
  pkg_check_modules(GYRELLE_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  target_link_libraries(gyrelle_fftw INTERFACE PkgConfig::FFTW3F)
  target_link_libraries(gyrelle_freetype INTERFACE PkgConfig::GYRELLE_FREETYPE)
elseif(GYRELLE_PORTABLE)
  set(GYRELLE_LINUX_DEPS ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH
      "Prefix of the static FFTW and FreeType that the portable Linux build links")
  gyrelle_build_deps(${CMAKE_SYSTEM_PROCESSOR}-linux-gnu ${GYRELLE_LINUX_DEPS})
  foreach(file lib/libfftw3f.a lib/libfreetype.a include/fftw3.h include/freetype2/ft2build.h)
    if(NOT EXISTS ${GYRELLE_LINUX_DEPS}/${file})
      message(FATAL_ERROR "GYRELLE_PORTABLE: ${GYRELLE_LINUX_DEPS}/${file} is missing")
    endif()
  endforeach()
  # Named by path, so that no shared library of the system is taken instead.
  target_link_libraries(gyrelle_fftw INTERFACE ${GYRELLE_LINUX_DEPS}/lib/libfftw3f.a Threads::Threads)
  target_include_directories(gyrelle_fftw SYSTEM INTERFACE ${GYRELLE_LINUX_DEPS}/include)
  target_link_libraries(gyrelle_freetype INTERFACE ${GYRELLE_LINUX_DEPS}/lib/libfreetype.a)
  target_include_directories(gyrelle_freetype SYSTEM INTERFACE ${GYRELLE_LINUX_DEPS}/include/freetype2)
else()
  # FFTW's threads library provides the process-wide planner lock.
  pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
  find_library(FFTW3F_THREADS fftw3f_threads REQUIRED)
  pkg_check_modules(GYRELLE_FREETYPE REQUIRED IMPORTED_TARGET freetype2)
  target_link_libraries(gyrelle_fftw INTERFACE ${FFTW3F_THREADS} PkgConfig::FFTW3F)
  target_link_libraries(gyrelle_freetype INTERFACE PkgConfig::GYRELLE_FREETYPE)
endif()
