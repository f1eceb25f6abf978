// The assembled report: award odds test, shares that add up, strip arguments, JSON and SVG.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "HistogramSvg.h"
#include "Report.h"
#include "ReportJson.h"
#include "StripArgs.h"
#include "StripSpread.h"

using namespace mathreport;

namespace {

// Builds whole reports from strips and checks that their figures agree with one another and with
// what is written out. makeReport turns strips into awards, buckets and totals; the tests add
// those parts up again, compare the sums with the exact figures, then parse the JSON and count the
// bars in the SVG. The strip parser and the strip sampler, which supply or vary the input, are
// tested beside it. Setting rounds to 0 leaves the simulation out, so a report built that way has
// hasMonteCarlo false.
MonteCarloOptions noMonteCarlo() {
  MonteCarloOptions o;
  o.rounds = 0;
  return o;
}

}  // namespace

TEST(Report, FiguresAddUpAndEveryAwardIsReachable) {
  const Report r = makeReport(gameStrips(1), "test", noMonteCarlo());
  EXPECT_TRUE(r.allAwardsPass);
  // Seven symbols have three pay entries and four have four, so the line awards number 7 * 3 + 4 *
  // 4 = 37.
  EXPECT_EQ(r.awards.size(), 37u + 2u);  // every pay-table entry and both free-spin awards
  double shares = 0;
  for (const AwardOdds& a : r.awards) {
    EXPECT_TRUE(a.passes) << a.name;
    EXPECT_GT(a.spinProbability, 0) << a.name;
    shares += a.returnShare;
  }
  // The sum also runs over the two free-spin awards, yet it must equal the base return: what the
  // feature pays is held apart in featureReturn. The tolerance is relative because the shares are
  // rounded sums.
  EXPECT_NEAR(shares, r.exact.baseReturn(), 1e-12 * r.exact.baseReturn());
  double p = 0, ret = 0;
  for (const WinBucket& b : r.buckets) {
    p += b.probability;
    ret += b.returnShare;
  }
  EXPECT_NEAR(p, 1.0, 1e-12);
  EXPECT_NEAR(ret, r.exact.baseReturn(), 1e-12 * r.exact.baseReturn());
  // The first bucket must hold exactly the spins that pay nothing, so its probability is the
  // complement of the hit frequency.
  EXPECT_NEAR(r.buckets[0].probability, 1 - r.exact.hitFrequency(), 1e-15);
  EXPECT_NEAR(r.totalReturn, r.exact.baseReturn() + r.featureReturn, 1e-12 * r.totalReturn);
  EXPECT_GT(r.featureReturn, 0);
  EXPECT_FALSE(r.hasMonteCarlo);
}

TEST(Report, AnAwardTheStripsCannotShowFailsTheOddsTest) {
  // No wild on any reel: the wild's own row can never pay.
  std::string error;
  // Id 11 stands twice, taking the place of 8. The parser has to accept this: it demands twelve
  // ids in range, not a permutation.
  std::string reel = "0,1,2,3,4,5,6,7,11,9,10,11";
  const auto strips = parseStrips(reel + "/" + reel + "/" + reel + "/" + reel + "/" + reel, error);
  ASSERT_TRUE(strips) << error;
  const Report r = makeReport(*strips, "test", noMonteCarlo());
  EXPECT_FALSE(r.allAwardsPass);
  for (const AwardOdds& a : r.awards) {
    if (a.symbol == 8) {
      EXPECT_FALSE(a.passes) << a.name;
    } else if (a.symbol == 9 || a.symbol == 7) {
      // Each reel still carries one 7 and one 9, so even five of a kind can line up without a
      // wild's help.
      EXPECT_TRUE(a.passes) << a.name;
    }
  }
}

TEST(Report, StripArguments) {
  struct Case {
    std::string text;
    bool ok;
  };
  const std::string good = "0,1,2,3,4,5,6,7,8,9,10,11";
  const Case cases[] = {
      {"unshuffled", true},
      {good + "/" + good + "/" + good + "/" + good + "/" + good, true},
      {good + "/" + good + "/" + good + "/" + good, false},                       // four reels
      {good + "/" + good + "/" + good + "/" + good + "/" + good + "/" + good, false},  // six
      {good + ",3/" + good + "/" + good + "/" + good + "/" + good, false},        // 13 ids
      {"0,1,2,3,4,5,6,7,8,9,10,12/" + good + "/" + good + "/" + good + "/" + good, false},
      {"0,1,2,3,4,5,6,7,8,9,10,-1/" + good + "/" + good + "/" + good + "/" + good, false},
      {"", false},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto s = parseStrips(c.text, error);
    EXPECT_EQ(s.has_value(), c.ok) << c.text;
    // The error text and the value exclude each other: a message is set exactly when parsing
    // fails.
    EXPECT_EQ(error.empty(), c.ok) << c.text;
  }
  std::string error;
  const auto s = parseStrips("11,1,2,3,4,5,6,7,8,9,10,0/" + good + "/" + good + "/" + good + "/" + good, error);
  ASSERT_TRUE(s);
  // The ends of the first reel are swapped to show that ids keep the order in which they were
  // typed.
  EXPECT_EQ((*s)[0][0], 11);
  EXPECT_EQ((*s)[0][11], 0);
  // The game's shuffle from a seed is repeatable and gives permutations.
  EXPECT_EQ(gameStrips(5), gameStrips(5));
  EXPECT_NE(gameStrips(5), gameStrips(6));
}

