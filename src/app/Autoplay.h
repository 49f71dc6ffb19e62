// The reference player: plays levels through the real game on the virtual clock (taps,
// boosters when stuck, a continue through the rewarded advertisement, the end boards,
// chest claims and the home screen between levels) and reports what happened.
#pragma once
#include <iosfwd>
#include <string>

namespace Brivane::Tessly {

class Game;

struct AutoplaySummary {
    int levels = 0;  // attempts finished, won or lost
    int won = 0;
    int lost = 0;
    int continues = 0;
    int abandoned = 0;  // lost by leaving a board with nothing left to tap
    int boosters = 0;
    int interstitials = 0;  // full-screen advertisements the player sat through
    int coin = 0;           // the record's coins at the end
    int level = 0;          // the record's level at the end
    double simulatedSeconds = 0;
    long peakMemoryKb = 0;  // VmHWM of this process
    bool ok = false;
    std::string error;
};

// Plays `levels` attempts. After each one the record is saved and a progress line
// {"autoplay":"saved",...} is written (with the attempt's "outcome" and whether it
// "continued"); the run ends with {"autoplay":"summary",...}, which lists the "adverts" shown
// (format, game time since the run began, the player's level, attempts finished before it).
// Returns false when the player got stuck (the summary says where).
bool RunAutoplay(Game& game, int levels, std::ostream& out, AutoplaySummary* summary = nullptr);

// This process's peak resident memory in kB (0 where /proc is missing).
long PeakMemoryKb();

}  // namespace Brivane::Tessly
