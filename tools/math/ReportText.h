// The report as plain text for designers and reviewers.
#pragma once

#include <cstdio>

#include "Report.h"

namespace mathreport {
void printText(const Report& report, std::FILE* out);
}
