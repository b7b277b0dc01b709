// fuzz/fuzz_build_list.cpp
// content/build.json: any bytes are read as the build list, which is either taken whole
// (scene names, settings of the right types) or refused with one reason.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/scene/build_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::BuildList list;
    std::string error;
    const bool ok = engine::BuildList::parse(text, "build.json", list, error);
    if (ok == !error.empty()) __builtin_trap();
    if (ok && !list.settings.is_object()) __builtin_trap();
    return 0;
}
