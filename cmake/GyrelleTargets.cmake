# Our own code builds with warnings as errors; third-party headers are system includes.
function(gyrelle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# A static library of ours that ends up inside the plug-in.
function(gyrelle_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  gyrelle_warnings(${target})
endfunction()

# gyrelle_module(TARGET OUTPUT_NAME [STAYS_LOADED]): a library that a host
# loads. It exports only what exports.map (Linux) or exports.def (Windows) in
# the calling folder names, and resolves every symbol at link time (except in
# the fuzz build, where the sanitizer and coverage runtimes live in the
# fuzzer that loads it). STAYS_LOADED keeps it mapped once loaded on Linux:
# FFTW keeps its planner tables for the life of the process, and they must
# not vanish under another FFTW user. On Windows it is self-contained (the
# toolchain links every program and DLL statically), so it needs only
# system DLLs. On Linux with GYRELLE_PORTABLE it carries the C++ runtime and
# the unwinder, and needs only libc, libm and, for the panel, libxcb.
function(gyrelle_module target output)
  cmake_parse_arguments(M "STAYS_LOADED" "" "" ${ARGN})
  gyrelle_warnings(${target})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output})
  # Stripped outside debug builds: a host loads it, nobody debugs it there.
  target_link_options(${target} PRIVATE $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>)
  if(WIN32)
    target_sources(${target} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/exports.def)
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
    return()
  endif()
  set(map ${CMAKE_CURRENT_SOURCE_DIR}/exports.map)
  target_link_options(${target} PRIVATE -Wl,--version-script=${map})
  gyrelle_portable_runtime(${target})
  if(TARGET gyrelle_exception_globals)
    # The unwinder too: LV2 hosts and lv2lint count libgcc_s as a C++
    # library. Its static copy finds a frame's unwind tables with glibc's
    # _dl_find_object, which makes glibc 2.35 the oldest that loads it.
    target_link_libraries(${target} PRIVATE gyrelle_exception_globals)
    target_link_options(${target} PRIVATE -static-libgcc)
  endif()
  if(M_STAYS_LOADED)
    target_link_options(${target} PRIVATE -Wl,-z,nodelete)
  endif()
  if(NOT GYRELLE_FUZZ)
    target_link_options(${target} PRIVATE -Wl,--no-undefined -Wl,-z,defs)
  endif()
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${map})
endfunction()

# With GYRELLE_PORTABLE, a Linux plug-in or program carries its C++ runtime
# (libstdc++, whose symbols stay hidden in it) and is stripped outside debug
# builds; a plug-in (gyrelle_module) the unwinder too. Unused sections go, and with them the runtime's references to
# glibc functions newer than the code needs (arc4random, 2.36, from a
# random_device that nothing calls).
function(gyrelle_portable_runtime target)
  if(GYRELLE_PORTABLE AND NOT WIN32)
    target_link_options(${target} PRIVATE -static-libstdc++ -Wl,--exclude-libs,ALL -Wl,--gc-sections
                        $<$<NOT:$<CONFIG:Debug,RelWithDebInfo>>:-s>)
  endif()
endfunction()
