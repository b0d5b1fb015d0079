// The build list (data/build.json): a list of scene paths inside the data folder, or a DataError.
#include "FuzzSession.h"
#include "platform/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kv::parseBuildList(kvfuzz::text(data, size), "build.json", KELVANE_FUZZ_DATA);
    } catch (const kv::DataError&) {
    }
    return 0;
}
