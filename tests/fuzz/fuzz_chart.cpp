// The chart compiler: a level chart's text, parsed and, when it parses, compiled (level and practice) into
// templates against the game's data folder. Every outcome must be a chart or a DataError.
#include "FuzzSession.h"
#include "game/levels/ChartCompiler.h"
#include "platform/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::Session& s = kvfuzz::session();
    try {
        levels::Chart chart = levels::parseChart(kvfuzz::text(data, size), "levels/fuzz.chart");
        for (bool practice : {false, true}) {
            levels::ObstacleList list = levels::compileChart(chart, s.engine(), s.scenes(), practice);
            for (auto& t : list)
                if (t.root) s.engine().discard(*t.root);
        }
    } catch (const kv::DataError&) {
    }
    return 0;
}
