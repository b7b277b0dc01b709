// ads/mediation/native_panel_fixture.h
// The mediation fixture with a throwaway content folder holding the stand-in's native ad
// manifest and real pictures of known sizes, and a few lines to build panel elements.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "ads/mediation/mediation_fixture.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_fixture.h"

namespace ads::testing {

class NativePanelFixture : public MediationFixture {
protected:
    std::filesystem::path dir;
    // Pictures by asset path, with the sizes the tests check.
    nlohmann::json manifest = nlohmann::json::parse(R"({
      "appInstall": {
        "texts": { "headline": "Tug Rush", "body": "Push ships", "callToAction": "INSTALL",
                   "store": "Harbour Store", "price": "Free" },
        "pictures": { "icon": "ads/icon.png", "adChoicesLogo": "ads/choices.png" },
        "images": ["ads/wide.png", "ads/tall.png"] },
      "content": {
        "texts": { "headline": "Cranes", "body": "A history", "callToAction": "READ MORE",
                   "advertiser": "Dock Weekly" },
        "pictures": { "logo": "ads/logo.png", "adChoicesLogo": "ads/choices.png" },
        "images": ["ads/wide.png"] },
      "customTemplate": {
        "texts": { "Headline": "Build a yard" },
        "pictures": { "Image2": "ads/tall.png", "MainImage": "ads/wide.png" } } })");

    NativePanelFixture() {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folder.
        dir = std::filesystem::temp_directory_path() /
              ("shipyard-mediation-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Has to come before the pictures: opening an output stream does not create missing
        // folders.
        std::filesystem::create_directories(dir / "ads");
        picture("ads/icon.png", 64, 64);
        picture("ads/choices.png", 16, 16);
        picture("ads/logo.png", 48, 48);
        picture("ads/wide.png", 320, 180);
        picture("ads/tall.png", 90, 160);
        world.service<engine::Settings>().contentDir = dir.string();
        writeManifest();
    }
    ~NativePanelFixture() override {
        // The error code overload keeps a failed removal from throwing out of the destructor,
        // which would end the whole test run.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    void picture(const std::string& rel, int w, int h) {
        // Real encoded bytes, so the decoder has something to read and the tests can compare
        // sizes. The stream is a temporary, closed at the end of its statement, so the file is
        // complete on return.
        auto bytes = engine::testing::encodePicture(w, h);
        std::ofstream(dir / rel, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<std::streamsize>(bytes.size()));
    }
    void writeText(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    // The manifest as changed by the test, read by the stand-in at each delivery.
    void writeManifest() { writeText("ads/native.json", manifest.dump()); }

    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
        // Without a parent the object is created at the top level.
        return world.CreateObject(name, parent ? &parent->transform() : nullptr);
    }
    engine::Text& text(engine::SceneObject& parent, const std::string& name) {
        return *object(name, &parent).AddComponent<engine::Text>();
    }
    engine::RawImage& rawImage(engine::SceneObject& parent, const std::string& name) {
        return *object(name, &parent).AddComponent<engine::RawImage>();
    }
    engine::SceneObject& imageSlot(engine::SceneObject& parent, const std::string& name) {
        engine::SceneObject& o = object(name, &parent);
        o.AddComponent<engine::Image>();
        return o;
    }

    // Native ad requests the stand-in received, by ad kind.
    std::vector<std::string> nativeRequests() const {
        std::vector<std::string> out;
        for (auto& e : traced("ad-request"))
            if (e["kind"] == "native") out.push_back(e.value("type", std::string("none")));
        return out;
    }
};

}  // namespace ads::testing
