// fuzz/fuzz_services.cpp
// The --services file: any bytes are read as the stand-in services' settings, which either
// come out whole or are refused with one reason, and a read configuration applies.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/services/ad_services_config.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::log().setStderrFallback(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = engine::AdServicesConfig::parse(text, error, "services file \"fuzz.json\"");
    if (config.has_value() == !error.empty()) __builtin_trap();   // a refusal says why; a config carries no error
    if (config) {
        engine::World world;
        config->applyTo(world);
    }
    return 0;
}
