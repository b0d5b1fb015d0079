#pragma once
// The level chart: a line-oriented text under data/levels/, one line per spawn step of the block
// stream. parseChart reads it into plain values (no engine needed); ChartCompiler turns those into
// the run controller's templates. The grammar is in docs/levels.md; in short:
//
//     @labels 4 2.1                                  # step lines start with bar.beat, the first is 2.1
//     @kind low 0.1..0.8 len 1 templates/blocks/low.json
//     2.1  R low                                     # a low block right of the line, on the beat
//     2.2  L low +0.5, crystal 3 R                   # half a beat later on the left; crystal 3 right
//     2.3  .                                         # a step with nothing in it
//
// Every error is a DataError "<file>:<line>: expected ..., got ..." naming what was wrong.
#include <optional>
#include <string>
#include <vector>

namespace levels {

enum class Side { Left, Right };

// A block of a step: a box on one side of the line, from `from` to `to` world units away from it,
// `length` units along the line, its leading (lower) edge `offset` steps after the step's start.
struct ChartBlock {
    Side side = Side::Right;
    std::string kind;
    std::string templatePath;
    float from = 0, to = 0, length = 0;
    float offset = 0;
    std::string tag;
};

// A crystal: its centre `distance` units from the line on `side`, `offset` steps into the step.
struct ChartCrystal {
    int index = 0;
    Side side = Side::Right;
    float distance = 0;
    float offset = 0;
};

struct ChartStep {
    int line = 0;       // in the file, from 1
    std::string label;  // bar.beat, or the step's number when the chart has no labels
    std::vector<ChartBlock> blocks;
    std::vector<ChartCrystal> crystals;
    std::optional<float> finish;      // its offset
    std::optional<float> checkpoint;  // its offset
    std::optional<float> glitch;      // its offset
};

struct Chart {
    std::string file;
    float wait = 0.5f;   // seconds between spawn steps the chart is laid out for
    float speed = 10;    // the blocks' speed it is laid out for
    std::string tag = "Obstacle";
    std::string stepTemplate = "templates/step.json";
    std::string crystalTemplate = "templates/crystal.json";
    std::string finishTemplate = "templates/finish.json";
    std::string checkpointTemplate = "templates/checkpoint.json";
    std::string glitchTemplate = "templates/glitch.json";
    std::vector<ChartStep> steps;

    // World units between two steps: how far a block falls in one wait.
    float unit() const { return wait * speed; }
    int crystalCount() const;
    // The step holding the finish, or -1.
    int finishStep() const;
};

// Throws kv::DataError naming `file` and the line.
Chart parseChart(const std::string& text, const std::string& file);

}  // namespace levels
