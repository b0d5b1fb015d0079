#pragma once
// What the fuzz targets share: one headless session on the game's data folder, made on first use and
// kept for the whole run (each input is loaded into it), with the log kept off standard error.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/GameTypes.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"

namespace kvfuzz {

inline kv::Session& session() {
    static kv::Session* s = [] {
        kv::Log::setStderr(false);
        kv::registerPlatformTypes();
        registerGameTypes();
        kv::SessionOptions o;
        o.dataDir = KELVANE_FUZZ_DATA;
        o.seed = 1;
        return new kv::Session(o);  // lives to the end of the process, as the fuzzer does
    }();
    return *s;
}

inline std::string text(const std::uint8_t* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace kvfuzz
