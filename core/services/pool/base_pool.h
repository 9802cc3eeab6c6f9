#pragma once

#include <string>

#include "core/disposable_behaviour.h"

namespace varnik {

// Component on every pooled object. Disposing of a pooled object gives it back to its pool; the
// pool never destroys it.
class BasePool : public DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;

    const std::string& poolName() const { return m_poolName; }
    int poolUuid() const { return m_poolUuid; }

    virtual void initializePool(int uuid, std::string poolName);

protected:
    void Dispose(bool disposing) override;
    // Hands the object back to whoever keeps its pool.
    virtual void pushPool() = 0;

private:
    std::string m_poolName;
    int m_poolUuid = 0;
};

// Id source of one pool: 1, 2, 3, ...
class UUID {
public:
    void initialize() { m_uuid = 0; }
    int make() { return ++m_uuid; }

private:
    int m_uuid = 0;
};

} // namespace varnik
