# The product's name, version and maker, written once: project() gives the
# name and version, the vendor and its contact are here. The C++ side reads them from the
# generated engine/ProductName.h, the Turtle and the package from these
# variables.
set(GYRELLE_VENDOR "QuillfenSoundSoftware")
# Where users and packagers reach the maker: the plug-ins' metadata (LV2's
# maintainer, VST 3's factory, CLAP's descriptor) and the package name these.
set(GYRELLE_HOMEPAGE "https://quillfen.com/gyrelle")
set(GYRELLE_CONTACT_EMAIL "gyrelle@quillfen.com")
# The day this version was released, as the Debian package's changelog dates it.
set(GYRELLE_RELEASE_DATE "Sun, 13 Dec 2026 12:00:00 +0000")
set(GYRELLE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
set(GYRELLE_EFFECT_NAME "${PROJECT_NAME} v${GYRELLE_VERSION_TEXT}")
# The mono build's name is the effect's with this after it, in every format.
set(GYRELLE_MONO_SUFFIX " MONO")
# What a host's plug-in browser says of the effect (LV2's comment, CLAP's description).
set(GYRELLE_DESCRIPTION "Makes a sound seem to rise or fall for ever: pitch-shifted copies of the input, the grooves, move together around a cycle, each fading out at one end of its range and back in at the other.")

set(GYRELLE_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
configure_file(${PROJECT_SOURCE_DIR}/engine/ProductName.h.in ${GYRELLE_GENERATED_DIR}/engine/ProductName.h @ONLY)
