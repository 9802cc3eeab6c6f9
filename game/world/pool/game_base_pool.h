#pragma once

#include "core/services/pool/base_pool.h"

namespace tidalo {

// The game's pooled object: disposing of it hands it to GamePoolManager.
class GameBasePool : public varnik::BasePool {
protected:
    void pushPool() override;
};

} // namespace tidalo
