#pragma once

namespace tidalo {

// Names of the material colour and value slots the scenery writes.
struct eShaderPropertyName {
    static constexpr const char* Color = "_Color";
    static constexpr const char* Color1 = "_Color1";
    static constexpr const char* Color2 = "_Color2";
    static constexpr const char* FogColor = "_FogColor";
    static constexpr const char* Power = "_Power";
    static constexpr const char* WaterColorGradientStart = "_WaterColorGradientStart";
    static constexpr const char* WaterColorGradientEnd = "_WaterColorGradientEnd";
};

} // namespace tidalo
