// bench/temp_dir.h
// A fresh folder under the system's temporary one for a benchmark's files, removed with
// everything in it when it goes.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace bench {

struct TempDir {
    std::filesystem::path dir;
    explicit TempDir(const char* what) {
        std::string tmpl = (std::filesystem::temp_directory_path() / ("shipyard-bench-" + std::string(what) + "-XXXXXX")).string();
        if (mkdtemp(tmpl.data())) dir = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const char* name) const { return (dir / name).string(); }
};

}  // namespace bench
