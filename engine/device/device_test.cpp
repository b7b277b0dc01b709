// The device service: links traced and only launched when a desktop session asks for it,
// quit, settings, the activity indicator ending with its scene, the sleep timeout and an
// injected date.
#include "engine/device/device.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include <gtest/gtest.h>

#include "engine/core/settings.h"
#include "engine/device/url_launcher.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"

namespace engine {
namespace {

// Checks the device service through its own state, the events in the trace and the lines in the
// captured log. The fixture gives each test a fresh world with its Device and Trace services, and
// a way to swap the launcher for one that only lists the links it is given. Settings are written
// straight into the values map and take effect on the next call. The last test leaves the fixture
// and runs the real launcher against a script placed first on PATH.
class DeviceTest : public ::testing::Test {
protected:
    World world;
    Device& device = world.service<Device>();
    Trace& trace = world.service<Trace>();
    std::vector<std::string> launched;

    void recordLaunches() {
        device.setUrlLauncher([this](const std::string& url, std::string&) {
            launched.push_back(url);
            return true;
        });
    }
};

TEST_F(DeviceTest, AllowedLinksAreTracedAndLaunchedOnlyWhenTheSessionWantsThem) {
    recordLaunches();
    EXPECT_TRUE(device.OpenURL("https://example.com/store?id=a"));
    EXPECT_TRUE(launched.empty());   // headless: recorded, not opened
    world.service<Settings>().values["openUrls"] = true;
    EXPECT_TRUE(device.OpenURL("market://details?id=a"));
    EXPECT_EQ(launched, std::vector<std::string>{"market://details?id=a"});
    auto opened = trace.events("url-opened");
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0]["url"], "https://example.com/store?id=a");
    EXPECT_EQ(opened[1]["url"], "market://details?id=a");
}

TEST_F(DeviceTest, RefusedLinksLogOneLineAndLaunchNothing) {
    recordLaunches();
    world.service<Settings>().values["openUrls"] = true;
    LogCapture log;
    for (const char* url : {"file:///etc/passwd", "http://x;rm -rf", "http://x/\nrm", ""}) {
        EXPECT_FALSE(device.OpenURL(url)) << url;
    }
    EXPECT_TRUE(launched.empty());
    ASSERT_EQ(log.errors().size(), 4u);
    // The newline is byte 0x0a and shows as the four characters \x0a, which keeps the refused URL
    // on a single log line; the rm after it stays visible.
    EXPECT_EQ(log.errors()[2], "OpenURL: refused \"http://x/\\x0arm\": URL contains the byte 0x0a "
                               "(spaces, control characters and non-ASCII must be percent-encoded)");
    auto refused = trace.events("url-refused");
    ASSERT_EQ(refused.size(), 4u);
    EXPECT_EQ(refused[0]["url"], "file:///etc/passwd");
    EXPECT_TRUE(trace.events("url-opened").empty());
}

TEST_F(DeviceTest, LauncherFailureIsOneErrorLine) {
    world.service<Settings>().values["openUrls"] = true;
    device.setUrlLauncher([](const std::string&, std::string& error) {
        error = "cannot start xdg-open: No such file or directory";
        return false;
    });
    LogCapture log;
    // The launcher failed, but the link was allowed and traced, so the result is still true.
    EXPECT_TRUE(device.OpenURL("https://example.com"));
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"OpenURL: https://example.com: cannot start xdg-open: No such file or directory"});
}

TEST_F(DeviceTest, QuitRaisesTheFlagOnceAndIsTraced) {
    EXPECT_FALSE(device.quitRequested());
    device.Quit();
    device.Quit();
    EXPECT_TRUE(device.quitRequested());
    EXPECT_EQ(trace.events("quit").size(), 1u);
}

TEST_F(DeviceTest, PackageIdPlatformAndDevBuildComeFromTheSettings) {
    EXPECT_EQ(device.bundleId(), "");
    EXPECT_EQ(device.platform(), Platform::other);
    EXPECT_FALSE(device.isDevelopmentBuild());
    auto& v = world.service<Settings>().values;
    v["bundleId"] = "com.example.shipyard";
    v["devBuild"] = true;
    // The match is exact, so Android with a capital falls to other like an unknown name.
    const std::pair<const char*, Platform> platforms[] = {
        {"android", Platform::android}, {"ios", Platform::ios}, {"other", Platform::other}, {"Android", Platform::other}};
    for (auto [name, expected] : platforms) {
        v["platform"] = name;
        EXPECT_EQ(device.platform(), expected) << name;
    }
    EXPECT_EQ(device.bundleId(), "com.example.shipyard");
    EXPECT_TRUE(device.isDevelopmentBuild());
}

