// engine/physics/layer_mask.h
// Layers for physics queries: each object sits on one of 32 layers (SceneObject::layer);
// a query takes a mask with one bit per layer it may hit.
#pragma once

#include <cstdint>

namespace engine {

using LayerMask = std::uint32_t;

inline constexpr int kLayerCount = 32;
inline constexpr int kIgnoreRaycastLayer = 2;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
// What a ray cast hits unless told otherwise: every layer but IgnoreRaycast.
inline constexpr LayerMask kDefaultRaycastLayers = kAllLayers & ~(LayerMask{1} << kIgnoreRaycastLayer);

// A layer outside 0..31 is in no mask.
constexpr bool layerInMask(int layer, LayerMask mask) {
    return layer >= 0 && layer < kLayerCount && (mask & (LayerMask{1} << layer)) != 0;
}

}  // namespace engine
