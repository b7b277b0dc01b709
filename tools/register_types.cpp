// tools/register_types.cpp
#include "tools/register_types.h"

#include "engine/reflect/type_registry.h"
#include "tools/arranging_child_objects.h"

namespace tools {

// Registers by asking for the component's type and discarding the result; only the call's side
// effect matters.
void registerToolsTypes() { engine::typeOf<ArrangingChildObjects>(); }

}  // namespace tools
