// ads/mediation/register_types.h
// The mediation subsystem's component and record types and its enumerations, registered for
// scenes.
#pragma once

namespace ads {
void registerMediationTypes();
}
