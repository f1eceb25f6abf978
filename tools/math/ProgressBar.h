// A one-line progress bar on stderr, drawn only on a terminal and outside CI.
#pragma once

#include <cstdint>

namespace mathreport {

class ProgressBar {
 public:
  explicit ProgressBar(bool wanted);  // also off when stderr is not a terminal or CI is set
  bool enabled() const { return enabled_; }
  void update(std::uint64_t done, std::uint64_t total);
  void finish();

 private:
  bool enabled_;
  int lastPermille_ = -1;
};

}  // namespace mathreport
