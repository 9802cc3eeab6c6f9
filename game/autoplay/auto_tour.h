#pragma once

namespace tidalo {

// The built-in player's visits to the lobby's windows between runs: in rotation the shop (tabs,
// and a purchase when it can pay), the achievements (tracks, and every reward it has earned), the
// options (switches, a language question answered "no", a cloud save); a chest drifting through
// the lobby comes first (its marker tapped, its advertisement watched to the end). Each window is left by its
// close button or the back key, in turn. Once per session it also pauses a run and continues it.
//
// The bot calls visit() every frame it stands in the lobby; true means "still touring, wait".
struct AutoTour {
    static bool visit(int finishedRuns);
    // Buys in the shop (the app's --autoplay-spend).
    static void setSpend(bool spend);
    // Forgets the tour's progress (a new engine, tests).
    static void reset();
};

} // namespace tidalo
