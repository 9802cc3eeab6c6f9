#pragma once

#include <functional>

namespace tidalo {

// One purchase over the user records: the coins spent and what they buy are saved as one change.
// `change` runs with the records' saves held; then every record it changed is written through the
// records' journal, so that a crash at any point leaves the purchase whole (paid and owned) or not
// made at all, and the next start completes a purchase the journal holds.
struct PurchaseTransaction {
    // True when the change is made and stored; false when it could not be stored, and then the
    // records are put back as they were before `change` ran.
    static bool run(const std::function<void()>& change);
};

} // namespace tidalo
