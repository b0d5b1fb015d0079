// The input-script parser (--input FILE): frame-stamped events, or a DataError naming the line.
#include "FuzzSession.h"
#include "platform/app/InputScript.h"
#include "platform/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        kv::parseInputScript(kvfuzz::text(data, size), "fuzz.input");
    } catch (const kv::DataError&) {
    }
    return 0;
}
