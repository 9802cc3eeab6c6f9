#pragma once

#include <functional>

namespace tidalo {

class ChestRow;

// The built-in player's visits to the lobby's windows between runs: in rotation the shop (tabs,
// and a purchase when it can pay), the achievements (tracks, and every reward it has earned), the
// options (switches, a language question answered "no", a cloud save) and the drifting chest
// (watching its advertisement to the end). Each window is left by its close button or the back
// key, in turn. Once per session it also pauses a run and continues it.
//
// The bot calls visit() every frame it stands in the lobby; true means "still touring, wait".
struct AutoTour {
    static bool visit(int finishedRuns);
    // Buys in the shop (the app's --autoplay-spend).
    static void setSpend(bool spend);
    // Taps the chest drifting through the lobby, if there is one (the chest delivery sets it);
    // true when it did, and its window opens. Without it the tour opens the chest window for the
    // chest the appearance rule gives after this many runs.
    static void setChestTapper(std::function<bool()> tapper);
    // Forgets the tour's progress (a new engine, tests).
    static void reset();
};

} // namespace tidalo
