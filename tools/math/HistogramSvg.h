// The win distribution as an SVG bar chart (probability on a log scale).
#pragma once

#include <string>

#include "Report.h"

namespace mathreport {
// Returns false when the file cannot be written.
bool writeHistogramSvg(const Report& report, const std::string& path);
}
