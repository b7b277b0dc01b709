// tools/register_types.h
// The authoring tools' components, registered so scenes and `shipyard edit` can name them.
#pragma once

namespace tools {
void registerToolsTypes();
}
