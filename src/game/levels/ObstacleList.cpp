/*
 * Reads an obstacle list from JSON, either as an array of templates or as an object naming a chart
 * to load through ChartLibrary, and writes it back in the form it came from.
 */
#include "game/levels/ObstacleList.h"

#include "game/levels/ChartCompiler.h"
#include "platform/core/Engine.h"

void kv::FieldTraits<levels::ObstacleList>::read(const Json& j, levels::ObstacleList& out, ReadContext& ctx,
                                                  const std::string& p) {
    if (j.is_array()) {
        std::vector<Template> list;
        FieldTraits<std::vector<Template>>::read(j, list, ctx, p);
        // Replaces the whole value, so no chart name from an earlier read stays behind.
        out = levels::ObstacleList(list.begin(), list.end());
        return;
    }
    const char* expected = "a list of template paths or {\"chart\": \"levels/NAME.chart\"} (with \"practice\": true or false), got ";
    if (!j.is_object()) ctx.fail(p, expected + describeJson(j));
    auto chart = j.find("chart");
    auto practice = j.find("practice");
    // Refuses unknown keys by count: `chart` with `practice` needs size 2, `chart` alone size 1,
    // so a misspelt `practice` fails.
    bool known = j.size() == 1u + (practice != j.end());
    if (chart == j.end() || !chart->is_string() || !known || (practice != j.end() && !practice->is_boolean()))
        ctx.fail(p, expected + describeJson(j));
    Engine& engine = Engine::current();
    bool withPractice = practice != j.end() && practice->get<bool>();
    out = levels::ChartLibrary::of(engine).load(engine, chart->get<std::string>(), withPractice,
                                                ctx.file() + ": " + p + "/chart");
}

kv::Json kv::FieldTraits<levels::ObstacleList>::write(const levels::ObstacleList& list) {
    // `practice` is written only when true, as a missing key reads back as false.
    if (!list.chart.empty()) return list.practice ? Json{{"chart", list.chart}, {"practice", true}} : Json{{"chart", list.chart}};
    return FieldTraits<std::vector<Template>>::write(list);
}
