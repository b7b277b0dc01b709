// engine/device/url_launcher.cpp
#include "engine/device/url_launcher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Starts the opener as a child process and keeps its pid in one process-wide list until waitpid
// has dealt with it. Each launch sweeps that list before it spawns, so exited openers do not pile
// up as zombies.
extern char** environ;

namespace engine {
namespace {

std::vector<pid_t>& launched() {
    static std::vector<pid_t> pids;
    return pids;
}

}  // namespace

void reapLaunchedOpeners() {
    // With WNOHANG, 0 means the child still runs and its pid stays; its own pid (collected) or -1
    // (cannot be waited for) drops the entry.
    std::erase_if(launched(), [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool launchUrl(const std::string& url, std::string& error) {
    reapLaunchedOpeners();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string arg = url;
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so strerror gets rc and not errno.
    if (rc != 0) {
        error = std::string("cannot start xdg-open: ") + std::strerror(rc);
        return false;
    }
    launched().push_back(pid);
    return true;
}

}  // namespace engine