TEST_F(DeviceTest, ActivityIndicatorStopsOnceItsSceneIsGone) {
    SceneObject& splash = world.CreateObject("Splash");
    device.setActivityIndicatorStyle(ActivityIndicatorStyle::large);
    device.StartActivityIndicator();
    world.frame(1.0 / 60);
    EXPECT_TRUE(device.activityIndicatorRunning());

    world.Destroy(splash);   // what a scene switch does to the old scene's objects
    world.CreateObject("Menu");
    // Splash goes at the end of this frame and the indicator stops in the same frame, so its check
    // runs after the destruction. Menu doesn't hold it up, since it wasn't there when the
    // indicator started.
    world.frame(1.0 / 60);
    EXPECT_FALSE(device.activityIndicatorRunning());
    auto lines = trace.events("activity-indicator");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["style"], "large");
    EXPECT_EQ(lines[1]["running"], false);
}

TEST_F(DeviceTest, ActivityIndicatorCanBeStoppedAndRestarted) {
    world.CreateObject("Loading");
    device.StartActivityIndicator();
    device.StartActivityIndicator();   // already running: one trace line
    device.StopActivityIndicator();
    EXPECT_FALSE(device.activityIndicatorRunning());
    device.setActivityIndicatorStyle(ActivityIndicatorStyle::small);
    device.StartActivityIndicator();
    EXPECT_EQ(device.activityIndicatorStyle(), ActivityIndicatorStyle::small);
    // Start, stop and start again make three; the doubled start adds none.
    EXPECT_EQ(trace.events("activity-indicator").size(), 3u);
}

TEST_F(DeviceTest, SleepTimeoutIsStoredAndTracedWhenChanged) {
    EXPECT_EQ(device.sleepTimeout(), SleepTimeout::systemSetting);
    device.setSleepTimeout(SleepTimeout::neverSleep);
    device.setSleepTimeout(SleepTimeout::neverSleep);
    EXPECT_EQ(device.sleepTimeout(), SleepTimeout::neverSleep);
    auto lines = trace.events("sleep-timeout");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["value"], "never");
}

TEST_F(DeviceTest, DateComesFromAnInjectedClock) {
    const LocalDate real = device.today();
    EXPECT_GE(real.year, 2024);
    EXPECT_GE(real.month, 1);
    EXPECT_LE(real.month, 12);
    device.setClock([] { return LocalDate{1999, 12, 31}; });
    EXPECT_EQ(device.today(), (LocalDate{1999, 12, 31}));
    device.setClock(nullptr);   // back to the system clock
    // Only the year is compared, as the day may turn between the two reads.
    EXPECT_EQ(device.today().year, real.year);
}

// The real launcher, with a stand-in xdg-open first on PATH that writes down its arguments.
TEST(UrlLauncher, HandsTheLinkOverAsOneArgumentWithoutAShell) {
    namespace fs = std::filesystem;
    // The process id keeps runs at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("shipyard-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "args.txt";
    {
        std::ofstream script(dir / "xdg-open");
        // The script writes to a .part file and then renames it, so args.txt appears only with its
        // full text and the wait below can't read half of it. It prints the argument count, then
        // the first argument.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".part\"\nmv \"" << out.string()
               << ".part\" \"" << out.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // Copied into a string, because setenv may overwrite what getenv points to.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    std::string error;
    // An unquoted & would split the command in a shell, so the link arriving whole shows it was
    // passed as it is.
    const std::string url = "https://example.com/details?id=a&showAll=1#x";
    const bool started = launchUrl(url, error);
    // Put back before the assert, which leaves the test on failure and would keep the changed PATH
    // for later tests.
    setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started) << error;
    // launchUrl may return before the script has run, so the test polls for up to 500 x 10 ms = 5
    // s.
    for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + url + "\n");
    reapLaunchedOpeners();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
