# cmake --install puts every format where Linux hosts look for them: the VST 2
# libraries in ~/.vst, the LV2 bundle in ~/.lv2, the VST 3 bundle in ~/.vst3.
# Other folders:
# cmake -B build -DGYRELLE_VST_DIR=/some/dir -DGYRELLE_LV2_DIR=/other/dir -DGYRELLE_VST3_DIR=/third/dir
set(GYRELLE_VST_DIR "$ENV{HOME}/.vst" CACHE PATH "Folder that cmake --install puts the VST 2 plug-ins into")
set(GYRELLE_LV2_DIR "$ENV{HOME}/.lv2" CACHE PATH "Folder that cmake --install puts the LV2 bundle into")
set(GYRELLE_VST3_DIR "$ENV{HOME}/.vst3" CACHE PATH "Folder that cmake --install puts the VST 3 bundle into")

if(NOT (TARGET gyrelle_mono AND TARGET gyrelle_stereo AND TARGET gyrelle_lv2_dsp))
  return()
endif()

install(TARGETS gyrelle_mono gyrelle_stereo LIBRARY DESTINATION "${GYRELLE_VST_DIR}" COMPONENT user)
install(DIRECTORY ${GYRELLE_LV2_BUNDLE} DESTINATION "${GYRELLE_LV2_DIR}" COMPONENT user USE_SOURCE_PERMISSIONS)

# The Debian package holds both formats in the system folders, /usr/lib/vst
# and /usr/lib/lv2; only CPack installs this component.
install(TARGETS gyrelle_mono gyrelle_stereo LIBRARY DESTINATION lib/vst COMPONENT system EXCLUDE_FROM_ALL)
install(DIRECTORY ${GYRELLE_LV2_BUNDLE} DESTINATION lib/lv2 COMPONENT system EXCLUDE_FROM_ALL
  USE_SOURCE_PERMISSIONS)
# The VST 3 bundle: real files, as some hosts follow no links.
if(TARGET gyrelle_vst3)
  install(DIRECTORY ${GYRELLE_VST3_BUNDLE} DESTINATION "${GYRELLE_VST3_DIR}" COMPONENT user USE_SOURCE_PERMISSIONS)
  install(DIRECTORY ${GYRELLE_VST3_BUNDLE} DESTINATION lib/vst3 COMPONENT system EXCLUDE_FROM_ALL
    USE_SOURCE_PERMISSIONS)
endif()
# The licences of the fonts compiled into the panel travel with them.
install(FILES ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-LiberationSans.txt
              ${PROJECT_SOURCE_DIR}/resources/fonts/LICENSE-DejaVuSans.txt
        DESTINATION share/doc/gyrelle COMPONENT system EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gyrelle)
set(CPACK_PACKAGE_VENDOR "${GYRELLE_VENDOR}")
set(CPACK_PACKAGE_CONTACT "${GYRELLE_VENDOR}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Endless-glissando audio effect (VST 2, VST 3 and LV2)")
set(CPACK_PACKAGE_DESCRIPTION "Gyrelle makes sounds seem to rise or fall for ever: pitch-shifted copies of\
 the input move together around a cycle. Mono and stereo builds, as VST 2 plug-ins in /usr/lib/vst and as\
 an LV2 bundle in /usr/lib/lv2, and one VST 3 bundle for both in /usr/lib/vst3.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL system)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
