// engine/services/register_types.cpp
#include "engine/services/register_types.h"

#include "engine/reflect/type_registry.h"
#include "engine/services/ad_types.h"
#include "engine/services/analytics.h"

namespace engine {

// Pairs the enumerators of four service enums with text names in the type registry. It must run
// before anything looks these names up. A new enumerator needs its own pair here, since the list
// is written by hand.
void registerServicesTypes() {
    defineEnum<AdPosition>({{"Top", AdPosition::Top},
                            {"Bottom", AdPosition::Bottom},
                            {"TopLeft", AdPosition::TopLeft},
                            {"TopRight", AdPosition::TopRight},
                            {"BottomLeft", AdPosition::BottomLeft},
                            {"BottomRight", AdPosition::BottomRight},
                            {"Center", AdPosition::Center}});
    // These names begin with a capital, unlike manifest and trace names such as "customTemplate",
    // so the two sets cannot be exchanged.
    defineEnum<NativeAdType>({{"CustomTemplate", NativeAdType::CustomTemplate},
                              {"AppInstall", NativeAdType::AppInstall},
                              {"Content", NativeAdType::Content}});
    defineEnum<ShowResult>(
        {{"Failed", ShowResult::Failed}, {"Skipped", ShowResult::Skipped}, {"Finished", ShowResult::Finished}});
    defineEnum<Gender>({{"Male", Gender::Male}, {"Female", Gender::Female}, {"Unknown", Gender::Unknown}});
}

}  // namespace engine
