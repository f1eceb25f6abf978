// A deliberately literal transcription of the game's win evaluation, step by step, used to
// check the shared implementation. Slow on purpose: no tables, no shortcuts.
#pragma once

#include <array>
#include <vector>

#include "slotmath/Lines.h"

namespace reference {

struct WinCountEntry {
  int count;
  int pay;
};

// The symbol list with its pay entries, highest count first, as the screen builds it.
inline const std::vector<std::vector<WinCountEntry>>& symbolList() {
  static const std::vector<std::vector<WinCountEntry>> list = {
      {{5, 40}, {4, 8}, {3, 4}},
      {{5, 100}, {4, 50}, {3, 10}},
      {{5, 125}, {4, 75}, {3, 12}},
      {{5, 250}, {4, 100}, {3, 15}},
      {{5, 500}, {4, 150}, {3, 30}},
      {{5, 1000}, {4, 200}, {3, 20}},
      {{5, 2500}, {4, 350}, {3, 50}, {2, 12}},
      {{5, 3000}, {4, 400}, {3, 100}, {2, 15}},
      {{5, 5000}, {4, 1000}, {3, 200}, {2, 20}},
      {{5, 2000}, {4, 300}, {3, 30}, {2, 10}},
      {{5, 70}, {4, 25}, {3, 8}},
      {},
  };
  return list;
}

constexpr int kWild = 8;
constexpr int kScatter = 7;

inline int entryPay(int symbol, int n) {
  for (const WinCountEntry& e : symbolList()[symbol])
    if (e.count == n) return e.pay;
  return 0;
}

struct Line {
  int symbol = -1;
  int pay = 0;
  int count = 0;
  std::array<int, 5> winPositions{};  // all 0 when the line pays nothing
  bool bigWin = false;
};

inline Line determineLineWin(int s1, int s2, int s3, int s4, int s5) {
  const int ids[5] = {s1, s2, s3, s4, s5};
  Line best;
  int k = 0;
  for (int id : ids)
    if (id == kWild) ++k;
  for (int v = 0; v < 12; ++v) {
    int m = 0;
    for (int id : ids)
      if (id == v) ++m;
    if (m == 0) continue;
    const int n = k + m;
    const int pay = v == kWild ? 0 : entryPay(v, n);
    if (pay > 0 && pay > best.pay) {
      best.symbol = v;
      best.pay = pay;
      best.count = n;
    }
    if (n == 5 && best.symbol == kWild) {
      best.bigWin = true;
      break;
    }
  }
  // The wild's own row, only where nothing else pays.
  if (best.pay == 0 && entryPay(kWild, k) > 0) {
    best.symbol = kWild;
    best.pay = entryPay(kWild, k);
    best.count = k;
  }
  if (best.pay > 0)
    for (int j = 0; j < 5; ++j) best.winPositions[j] = ids[j] == kWild || ids[j] == best.symbol ? 1 : 0;
  return best;
}

// getIndex: strip entry s for code 1, s - 1 for code 0, s - 2 for code 2, wrapped.
inline int getIndex(const slotmath::Strips& strips, const slotmath::Stops& stops, int line, int reel) {
  static const int arrIndex[100] = {0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 0, 1, 0, 2,
                                    1, 0, 2, 0, 1, 0, 2, 0, 2, 0, 0, 1, 0, 1, 0, 2, 2, 0, 1, 1,
                                    1, 1, 0, 2, 2, 0, 1, 0, 2, 0, 0, 2, 0, 1, 0, 2, 0, 0, 0, 2,
                                    1, 0, 0, 0, 1, 2, 0, 2, 0, 2, 1, 0, 1, 0, 1, 0, 0, 2, 0, 0,
                                    0, 0, 1, 0, 0, 2, 2, 1, 2, 2, 1, 1, 2, 1, 1, 2, 1, 1, 1, 2};
  const int s = stops[reel];
  const int c = arrIndex[line * 5 + reel];
  int i = c == 1 ? s : c == 0 ? s - 1 : c == 2 ? s - 2 : s;
  while (i < 0) i += 12;
  return strips[reel][i % 12];
}

struct Spin {
  std::array<Line, 20> lines;
  int total = 0;  // per coin of line bet
  bool bigWin = false;
  int scatters = 0;
  int awardSpins = 0;
  int awardMultiplier = 0;
};

// determineLineWin is a pure function of its five ids: remembering it per tuple keeps the
// stop-combination check affordable under the sanitizers.
inline const Line& memoLineWin(int a, int b, int c, int d, int e) {
  static const std::vector<Line> memo = [] {
    std::vector<Line> m(248832);
    int i = 0;
    for (int s1 = 0; s1 < 12; ++s1)
      for (int s2 = 0; s2 < 12; ++s2)
        for (int s3 = 0; s3 < 12; ++s3)
          for (int s4 = 0; s4 < 12; ++s4)
            for (int s5 = 0; s5 < 12; ++s5) m[i++] = determineLineWin(s1, s2, s3, s4, s5);
    return m;
  }();
  return memo[(((a * 12 + b) * 12 + c) * 12 + d) * 12 + e];
}

inline Spin determinWin(const slotmath::Strips& strips, const slotmath::Stops& stops) {
  Spin spin;
  for (int i = 0; i < 20; ++i) {
    int s[5];
    for (int j = 0; j < 5; ++j) s[j] = getIndex(strips, stops, i, j);
    spin.lines[i] = memoLineWin(s[0], s[1], s[2], s[3], s[4]);
    const int p = spin.lines[i].pay;
    if (spin.lines[i].bigWin) spin.bigWin = true;
    if (p >= 1) {
      if (p == 5000) spin.bigWin = true;
      spin.total += p;
    }
  }
  // Lines 1, 2 and 3 cover the middle, top and bottom rows.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 5; ++j)
      if (getIndex(strips, stops, i, j) == kScatter) ++spin.scatters;
  if (spin.scatters >= 4) {
    spin.awardSpins = spin.scatters == 5 ? 10 : 5;
    spin.awardMultiplier = spin.scatters == 5 ? 3 : 2;
  }
  return spin;
}

}  // namespace reference
