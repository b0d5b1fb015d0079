#include "game/levels/ObstacleList.h"

#include "game/levels/ChartCompiler.h"
#include "platform/core/Engine.h"

void kv::FieldTraits<levels::ObstacleList>::read(const Json& j, levels::ObstacleList& out, ReadContext& ctx,
                                                  const std::string& p) {
    if (j.is_array()) {
        std::vector<Template> list;
        FieldTraits<std::vector<Template>>::read(j, list, ctx, p);
        out = levels::ObstacleList(list.begin(), list.end());
        return;
    }
    auto chart = j.is_object() && j.size() == 1 ? j.find("chart") : j.end();
    if (chart == j.end() || !chart->is_string())
        ctx.fail(p, "a list of template paths or {\"chart\": \"levels/NAME.chart\"}, got " + describeJson(j));
    Engine& engine = Engine::current();
    out = levels::ChartLibrary::of(engine).load(engine, chart->get<std::string>(), ctx.file() + ": " + p + "/chart");
}

kv::Json kv::FieldTraits<levels::ObstacleList>::write(const levels::ObstacleList& list) {
    if (!list.chart.empty()) return Json{{"chart", list.chart}};
    return FieldTraits<std::vector<Template>>::write(list);
}
