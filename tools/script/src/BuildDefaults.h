// Paths the build bakes into the runner: the test host jar and its source, libquenvar.so and
// the generated art pack. Each may be overridden on the command line or by the environment.
#pragma once

namespace qvscript::defaults {

const char* hostJar();
const char* hostSource();
const char* coreLibrary();
const char* assetsDir();

}  // namespace qvscript::defaults
