// engine/render/register_types.h
#pragma once

namespace engine {

// Registers Light, RenderSettings, Water and their enums for scenes.
void registerRenderTypes();

}  // namespace engine
