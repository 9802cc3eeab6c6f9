#pragma once

#include "app/options.h"

namespace tidalo::app {

// `--headless --balance FILE`: plays seeded runs of the built-in player for every fish at every
// ability level, each set in a child process of this program with a data folder of its own (its
// records written first: the fish owned, equipped and upgraded), as many at once as the machine
// has cores, and writes FILE.md, FILE.csv and FILE.svg. Returns the exit status (0, or 1 when a
// set could not be played or a file not written).
int runBalance(const Options& options);

} // namespace tidalo::app
