// ads/ui/morva_privacy_policy_controller.h
// The consent screen in front of the game: until the player has agreed once, every start
// waits here for continue, quit or a look at the privacy policy; after that, starts pass
// straight on to the next scene in build order.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace ads {

class MorvaPrivacyPolicyController final : public engine::Component {
public:
    // The preferences key that holds the agreement: 1 once agreed, nothing else is written.
    static constexpr const char* kAgreedKey = "PolicyAgreed";

    // "http://" + the privacyHost setting + "/privacy-policy.html"; empty while the setting
    // is empty, since a link without a host leads nowhere.
    std::string PrivacyPolicyLink() const;

    void OnClickContinueButton();
    void OnClickQuitButton();
    void OnClickPrivayButton();

    static void reflect(engine::Reflect<MorvaPrivacyPolicyController>& r);

protected:
    void Start() override;

private:
    void loadNextScene();
};

}  // namespace ads
