#pragma once

#include "core/disposable_behaviour.h"
#include "engine/math.h"
#include "engine/object.h"

namespace tidalo {

// One rectangular segment of a streamed strip. Its transform sits at the segment's horizontal
// centre; only the width of the bounds matters at run time (x and y are a placement aid).
class Field : public varnik::DisposableBehaviour {
public:
    using DisposableBehaviour::Dispose;

    void awake() override { m_cachedTransform = &transform(); }

    const engine::Rect& bounds() const { return m_bounds; }
    void setBounds(engine::Rect bounds) { m_bounds = bounds; }
    float width() const { return m_bounds.width; }
    engine::Transform& cachedTransform() const {
        return m_cachedTransform ? *m_cachedTransform : transform();
    }

    engine::Vec3 getRightPos() const;
    engine::Vec3 getLeftPos() const;
    bool isIn(engine::Vec3 pos) const;

protected:
    // Fields are made from templates and destroyed, never pooled.
    void Dispose(bool disposing) override;

private:
    engine::Rect m_bounds;
    engine::Transform* m_cachedTransform = nullptr;
};

// The type of the block templates of a parallax strip.
class ParallaxField : public Field {};

} // namespace tidalo
