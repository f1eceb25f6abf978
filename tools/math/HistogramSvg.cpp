// SVG bar chart of the win buckets; self-contained, no fonts or scripts needed.
#include "HistogramSvg.h"

#include <cmath>
#include <cstdio>

namespace mathreport {

// Grid lines and bars take their heights from the same log scale, so a bar can be read against the
// lines. Opening with "w" empties a file already at the path.
bool writeHistogramSvg(const Report& r, const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return false;
  const int n = static_cast<int>(r.buckets.size());
  const double left = 70, top = 50, plotH = 300, barW = 70, gap = 14;
  // Each bucket adds 84 units of width, so ten buckets give 70 + 840 + 30 = 940.
  const double width = left + n * (barW + gap) + 30, height = top + plotH + 90;
  const double minExp = -8;  // 1e-8 at the bottom, 1 at the top
  // SVG y grows downwards: p = 1 gives 50 (top), 1e-4 gives 50 + 300 * 4/8 = 200, and 1e-8 gives
  // 350. Zero has no logarithm, so it goes to the bottom, as does anything below 1e-8.
  auto y = [&](double p) {
    const double e = p > 0 ? std::log10(p) : minExp;
    return top + plotH * (e < minExp ? 1.0 : -e / -minExp);
  };
  std::fprintf(f, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" font-family=\"sans-serif\">\n", width, height);
  std::fprintf(f, "<rect width=\"100%%\" height=\"100%%\" fill=\"white\"/>\n");
  std::fprintf(f, "<text x=\"%.0f\" y=\"28\" font-size=\"18\">Base-game win per spin (x stake), return %.4f %%, hit frequency %.4f %%</text>\n",
               left, 100 * r.exact.baseReturn(), 100 * r.exact.hitFrequency());
  for (int e = 0; e >= minExp; --e) {
    const double yy = y(std::pow(10.0, e));
    std::fprintf(f, "<line x1=\"%.0f\" y1=\"%.1f\" x2=\"%.0f\" y2=\"%.1f\" stroke=\"#ddd\"/>\n", left, yy, width - 20, yy);
    std::fprintf(f, "<text x=\"%.0f\" y=\"%.1f\" font-size=\"12\" text-anchor=\"end\">1e%d</text>\n", left - 6, yy + 4, e);
  }
  for (int i = 0; i < n; ++i) {
    const WinBucket& b = r.buckets[i];
    const double x = left + gap / 2 + i * (barW + gap);
    const double yy = y(b.probability);
    // The bar hangs from its top edge down to the base line at 350; an empty bucket gets height 0
    // but keeps its labels.
    std::fprintf(f, "<rect x=\"%.1f\" y=\"%.1f\" width=\"%.0f\" height=\"%.1f\" fill=\"#3b6fb6\"/>\n", x, yy, barW, top + plotH - yy);
    std::fprintf(f, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"11\" text-anchor=\"middle\">%.3g%%</text>\n", x + barW / 2, yy - 4,
                 100 * b.probability);
    std::fprintf(f, "<text x=\"%.1f\" y=\"%.1f\" font-size=\"12\" text-anchor=\"middle\">%s</text>\n", x + barW / 2,
                 top + plotH + 18, b.label.c_str());
  }
  std::fprintf(f, "<text x=\"%.0f\" y=\"%.0f\" font-size=\"12\">probability per spin, log scale; exact over all 248,832 stop combinations</text>\n",
               left, top + plotH + 50);
  std::fprintf(f, "</svg>\n");
  // Buffered text may reach the disk only at the close, so a failure there is reported too.
  return std::fclose(f) == 0;
}

}  // namespace mathreport
