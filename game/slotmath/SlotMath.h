// The slot machine's rules as plain functions on symbol ids: include this one header.
//
// How the game screen uses it (its engine records stay; they mirror these ids):
//
// GameScene::getItemList     for symbol 0..11 fill `winCounts` from payEntries(id) (highest
//                            count first); wildSymbol = kWildSymbol, scatterSymbol = kScatterSymbol.
// GameScene::getSuffledItems strip = shuffledStrip([] { return arc4random(); }); the reel's list
//                            holds symbolList[strip[0]], ..., symbolList[strip[11]]. Keep the
//                            five id strips (a Strips) beside the reels for evaluation.
// wheelLayer stop            stopIndex = stopFromDraw(draw) is the entry in the bottom row.
// GameScene::getIndex(line, reel)
//                            symbolAt(strips[reel], reels[reel]->stopIndex, lineRow(line, reel)),
//                            line and reel zero-based (line n of the pictures is index n - 1).
// GameScene::determineLineWin(s1..s5)
//                            LineWin w = evaluateLine(s1, s2, s3, s4, s5); return w.pay;
//                            empty `winPositions`, and when w.won() push w.positions[0..4].
// GameScene::buildReels      spinTable = SpinTable(strips) once the five strips are set.
// GameScene::outcomeFor     SpinSummary s = spinTable.evaluate(stops), with stops[j] =
//                            reels[j]->stopIndex (evaluated as the spin starts); when s.linePays > 0 the line detail is
//                            SpinResult r = evaluateSpin(strips, stops); r.award =
//                            scatterAward(s.scatters) while gameData->bonus.
// GameScene::determinWin     For each line i with r.lines[i].won(): `won` true and reel j
//                            highlights lineRow(i, j) where r.lines[i].positions[j] is 1. c = r.win(bet, multiplier).
//                            r.award.awarded(): freeSpinsLeft/multiplier/queue from
//                            FreeSpinQueue::add(r.award) (returns the multiplier to set at once).
//                            r.bigWin opens the Big Win popup. planCredit(c, r.bigWin,
//                            r.award.awarded()) says which popup carries c (a Big Win with free
//                            spins credits c once, through the Big Win popup) or to credit now.
// GameScene::spinReels       spinIsPaid(freeSpinsLeft) takes the stake (a paid spin pays x1); otherwise
//                            SpentFreeSpin s = queue.spend(): s.multiplier is the spin's
//                            multiplier, s.last ends the free-spin mode ("Free Spins Over"),
//                            s.labelSpins is what the free-spin count label shows.
//
// Sounds, labels, highlights, popups, experience and the gamble stay in the screen.
#pragma once

#include "slotmath/FreeSpins.h"
#include "slotmath/LineEvaluation.h"
#include "slotmath/Lines.h"
#include "slotmath/PayTable.h"
#include "slotmath/Scatter.h"
#include "slotmath/SpinEvaluation.h"
#include "slotmath/SpinTable.h"
#include "slotmath/Strip.h"
#include "slotmath/Symbols.h"