TEST(Report, JsonAndSvgCarryTheFigures) {
  MonteCarloOptions mc;
  mc.rounds = 70'000;
  mc.seed = 4;
  mc.threads = 2;
  const Report r = makeReport(gameStrips(2), "test", mc);
  ASSERT_TRUE(r.hasMonteCarlo);

  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* mem = open_memstream(&buf, &len);
  ASSERT_NE(mem, nullptr);
  printJson(r, mem);
  // The stream sets buf and len reliably only on a flush or close, so closing must come before the
  // text is read. The buffer then belongs to the caller, who copies it and frees it.
  std::fclose(mem);
  const std::string text(buf, len);
  std::free(buf);

  rapidjson::Document d;
  d.Parse(text.c_str());
  // Stop here on bad JSON, since the lookups below need a parsed object.
  ASSERT_FALSE(d.HasParseError()) << text.substr(0, 400);
  // This comparison allows just four units in the last place, so the writer has to print doubles
  // at close to full precision.
  EXPECT_DOUBLE_EQ(d["base"]["return"].GetDouble(), r.exact.baseReturn());
  EXPECT_DOUBLE_EQ(d["totalReturn"].GetDouble(), r.totalReturn);
  EXPECT_EQ(d["base"]["combinations"].GetUint64(), 248832u);
  EXPECT_EQ(d["awards"].Size(), r.awards.size());
  EXPECT_EQ(d["distribution"].Size(), r.exact.distribution.size());
  EXPECT_EQ(d["monteCarlo"]["rounds"].GetUint64(), 70'000u);
  EXPECT_EQ(d["monteCarlo"]["baseWin"].GetUint64(), r.monteCarlo.baseWin);
  EXPECT_EQ(d["allAwardsPass"].GetBool(), r.allAwardsPass);

  const std::string path = ::testing::TempDir() + "quenvar_hist.svg";
  ASSERT_TRUE(writeHistogramSvg(r, path));
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string svg = ss.str();
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  std::size_t bars = 0;
  // Bars are recognised by their fill colour alone, so drawing another element in this colour
  // would break the count.
  for (std::size_t p = svg.find("fill=\"#3b6fb6\""); p != std::string::npos; p = svg.find("fill=\"#3b6fb6\"", p + 1)) ++bars;
  EXPECT_EQ(bars, r.buckets.size());
  std::remove(path.c_str());
  EXPECT_FALSE(writeHistogramSvg(r, "/nonexistent-dir/x.svg"));
}

TEST(Report, StripSpreadOverTheGamesShuffles) {
  const StripSpread s = sampleStrips(11, 6);
  EXPECT_EQ(s.samples, 6);
  // Only the strip order changes between sessions, and every line still reads each reel's
  // symbols once per twelve stops: the returns cannot move, the spread of wins can.
  EXPECT_NEAR(s.baseReturn.min, s.baseReturn.max, 1e-12 * s.baseReturn.max);
  EXPECT_NEAR(s.totalReturn.min, s.totalReturn.max, 1e-12 * s.totalReturn.max);
  EXPECT_LE(s.hitFrequency.min, s.hitFrequency.mean);
  EXPECT_LE(s.hitFrequency.mean, s.hitFrequency.max);
  EXPECT_LT(s.hitFrequency.min, s.hitFrequency.max);
  const Report one = makeReport(gameStrips(11), "test", noMonteCarlo());
  // Six samples need not enclose the hit frequency of an arbitrary further shuffle; these bounds
  // rely on the shuffle of seed 11 being one of those sampled.
  EXPECT_GE(one.exact.hitFrequency(), s.hitFrequency.min);
  EXPECT_LE(one.exact.hitFrequency(), s.hitFrequency.max);
  EXPECT_NEAR(one.totalReturn, s.totalReturn.mean, 1e-12 * one.totalReturn);
}
