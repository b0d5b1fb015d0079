#pragma once
// The run controller's list of obstacle templates, as scenes write it: either a list of template
// paths (["templates/a.json", ...], each cloned as it is) or a level chart ({"chart":
// "levels/world1.chart"}), compiled when the scene loads into one template per spawn step (see
// ChartCompiler.h); a practice scene adds "practice": true to get the chart's checkpoints and glitch
// zones too. Errors name the scene, the field and, for a chart, its file and line.
#include <string>
#include <vector>

#include "platform/core/Reflection.h"
#include "platform/scene/Template.h"

namespace levels {

struct ObstacleList : std::vector<kv::Template> {
    using std::vector<kv::Template>::vector;
    std::string chart;      // the chart the list was compiled from; empty for a list of paths
    bool practice = false;  // compiled with the chart's practice items
};

}  // namespace levels

template <>
struct kv::FieldTraits<levels::ObstacleList> {
    static void read(const Json& j, levels::ObstacleList& out, ReadContext& ctx, const std::string& p);
    static void copy(levels::ObstacleList& dst, const levels::ObstacleList& src, const Remap&) { dst = src; }
    static Json write(const levels::ObstacleList& list);
};
