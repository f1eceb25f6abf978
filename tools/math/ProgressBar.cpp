// Terminal progress bar.
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace mathreport {

// Drawing needs the caller's wish, a terminal on stderr and no CI variable, whatever its value.
ProgressBar::ProgressBar(bool wanted)
    : enabled_(wanted && isatty(STDERR_FILENO) && std::getenv("CI") == nullptr) {}

void ProgressBar::update(std::uint64_t done, std::uint64_t total) {
  if (!enabled_ || total == 0) return;
  // Whole tenths of a percent: 1,234 of 10,000 gives 123, drawn as 12.3 % with 123 * 40 / 1000 = 4
  // marks. A call that lands on the same tenth draws nothing.
  const int permille = static_cast<int>(done * 1000 / total);
  if (permille == lastPermille_) return;
  lastPermille_ = permille;
  const int width = 40, filled = permille * width / 1000;
  char bar[width + 1];
  for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '.';
  bar[width] = '\0';
  std::fprintf(stderr, "\rMonte Carlo [%s] %5.1f %% (%llu / %llu)", bar, permille / 10.0,
               static_cast<unsigned long long>(done), static_cast<unsigned long long>(total));
  std::fflush(stderr);
}

void ProgressBar::finish() {
  // lastPermille_ stays -1 until the first draw, so a bar that never showed leaves no blank line.
  if (enabled_ && lastPermille_ >= 0) std::fprintf(stderr, "\n");
}

}  // namespace mathreport
