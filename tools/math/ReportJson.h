// The report as JSON for tools.
#pragma once

#include <cstdio>

#include "Report.h"

namespace mathreport {
void printJson(const Report& report, std::FILE* out);
}
