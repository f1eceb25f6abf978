// quenvar-math: prints the slot machine's figures for the strips the game builds or for
// strips given on the command line.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "HistogramSvg.h"
#include "ProgressBar.h"
#include "Report.h"
#include "ReportJson.h"
#include "ReportText.h"
#include "SpinDraws.h"
#include "StripArgs.h"

namespace {

// Turns the command line into one report run: options go into plain locals, are checked, and then
// choose the strips and the Monte Carlo settings for makeReport. Usage errors leave with status 1
// before any figures are computed. The sampling over many strip sets comes after the main report
// and is attached to it, so either printer gets one finished Report. The histogram is written
// last, when the report has already been printed, so a failed plot still leaves the figures on
// standard output.
const char* kUsage =
    "usage: quenvar-math [options]\n"
    "  --strips TEXT      strips to study: \"unshuffled\", or 5 strips separated by '/',\n"
    "                     each 12 symbol ids separated by ',' (strip order, reel 1 to 5)\n"
    "  --strip-seed N     otherwise the game's shuffle fed by this seed (default 1)\n"
    "  --strip-samples K  also the exact figures over K strip sets of the game's shuffle\n"
    "                     (strip seeds from --strip-seed on): how they vary by session\n"
    "  --mc N             Monte Carlo over N paid spins (default 1000000000, 0 for none)\n"
    "  --seed N           Monte Carlo seed (default 1); the same seed gives the same figures\n"
    "  --draws KIND       the Monte Carlo's random draws per spin:\n"
    "                     combination  one 64-bit draw picks the stop combination (default)\n"
    "                     game         the game's own: five 32-bit draws of its generator\n"
    "                                  (mt19937, seed 0 to 4294967295), each modulo 12 as\n"
    "                                  the reels take them, rounds played in the game's\n"
    "                                  order; rounds 1 to 65,536 are the spins the game\n"
    "                                  screen plays on that generator and seed\n"
    "  --threads N        Monte Carlo threads (default: every core); does not change figures\n"
    "  --json             print JSON instead of text\n"
    "  --plot FILE.svg    write the win distribution as an SVG histogram\n"
    "  --no-progress      no progress bar\n"
    "exit status: 0, 1 on a usage or file error, 3 when an advertised award is unreachable\n"
    "or rarer than 1 in 100 million spins\n";

// Accepts a text only if strtoull consumes it to the end, so "12x" fails. A leading '-' is refused
// first because strtoull would wrap it: "-1" would become the largest value. A missing option
// value arrives as null and gives false.
bool parseCount(const char* text, unsigned long long& out) {
  if (!text || !*text || *text == '-') return false;
  char* end = nullptr;
  out = std::strtoull(text, &end, 10);
  return *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  std::string stripsText, plotPath;
  unsigned long long stripSeed = 1, rounds = 1'000'000'000, seed = 1, threads = 0, stripSamples = 0;
  bool json = false, progress = true;
  mathreport::SpinDraws draws = mathreport::SpinDraws::Combination;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Null when the option is the last word. The number options then fail in parseCount, while
    // --strips and --plot miss their branches and end in the final else.
    const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = true;
    if (a == "--help" || a == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--no-progress") {
      progress = false;
    } else if (a == "--strips" && v) {
      stripsText = v, ++i;
    } else if (a == "--plot" && v) {
      plotPath = v, ++i;
    } else if (a == "--strip-seed") {
      ok = parseCount(v, stripSeed), ++i;
    } else if (a == "--strip-samples") {
      // The cap also keeps the later cast to int in range.
      ok = parseCount(v, stripSamples) && stripSamples <= 1'000'000, ++i;
    } else if (a == "--mc") {
      ok = parseCount(v, rounds), ++i;
    } else if (a == "--seed") {
      ok = parseCount(v, seed), ++i;
    } else if (a == "--draws") {
      const auto parsed = v ? mathreport::parseSpinDraws(v) : std::nullopt;
      ok = parsed.has_value(), ++i;
      if (ok) draws = *parsed;
    } else if (a == "--threads") {
      ok = parseCount(v, threads) && threads <= 1024, ++i;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "quenvar-math: bad argument '%s'\n%s", a.c_str(), kUsage);
      return 1;
    }
  }
  // Checked after the loop because --seed and --draws may come in either order.
  if (draws == mathreport::SpinDraws::Game && seed > 0xFFFFFFFFull) {
    std::fprintf(stderr, "quenvar-math: --draws game takes a 32-bit --seed (0 to 4294967295), as the game's generator does\n");
    return 1;
  }
  // The length test has to come first: for "a.s", size() - 4 would wrap around and compare would
  // throw.
  if (!plotPath.empty() && (plotPath.size() < 4 || plotPath.compare(plotPath.size() - 4, 4, ".svg") != 0)) {
    std::fprintf(stderr, "quenvar-math: --plot writes SVG; give a file name ending in .svg\n");
    return 1;
  }

  slotmath::Strips strips;
  std::string source;
  if (!stripsText.empty()) {
    std::string error;
    const auto parsed = mathreport::parseStrips(stripsText, error);
    if (!parsed) {
      std::fprintf(stderr, "quenvar-math: --strips: %s\n", error.c_str());
      return 1;
    }
    strips = *parsed;
    source = stripsText == "unshuffled" ? "unshuffled" : "given on the command line";
  } else {
    strips = mathreport::gameStrips(stripSeed);
    source = "the game's shuffle, strip seed " + std::to_string(stripSeed);
  }

  mathreport::ProgressBar bar(progress);
  mathreport::MonteCarloOptions mc;
  mc.rounds = rounds;
  mc.seed = seed;
  mc.draws = draws;
  mc.threads = static_cast<int>(threads);
  // The callback holds `bar` by reference, so the bar must outlive makeReport. With the bar
  // disabled no callback is set.
  if (bar.enabled()) mc.progress = [&](std::uint64_t done, std::uint64_t total) { bar.update(done, total); };
  mathreport::Report report = mathreport::makeReport(strips, source, mc);
  bar.finish();
  if (stripSamples > 0) {
    report.hasStripSpread = true;
    // Counts up from the seed used above: seed 1 with 3 samples takes seeds 1, 2 and 3, and
    // without --strips the first of them is the set already reported. Strips given as text do not
    // affect the samples.
    report.stripSpread = mathreport::sampleStrips(stripSeed, static_cast<int>(stripSamples));
  }

  if (json) {
    mathreport::printJson(report, stdout);
  } else {
    mathreport::printText(report, stdout);
  }
  if (!plotPath.empty() && !mathreport::writeHistogramSvg(report, plotPath)) {
    std::fprintf(stderr, "quenvar-math: cannot write %s: %s\n", plotPath.c_str(), std::strerror(errno));
    return 1;
  }
  // Status 3 means the run finished but an award check failed, which scripts can tell apart from
  // the errors that return 1.
  return report.allAwardsPass ? 0 : 3;
}
