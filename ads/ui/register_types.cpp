// ads/ui/register_types.cpp
#include "ads/ui/register_types.h"

#include "ads/ui/morva_auto_type.h"
#include "ads/ui/morva_privacy_policy_controller.h"
#include "ads/ui/sample.h"
#include "ads/ui/test_promo.h"
#include "engine/reflect/type_registry.h"

namespace ads {

// Naming each component's type here lets scene files refer to it by name, so callers run this
// before loading such scenes.
void registerAdsUiTypes() {
    engine::typeOf<MorvaAutoType>();
    engine::typeOf<MorvaPrivacyPolicyController>();
    engine::typeOf<Sample>();
    engine::typeOf<TestPromo>();
}

}  // namespace ads
