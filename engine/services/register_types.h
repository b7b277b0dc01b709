// engine/services/register_types.h
// Registers the services' enumerations that game components store in scenes (a banner
// position, a native ad kind, a video show result, the analytics gender).
#pragma once

namespace engine {

void registerServicesTypes();

}  // namespace engine
