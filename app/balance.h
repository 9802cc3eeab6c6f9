#pragma once

#include "app/options.h"

namespace tidalo::app {

// `--headless --balance FILE`: plays seeded runs of both built-in players (careful and casual) for
// every fish at every ability level, each set in a child process of this program with a data folder
// of its own (its records written first: the fish owned, equipped and upgraded). Fish whose ability
// only acts on carried boosts get a second series of sets with a rocket in every run. As many sets
// run at once as the machine has cores, or TIDALO_BALANCE_JOBS when that is fewer. Writes FILE.md
// (the design goals met or not, computed from the runs, then the figures behind them), FILE.json
// (every set's runs and the goals), FILE.csv (one row per set) and FILE.svg (the charts). Returns
// the exit status (0, or 1 when a set could not be played or a file not written); goals not met
// are a finding of the report, not a failure.
int runBalance(const Options& options);

} // namespace tidalo::app
