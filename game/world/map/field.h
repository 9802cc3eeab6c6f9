#pragma once

#include "core/disposable_behaviour.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"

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

    // A field controller keeps the fields it no longer shows and builds the next field of the same
    // template from one of them: it remembers how a fresh copy stood and puts it back that way.
    const engine::Template* sourceTemplate() const { return m_source; }
    void rememberTemplateState(const engine::Template* source);
    // Back where and as a fresh copy of its template stands, active, the last child of its parent.
    void restoreTemplateState();
    // Gives back what the field holds for one showing (nothing in a plain field).
    virtual void releaseContents() {}

protected:
    // Destroys the field's object (a controller that keeps fields for reuse destroys them only
    // when it goes itself).
    void Dispose(bool disposing) override;

private:
    engine::Rect m_bounds;
    engine::Transform* m_cachedTransform = nullptr;
    const engine::Template* m_source = nullptr;
    engine::Vec3 m_templatePosition;
    engine::Quat m_templateRotation;
    engine::Vec3 m_templateScale = engine::Vec3::one();
    bool m_templateActive = true;
};

// The type of the block templates of a parallax strip.
class ParallaxField : public Field {};

} // namespace tidalo
