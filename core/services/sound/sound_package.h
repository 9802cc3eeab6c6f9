#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"

namespace varnik {

enum class SoundType { Bgm = 0, SE = 1 };

// One cached sound: its clip (none when the path had no clip) and the kind it was first asked as.
class SoundPackage {
public:
    SoundPackage(std::shared_ptr<engine::AudioClip> clip, SoundType type)
        : m_clip(std::move(clip)), m_type(type) {}
    const std::shared_ptr<engine::AudioClip>& Clip() const { return m_clip; }
    SoundType Type() const { return m_type; }

private:
    std::shared_ptr<engine::AudioClip> m_clip;
    SoundType m_type;
};

} // namespace varnik
