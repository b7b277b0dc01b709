// app/register_types.cpp
#include "app/register_types.h"

#include "engine/core/mesh_filter.h"

namespace shipyard {

void registerAllTypes() {
    engine::registerCoreTypes();
}

}  // namespace shipyard
