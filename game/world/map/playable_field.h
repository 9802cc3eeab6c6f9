#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/handle.h"
#include "engine/math.h"
#include "game/world/map/field.h"

namespace tidalo {

class FieldObject;
class ObstacleObject;
class Player;

// One placed object of a layout: the pool it comes from and where it stands in a freshly made
// field.
struct FieldObjectData {
    std::string prefabName;
    engine::Vec3 pos;
};

// Every object layout by name, loaded once. Layouts that could not be read are known by name and
// stay empty; each cause of an empty field is logged the first time it shows.
class FieldDataMap {
public:
    using Layout = std::vector<FieldObjectData>;

    void clear() {
        m_layouts.clear();
        m_invalid.clear();
        m_reported.clear();
    }
    void add(std::string name, Layout layout) {
        m_layouts.insert_or_assign(std::move(name), std::move(layout));
    }
    void addInvalid(std::string name) { m_invalid.insert(std::move(name)); }
    // The layout of that name, or none (unknown, or unreadable).
    const Layout* find(std::string_view name) const;
    bool isInvalid(std::string_view name) const { return m_invalid.find(name) != m_invalid.end(); }
    size_t size() const { return m_layouts.size(); }
    // True the first time `cause` is seen.
    bool reportOnce(std::string cause) const { return m_reported.insert(std::move(cause)).second; }

private:
    std::map<std::string, Layout, std::less<>> m_layouts;
    std::set<std::string, std::less<>> m_invalid;
    mutable std::set<std::string, std::less<>> m_reported;
};

// A segment of the playable strip; it owns the field objects placed in it until it is released or
// disposed, when they go back to their pools.
class PlayableField : public Field {
public:
    using Field::Dispose;

    int fieldId() const { return m_fieldId; }
    void setFieldId(int id) { m_fieldId = id; }
    const std::vector<engine::Ref<FieldObject>>& fieldObjects() const { return m_fieldObjects; }

    // Picks one of the row's layouts at random and places its objects, taken from the pools.
    void loadFieldObjects(const FieldDataMap& dic, Player* player);
    // Spawns one obstacle of an Obstacle row in this field (the caller places it); none when the
    // row or its pool gives nothing.
    ObstacleObject* loadObstacle(int obstacleId, Player* player);
    // Gives every field object back to its pool.
    void releaseContents() override;
    // Room for `count` field objects, made ahead of play.
    void reserveFieldObjects(size_t count) {
        m_fieldObjects.reserve(count);
        cachedTransform().reserveChildren(count);
    }

protected:
    void Dispose(bool disposing) override;

private:
    std::vector<engine::Ref<FieldObject>> m_fieldObjects;
    int m_fieldId = 0;
};

} // namespace tidalo
