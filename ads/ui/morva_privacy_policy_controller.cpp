// ads/ui/morva_privacy_policy_controller.cpp
#include "ads/ui/morva_privacy_policy_controller.h"

#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"

namespace ads {

std::string MorvaPrivacyPolicyController::PrivacyPolicyLink() const {
    // Read when used, so a host set after the screen woke still counts.
    std::string host = world().service<engine::Settings>().getString("privacyHost");
    if (host.empty()) return {};
    return "http://" + host + "/privacy-policy.html";
}

void MorvaPrivacyPolicyController::Start() {
    if (world().service<engine::Prefs>().store().getInt(kAgreedKey, 0) != 1) return;
    gameObject().SetActive(false);
    loadNextScene();
}

void MorvaPrivacyPolicyController::OnClickContinueButton() {
    loadNextScene();
    // The switch waits for the end of the frame; the agreement is on disk before it.
    auto& store = world().service<engine::Prefs>().store();
    store.setInt(kAgreedKey, 1);
    store.flush();
}

void MorvaPrivacyPolicyController::OnClickQuitButton() { world().service<engine::Device>().Quit(); }

void MorvaPrivacyPolicyController::OnClickPrivayButton() {
    std::string link = PrivacyPolicyLink();
    if (link.empty()) {
        engine::log().error("MorvaPrivacyPolicyController: the privacyHost setting is empty, so there is no privacy policy page to open");
        return;
    }
    world().service<engine::Device>().OpenURL(link);
}

void MorvaPrivacyPolicyController::loadNextScene() {
    auto& scenes = world().service<engine::SceneManager>();
    int current = scenes.currentBuildIndex();
    // A screen outside the build list has no next scene; index 0 would be a wrong guess.
    if (current < 0) {
        engine::log().error("MorvaPrivacyPolicyController: scene \"" + scenes.currentName() +
                            "\" is not in the build list, so there is no next scene to load");
        return;
    }
    // Past the last scene the manager logs the unknown index and changes nothing.
    scenes.LoadScene(current + 1);
}

void MorvaPrivacyPolicyController::reflect(engine::Reflect<MorvaPrivacyPolicyController>& r) {
    r.op("OnClickContinueButton", &MorvaPrivacyPolicyController::OnClickContinueButton)
     .op("OnClickQuitButton", &MorvaPrivacyPolicyController::OnClickQuitButton)
     .op("OnClickPrivayButton", &MorvaPrivacyPolicyController::OnClickPrivayButton);
}

}  // namespace ads
