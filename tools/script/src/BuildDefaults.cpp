// The build's paths, from compile definitions set by tools/script/CMakeLists.txt.
#include "BuildDefaults.h"

#ifndef QUENVAR_TEST_HOST_JAR
#error "QUENVAR_TEST_HOST_JAR must be defined by the build"
#endif

namespace qvscript::defaults {

const char* hostJar() { return QUENVAR_TEST_HOST_JAR; }
const char* hostSource() { return QUENVAR_TEST_HOST_SOURCE; }
const char* coreLibrary() { return QUENVAR_LIBRARY_PATH; }
const char* assetsDir() { return QUENVAR_ASSETS_DIR; }

}  // namespace qvscript::defaults
