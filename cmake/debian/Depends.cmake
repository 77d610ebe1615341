# Run by CPack once the package's files are staged (CPACK_PRE_BUILD_SCRIPTS):
# the package's Depends field from the libraries its ELF files link, as
# dpkg-shlibdeps reads them from Debian's own package information. CPack's
# own way to do it (CPACK_DEBIAN_PACKAGE_SHLIBDEPS) would also add ldconfig
# calls for the plug-ins in /usr/lib/vst and /usr/lib/clap, which are no
# libraries for the linker's cache.
file(GLOB_RECURSE staged LIST_DIRECTORIES false "${CPACK_TEMPORARY_DIRECTORY}/*")
set(elf_files "")
foreach(file IN LISTS staged)
  if(NOT IS_SYMLINK "${file}")
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
      list(APPEND elf_files "${file}")
    endif()
  endif()
endforeach()
if(NOT elf_files)
  message(FATAL_ERROR "Depends.cmake: no ELF file in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
# dpkg-shlibdeps wants a debian/control in its working folder, even an empty one.
set(work "${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps")
file(REMOVE_RECURSE "${work}")
file(WRITE "${work}/debian/control" "")
execute_process(COMMAND dpkg-shlibdeps -O ${elf_files}
  WORKING_DIRECTORY "${work}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "shlibs:Depends=([^\n]*)")
  message(FATAL_ERROR "dpkg-shlibdeps failed (${status}): ${err}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
message(STATUS "Depends: ${CPACK_DEBIAN_PACKAGE_DEPENDS}")
