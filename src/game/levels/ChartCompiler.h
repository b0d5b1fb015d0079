#pragma once
// Turns a parsed chart into the run controller's templates, one per spawn step, as prototypes of the
// engine (never in the scene, cloned by the stream). A step's root is a clone of the chart's step
// template (it must carry the Obstacle component; its tag is set to "Obstacle", which the run's
// clean-up and the marker look for). Below it:
//   - each block: a clone of its kind's template (a unit box, 1 x 1, centred on its root) scaled to
//     (TO - FROM) x length, its inner edge FROM units from the line and its leading (lower) edge at
//     the offset; every object of its tree takes the block's tag ("Obstacle" in levels,
//     "ObstacleZEN" in an endless pool);
//   - each crystal: a clone of the crystal template at its place, with its `index` field set;
//   - the finish: a clone of the finish template on the line;
//   - a checkpoint: a clone of the checkpoint template whose component with the fields `index` and
//     `TimeProgress` gets the step's number and its time (step x wait) into the level;
//   - a glitch zone: a clone of the glitch template on the line.
// Checkpoints and glitch zones belong to the practice scenes: they are compiled only when `practice`
// asks for them, so the level scene of the same chart restarts from its start as ever.
// A step is `unit()` world units long, so an offset of 0.5 lands half a wait after the step's start.
//
// Needs the scene manager for the templates. Charts are compiled once per engine and kept (a
// ChartLibrary service, added on first use). A failure throws kv::DataError naming the chart's file
// and line and leaves no prototype behind.
#include <map>
#include <string>

#include "game/levels/Chart.h"
#include "game/levels/ObstacleList.h"
#include "platform/core/Engine.h"
#include "platform/scene/SceneManager.h"

namespace levels {

ObstacleList compileChart(const Chart& chart, kv::Engine& engine, kv::SceneManager& scenes, bool practice);

class ChartLibrary : public kv::Service {
public:
    explicit ChartLibrary(kv::SceneManager& scenes) : scenes_(scenes) {}
    // The library of `engine`, added the first time it is asked for.
    static ChartLibrary& of(kv::Engine& engine);

    // The chart at `path` under data/, with or without its practice items, read, parsed and compiled
    // the first time; `where` names the referring file and place in errors about the path itself.
    const ObstacleList& load(kv::Engine& engine, const std::string& path, bool practice, const std::string& where);

private:
    kv::SceneManager& scenes_;
    std::map<std::pair<std::string, bool>, ObstacleList> charts_;
};

}  // namespace levels
