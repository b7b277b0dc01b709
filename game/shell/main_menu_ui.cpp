// game/shell/main_menu_ui.cpp
#include "game/shell/main_menu_ui.h"

#include <limits>
#include <string>

#include "ads/mediation/morva_sdk.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "game/shell/preferences.h"

namespace game {

// Drives the main menu: Start puts back what a level may have left paused, counts the visit and
// prepares the click source, and the button handlers then toggle panels or call the device. They
// all go through PlaySound, which needs the source made in Start. The ad manager is looked up at
// each use and may be absent, in which case banner and links are skipped.
void MainMenuUI::reflect(engine::Reflect<MainMenuUI>& r) {
    r.field("BtnClickClip", &MainMenuUI::BtnClickClip)
     .field("srcBtnClick", &MainMenuUI::srcBtnClick)
     .field("MainMenu", &MainMenuUI::MainMenu)
     .field("panelLevel", &MainMenuUI::panelLevel)
     .field("helpScreen", &MainMenuUI::helpScreen)
     .field("exit_Panel", &MainMenuUI::exit_Panel)
     .field("rate_Us_Panel", &MainMenuUI::rate_Us_Panel)
     .op("btn_Play", &MainMenuUI::btn_Play)
     .op("btn_help", &MainMenuUI::btn_help)
     .op("btn_help_Back", &MainMenuUI::btn_help_Back)
     .op("btn_More_Fun", &MainMenuUI::btn_More_Fun)
     .op("btn_rate_Now", &MainMenuUI::btn_rate_Now)
     .op("btn_rate_Later", &MainMenuUI::btn_rate_Later)
     .op("btn_Exit", &MainMenuUI::btn_Exit)
     .op("btn_Exit_Yes", &MainMenuUI::btn_Exit_Yes)
     .op("btn_Exit_No", &MainMenuUI::btn_Exit_No)
     .op("PlaySound", &MainMenuUI::PlaySound);
}

void MainMenuUI::Start() {
    srcBtnClick = gameObject().AddComponent<engine::AudioSource>();
    rate_Us_Panel->SetActive(false);
    engine::AudioListener::setPause(false);
    world().setTimeScale(1);   // a level left from its pause screen comes back at 0

    // A store without a count reads as 1, so the first visit writes 2 and the prompt line first
    // appears on the seventh visit, when the count reaches 8.
    const int stored = Preferences::Instance()->RateUs();
    const int visits = stored < std::numeric_limits<int>::max() ? stored + 1 : stored;   // the count stops at the top
    // Instance() builds a new record on each call, so this saves freshly loaded values together
    // with the new count.
    Preferences::Instance()->setRateUs(visits);
    engine::log().info(std::to_string(visits));
    if (visits % kRatePromptEvery == 0) engine::log().info("in rateus");

    if (auto* ads = ads::MorvaSdk::Instance()) ads->ShowBanner();
}

void MainMenuUI::PlaySound() {
    // Set at each press, so a clip changed through the field is used from the next click on.
    srcBtnClick->clip = BtnClickClip;
    srcBtnClick->Play();
}

void MainMenuUI::btn_Play() {
    PlaySound();
    MainMenu->SetActive(false);
    panelLevel->SetActive(true);
}

void MainMenuUI::btn_help() {
    PlaySound();
    MainMenu->SetActive(false);
    helpScreen->SetActive(true);
}

void MainMenuUI::btn_help_Back() {
    PlaySound();
    MainMenu->SetActive(true);
    helpScreen->SetActive(false);
}

void MainMenuUI::btn_More_Fun() {
    PlaySound();
    if (auto* ads = ads::MorvaSdk::Instance()) world().service<engine::Device>().OpenURL(ads->MoreFunURL());
}

void MainMenuUI::btn_rate_Now() {
    PlaySound();
    // Only the link depends on the ad manager; the panels below switch back either way.
    if (auto* ads = ads::MorvaSdk::Instance()) world().service<engine::Device>().OpenURL(ads->RateUsURL());
    rate_Us_Panel->SetActive(false);
    MainMenu->SetActive(true);
}

void MainMenuUI::btn_rate_Later() {
    PlaySound();
    MainMenu->SetActive(true);
    rate_Us_Panel->SetActive(false);
}

void MainMenuUI::btn_Exit() {
    PlaySound();
    // MainMenu stays shown behind the confirmation, unlike with the play and help buttons.
    exit_Panel->SetActive(true);
}

void MainMenuUI::btn_Exit_Yes() {
    PlaySound();
    world().service<engine::Device>().Quit();
}

void MainMenuUI::btn_Exit_No() {
    PlaySound();
    exit_Panel->SetActive(false);
    MainMenu->SetActive(true);
}

}  // namespace game
