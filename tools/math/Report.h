// Everything the math report shows, computed from one set of strips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Enumeration.h"
#include "FeatureValue.h"
#include "MonteCarlo.h"
#include "StripSpread.h"

namespace mathreport {

// An award must come at least once in this many spins to pass the reachability test.
inline constexpr double kRarestAllowedOdds = 100'000'000.0;

struct WinBucket {
  int minLinePays;  // per coin of line bet, inclusive
  int maxLinePays;  // inclusive; -1 for no upper end
  std::string label;
  double probability = 0;
  double returnShare = 0;  // per coin staked
};

struct AwardOdds {
  std::string name;
  int symbol = -1;   // -1 for the free-spin awards
  int count = 0;
  int pay = 0;
  double spinProbability = 0;  // at least once on a spin
  double lineProbability = 0;  // on one given line; 0 for the free-spin awards
  double returnShare = 0;      // per coin staked (line awards)
  bool passes = false;         // reachable, and not rarer than 1 in 100 million spins
};

struct Report {
  slotmath::Strips strips;
  std::string stripSource;
  ExactFigures exact;
  FeatureValue feature;
  double featureReturn = 0;  // per coin staked
  double totalReturn = 0;
  int maxLinePays = 0;
  std::vector<WinBucket> buckets;
  std::vector<AwardOdds> awards;
  bool allAwardsPass = false;

  bool hasMonteCarlo = false;
  std::uint64_t monteCarloSeed = 0;
  SpinDraws monteCarloDraws = SpinDraws::Combination;
  MonteCarloResult monteCarlo;
  bool intervalHoldsExact = false;

  bool hasStripSpread = false;
  StripSpread stripSpread;

  double tableMs = 0, enumerationMs = 0, featureMs = 0;
};

// Builds the report; runs the Monte Carlo when `monteCarlo` asks for rounds above 0.
Report makeReport(const slotmath::Strips& strips, const std::string& stripSource,
                  const MonteCarloOptions& monteCarlo);

// Ratio shown as "1 in N"; "never" for 0.
std::string oddsText(double probability);

}  // namespace mathreport
