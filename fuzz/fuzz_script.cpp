// fuzz/fuzz_script.cpp
// Scripts for headless runs: any text goes through the parser, which accepts it whole or
// names one bad line.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    shipyard::Script script;
    std::string error;
    const bool ok = shipyard::Script::parse(text, "fuzz.script", script, error);
    if (ok == error.empty()) return 0;
    __builtin_trap();   // a refusal must say why, and an accepted script must carry no error
}
