#pragma once

#include "engine/handle.h"
#include "engine/object.h"
#include "game/type_tags.h"
#include "game/world/pool/game_base_pool.h"

namespace engine {
class Collider;
struct Collision;
} // namespace engine

namespace tidalo {

class Player;

// Base of everything a playable field carries (items and hazards). Pooled: a field takes it from
// its pool when built and gives it back when destroyed.
class FieldObject : public GameBasePool {
public:
    using TypeTagOwner = FieldObject;
    static constexpr uint32_t kTypeTag = kTagFieldObject;
    static constexpr uint32_t kTypeTags = kTypeTag;
    using GameBasePool::Dispose;

    void awake() override;
    // Called by the field right after the pop, before the object is placed.
    virtual void initialize(int _fieldId, Player* _target);

    int fieldId() const { return m_fieldId; }
    Player* target() const;
    engine::Transform& cachedTransform() const {
        return m_cachedTransform ? *m_cachedTransform : transform();
    }

    // Overrides of items and obstacles set these.
    virtual bool isItem() const { return false; }
    virtual bool isObstacle() const { return false; }

protected:
    void Dispose(bool disposing) override;
    // The fish behind a contact, or none when the other side is not tagged "Player".
    static Player* playerOf(engine::GameObject* other);

private:
    int m_fieldId = 0;
    engine::Ref<Player> m_target;
    engine::Transform* m_cachedTransform = nullptr;
};

} // namespace tidalo
