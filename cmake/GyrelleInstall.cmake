# cmake --install puts the plug-ins where Linux hosts look for them: the VST 2
# libraries in ~/.vst, the VST 3 bundle in ~/.vst3, the LV2 bundle in ~/.lv2,
# Gyrelle.clap in ~/.clap. Other folders: cmake --preset release
# -DGYRELLE_VST_DIR=... -DGYRELLE_VST3_DIR=... -DGYRELLE_LV2_DIR=... -DGYRELLE_CLAP_DIR=...
set(GYRELLE_VST_DIR "$ENV{HOME}/.vst" CACHE PATH "Folder that cmake --install puts the VST 2 plug-ins into")
set(GYRELLE_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Folder that cmake --install puts the LV2 bundle into")
set(GYRELLE_CLAP_DIR "$ENV{HOME}/.clap" CACHE PATH "Folder that cmake --install puts Gyrelle.clap into")
set(GYRELLE_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Folder that cmake --install puts the VST 3 bundle into")

# The user's folders by default; the Debian package holds the same in the
# system folders, /usr/lib/vst, /usr/lib/vst3, /usr/lib/lv2 and /usr/lib/clap,
# a component that only CPack installs.
if(GYRELLE_BUILD_VST2)
  install(TARGETS gyrelle_mono gyrelle_stereo LIBRARY DESTINATION "${GYRELLE_VST_DIR}" COMPONENT user)
  install(TARGETS gyrelle_mono gyrelle_stereo LIBRARY DESTINATION lib/vst COMPONENT system EXCLUDE_FROM_ALL)
endif()
if(GYRELLE_BUILD_VST3)
  install(DIRECTORY $<TARGET_PROPERTY:gyrelle_vst3,GYRELLE_BUNDLE> DESTINATION "${GYRELLE_VST3_DIR}" COMPONENT user
          USE_SOURCE_PERMISSIONS)
  install(DIRECTORY $<TARGET_PROPERTY:gyrelle_vst3,GYRELLE_BUNDLE> DESTINATION lib/vst3 COMPONENT system
          EXCLUDE_FROM_ALL USE_SOURCE_PERMISSIONS)
endif()
if(GYRELLE_BUILD_LV2)
  # The bundle is the folder of its DSP library, the UI library and the Turtle beside it.
  install(DIRECTORY $<TARGET_FILE_DIR:gyrelle_lv2_dsp> DESTINATION "${GYRELLE_LV2_DIR}" COMPONENT user
          USE_SOURCE_PERMISSIONS)
  install(DIRECTORY $<TARGET_FILE_DIR:gyrelle_lv2_dsp> DESTINATION lib/lv2 COMPONENT system EXCLUDE_FROM_ALL
          USE_SOURCE_PERMISSIONS)
endif()
if(GYRELLE_BUILD_CLAP)
  install(TARGETS gyrelle_clap LIBRARY DESTINATION "${GYRELLE_CLAP_DIR}" COMPONENT user)
  install(TARGETS gyrelle_clap LIBRARY DESTINATION lib/clap COMPONENT system EXCLUDE_FROM_ALL)
endif()
# The renderer finds the stereo plug-in in ../lib/vst from /usr/bin.
if(GYRELLE_BUILD_RENDER)
  install(TARGETS gyrelle-render RUNTIME DESTINATION bin COMPONENT system EXCLUDE_FROM_ALL)
  install(FILES $<TARGET_PROPERTY:gyrelle-render,GYRELLE_MANUAL_PAGE> DESTINATION share/man/man1
          COMPONENT system EXCLUDE_FROM_ALL)
endif()

# The package's copyright file, in Debian's machine-readable format: the
# product under the GPL, and the fonts compiled into the panel under their
# own licences, whose paragraphs resources/fonts/LICENSE-*.txt hold as
# Debian's font packages state them.
function(gyrelle_font_copyright out licence files package)
  file(READ ${licence} text)
  string(FIND "${text}" "\nFiles: *\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${licence} has no 'Files: *' paragraph")
  endif()
  math(EXPR at "${at} + 10")
  string(SUBSTRING "${text}" ${at} -1 paragraph)
  string(STRIP "${paragraph}" paragraph)
  set(${out} "Files: ${files}\nComment: Compiled unchanged into the libraries that draw the panel, from the Debian package ${package}.\n${paragraph}\n" PARENT_SCOPE)
endfunction()
gyrelle_font_copyright(liberation ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-LiberationSans.txt
  "LiberationSans-Regular.ttf LiberationSans-Bold.ttf" fonts-liberation2)
gyrelle_font_copyright(dejavu ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-DejaVuSans.txt
  "DejaVuSans.ttf" fonts-dejavu-core)
set(copyright ${CMAKE_BINARY_DIR}/doc/copyright)
set(GYRELLE_MAINTAINER "${GYRELLE_VENDOR} <${GYRELLE_CONTACT_EMAIL}>")
file(WRITE ${copyright}.new "\
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: gyrelle
Upstream-Contact: ${GYRELLE_MAINTAINER}

Files: *
Copyright: 2026 QuillfenSoundSoftware
License: GPL-3.0-or-later

${liberation}
${dejavu}
License: GPL-3.0-or-later
 This program is free software: you can redistribute it and/or modify
 it under the terms of the GNU General Public License as published by
 the Free Software Foundation, either version 3 of the License, or
 (at your option) any later version.
 .
 This program is distributed in the hope that it will be useful,
 but WITHOUT ANY WARRANTY; without even the implied warranty of
 MERCHANTABILITY or FITNESS FOR A PARTICULAR PURPOSE.  See the
 GNU General Public License for more details.
 .
 On Debian systems, the complete text of the GNU General Public License
 version 3 can be found in \"/usr/share/common-licenses/GPL-3\".
")
file(COPY_FILE ${copyright}.new ${copyright} ONLY_IF_DIFFERENT)
file(REMOVE ${copyright}.new)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-LiberationSans.txt
  ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-DejaVuSans.txt)
install(FILES ${copyright} DESTINATION share/doc/gyrelle COMPONENT system EXCLUDE_FROM_ALL)
# A native package's changelog, compressed as Debian's tools do (-9, no name or time).
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/doc/changelog OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${CMAKE_BINARY_DIR}/doc/changelog failed")
endif()
install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION share/doc/gyrelle COMPONENT system EXCLUDE_FROM_ALL)
# The fonts' licence texts travel with them, as they always have.
install(FILES ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-LiberationSans.txt
              ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-DejaVuSans.txt
        DESTINATION share/doc/gyrelle COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gyrelle)
set(CPACK_PACKAGE_VENDOR "${GYRELLE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${GYRELLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GYRELLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${GYRELLE_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Endless-glissando audio effect (VST 2, VST 3, LV2 and CLAP)")
# The extended description's lines, each within the 80 columns dpkg shows.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Gyrelle makes sounds seem to rise or fall for ever: pitch-shifted copies"
  "of the input move together around a cycle, each fading out at one end of"
  "its range and back in at the other."
  "Mono and stereo plug-ins: VST 2 in /usr/lib/vst, one VST 3 bundle for"
  "both in /usr/lib/vst3, an LV2 bundle in /usr/lib/lv2 and CLAP in"
  "/usr/lib/clap; gyrelle-render runs them over audio files.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
# A Debian package states its licence in its copyright file (above); an RPM in a field.
set(CPACK_RPM_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
# Depends from dpkg-shlibdeps, without CPack's ldconfig calls (cmake/debian/Depends.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/Depends.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL system)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
