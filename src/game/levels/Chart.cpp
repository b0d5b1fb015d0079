/*
 * Turns chart text into a Chart in one pass, reading each line as a directive or as the next step.
 * Directives set the meter, layout speed, templates and block kinds that steps depend on, so they
 * must come before the first step. A step line is split at its commas into items, collected in a
 * ChartStep, and stored once its blocks are known not to overlap earlier ones. The number of steps
 * stored so far is the position of the line being read, for labels and blocks alike. The first
 * mistake throws, so a caller gets a whole chart or none.
 */
#include "game/levels/Chart.h"

#include <charconv>
#include <cmath>
#include <map>
#include <sstream>

#include "game/run/MarkerTuning.h"
#include "platform/core/Errors.h"

namespace levels {
namespace {

// Defaults a block takes from its `@kind` line. Options on the block itself may replace the range
// and the length, but not the template.
struct Kind {
    float from = 0, to = 0, length = 1;
    std::string templatePath;
};

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// Carriage return counts as blank, so a file with CRLF line ends reads the same as one with LF.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The whole word must be a number: `1x` stops before the end and is refused, and so is a leading
// `+`. `inf` and `nan` do parse, so the finite test has to turn them away.
std::optional<float> number(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Strict like `number`: `2.0` stops at the dot and gives nothing, as does a value too large for an
// int.
std::optional<int> integer(const std::string& text) {
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

class Parser {
public:
    Parser(const std::string& file) { chart_.file = file; }

    // Good for one call per Parser: the chart is moved out at the end, while the line count, kinds
    // and placed blocks stay behind.
    Chart run(const std::string& text) {
        std::istringstream in(text);
        std::string raw;
        while (std::getline(in, raw)) {
            // Counted before blank lines are skipped, so errors and `ChartStep::line` match the
            // file.
            ++line_;
            std::string content = trim(raw.substr(0, raw.find('#')));
            if (content.empty()) continue;
            if (content[0] == '@') directive(words(content.substr(1)));
            else step(content);
        }
        return std::move(chart_);
    }

private:
    // Being noreturn lets `side` end in a call to it without a return value, and lets callers use
    // an optional right after its check.
    [[noreturn]] void fail(const std::string& expected) const {
        throw kv::DataError(chart_.file + ":" + std::to_string(line_) + ": expected " + expected);
    }
    static std::string quoted(const std::string& s) { return "\"" + s + "\""; }

    float positive(const std::string& word, const char* what) const {
        auto v = number(word);
        if (!v || *v <= 0) fail(std::string(what) + " as a positive number, got " + quoted(word));
        return *v;
    }
    // Splits at the first `..`, so `0.1..0.8` becomes `0.1` and `0.8`. A word without the dots
    // leaves both ends empty and fails the same test as a bad number.
    std::pair<float, float> range(const std::string& word) const {
        size_t dots = word.find("..");
        std::optional<float> a, b;
        if (dots != std::string::npos) {
            a = number(word.substr(0, dots));
            b = number(word.substr(dots + 2));
        }
        if (!a || !b || *a < 0 || *b <= *a)
            fail("a distance range FROM..TO with 0 <= FROM < TO, got " + quoted(word));
        return {*a, *b};
    }
    // Drops the first character unseen, so callers check that it is `+`. An offset of 1 is refused
    // because that place is the start of the next step.
    float offset(const std::string& word) const {
        auto v = number(word.substr(1));
        if (!v || *v < 0 || *v >= 1) fail("an offset +F within the step (0 <= F < 1), got " + quoted(word));
        return *v;
    }
    Side side(const std::string& word) const {
        if (word == "L") return Side::Left;
        if (word == "R") return Side::Right;
        fail("a side L or R, got " + quoted(word));
    }

    // ------------------------------------------------------------ directives
    void directive(const std::vector<std::string>& w) {
        if (w.empty()) fail("a directive name after @");
        // Stored steps were already labelled and placed with the values in force, so a later
        // change would leave one chart with two layouts.
        if (!chart_.steps.empty()) fail("directives before the first step, got @" + w[0]);
        const std::string& name = w[0];
        auto args = [&](size_t n, const char* form) {
            if (w.size() != n + 1) fail(std::string("@") + form);
        };
        if (name == "labels") {
            args(2, "labels BEATS-PER-BAR BAR.BEAT");
            auto meter = integer(w[1]);
            if (!meter || *meter < 1 || *meter > kMaxMeter)
                fail("beats per bar as a whole number from 1 to " + std::to_string(kMaxMeter) + ", got " + quoted(w[1]));
            meter_ = *meter;
            // A malformed label comes back as the pair -1, -1, which the range check below refuses
            // with the same message.
            auto [bar, beat] = label(w[2]);
            if (bar < 1 || bar > kMaxBar || beat < 1 || beat > meter_)
                fail("a first label BAR.BEAT with BAR from 1 to " + std::to_string(kMaxBar) + " and BEAT from 1 to " +
                     std::to_string(meter_) + ", got " + quoted(w[2]));
            // A count of beats from zero: with 4 beats a bar, `2.1` gives (2 - 1) * 4 + 0 = 4.
            firstBeat_ = (bar - 1) * meter_ + (beat - 1);
        } else if (name == "wait") {
            args(1, "wait SECONDS");
            chart_.wait = positive(w[1], "the wait");
        } else if (name == "speed") {
            args(1, "speed UNITS-PER-SECOND");
            chart_.speed = positive(w[1], "the speed");
        } else if (name == "tag") {
            args(1, "tag TAG");
            chart_.tag = w[1];
        } else if (name == "step" || name == "crystal" || name == "finish" || name == "checkpoint" || name == "glitch") {
            args(1, (name + " TEMPLATE").c_str());
            (name == "step" ? chart_.stepTemplate
             : name == "crystal" ? chart_.crystalTemplate
             : name == "finish" ? chart_.finishTemplate
             : name == "checkpoint" ? chart_.checkpointTemplate
                                    : chart_.glitchTemplate) = w[1];
        } else if (name == "kind") {
            kind(w);
        } else {
            fail("one of @labels, @wait, @speed, @tag, @step, @kind, @crystal, @finish, @checkpoint, @glitch, got @" + name);
        }
    }

    void kind(const std::vector<std::string>& w) {
        // @kind NAME FROM..TO [len UNITS] TEMPLATE
        if (w.size() != 4 && !(w.size() == 6 && w[3] == "len")) fail("@kind NAME FROM..TO [len UNITS] TEMPLATE");
        const std::string& name = w[1];
        // These words have a meaning of their own in step lines, so a kind may not take them.
        if (name == "L" || name == "R" || name == "B" || name == "crystal" || name == "finish" || name == "checkpoint" ||
            name == "glitch")
            fail("a kind name that is not a side or an item word, got " + quoted(name));
        if (kinds_.count(name)) fail("each kind defined once, " + quoted(name) + " is defined twice");
        Kind k;
        std::tie(k.from, k.to) = range(w[2]);
        if (w.size() == 6) k.length = positive(w[4], "the length");
        // The template is the last word in both forms, at index 3 without a length and at 5 with
        // one.
        k.templatePath = w.back();
        kinds_[name] = k;
    }

    static std::pair<int, int> label(const std::string& word) {
        size_t dot = word.find('.');
        if (dot == std::string::npos) return {-1, -1};
        auto bar = integer(word.substr(0, dot));
        auto beat = integer(word.substr(dot + 1));
        if (!bar || !beat) return {-1, -1};
        return {*bar, *beat};
    }

    // Counts the stored steps, so it must be asked before the current one is pushed. With 4 beats
    // a bar and a start at 2.1, three stored steps give beat 7 and `2.4`, four give beat 8 and
    // `3.1`.
    std::string expectedLabel() const {
        long long beat = firstBeat_ + static_cast<long long>(chart_.steps.size());
        return std::to_string(beat / meter_ + 1) + "." + std::to_string(beat % meter_ + 1);
    }

    // ------------------------------------------------------------ steps
    void step(const std::string& content) {
        ChartStep s;
        s.line = line_;
        std::string rest = content;
        if (meter_ > 0) {
            size_t end = rest.find_first_of(" \t");
            std::string first = rest.substr(0, end);
            std::string want = expectedLabel();
            // Compared as text, so `02.1` does not pass for `2.1`, and a skipped or repeated beat
            // is caught on its own line.
            if (first != want) fail("step " + want + " (steps go one beat at a time), got " + quoted(first));
            s.label = want;
            // A label with nothing after it leaves `rest` empty and makes an empty step, just as
            // `.` does.
            rest = end == std::string::npos ? "" : trim(rest.substr(end));
        } else {
            s.label = std::to_string(chart_.steps.size());
        }
        if (rest != "." && !rest.empty()) {
            std::stringstream items(rest);
            for (std::string item; std::getline(items, item, ',');) this->item(words(item), s);
            // getline yields no piece after a final comma, so that case needs its own check. An
            // empty piece between two commas does reach `item`, which refuses it.
            if (rest.back() == ',') fail("an item after the last comma");
        }
        // Must run before the push, because `placeBlock` takes the stored step count as this
        // step's index.
        for (const ChartBlock& block : s.blocks) placeBlock(block);
        chart_.steps.push_back(std::move(s));
    }

    // A block may not share space with another on its side: one of them would hide the other, and
    // the two would meet the marker as one shape that the chart does not show.
    void placeBlock(const ChartBlock& b) {
        float unit = chart_.unit();
        // With a unit of 5, a block of length 1 at +0.5 in the step of index 2 starts at (2 + 0.5)
        // * 5 = 12.5 and ends at 13.5.
        Placed p{line_, b.side, b.kind, b.from, b.to, (static_cast<float>(chart_.steps.size()) + b.offset) * unit, 0};
        p.top = p.bottom + b.length;
        // Checks against the whole chart so far, since a long block can reach into later steps:
        // length 7 at a unit of 5 runs 2 units into the next one. The comparisons are strict, so
        // blocks that merely touch, such as 0.1..0.8 beside 0.8..1.2, are accepted.
        for (const Placed& o : placed_)
            if (o.side == p.side && o.from < p.to && p.from < o.to && o.bottom < p.top && p.bottom < o.top)
                fail("blocks that do not overlap, this " + p.kind + " overlaps the " + o.kind + " of line " + std::to_string(o.line) +
                     " on the same side");
        placed_.push_back(p);
    }

    void item(const std::vector<std::string>& w, ChartStep& s) {
        if (w.empty()) fail("an item between the commas");
        const std::string& head = w[0];
        if (head == "crystal") crystal(w, s);
        else if (head == "finish" || head == "checkpoint" || head == "glitch") mark(w, s);
        else if (head == "L" || head == "R" || head == "B") block(w, s);
        else fail("an item: L, R or B and a kind, crystal, finish, checkpoint, glitch or \".\", got " + quoted(head));
    }

    void block(const std::vector<std::string>& w, ChartStep& s) {
        if (w.size() < 2) fail("a block kind after " + w[0]);
        auto it = kinds_.find(w[1]);
        if (it == kinds_.end()) fail("a block kind defined with @kind, got " + quoted(w[1]));
        ChartBlock b;
        b.kind = w[1];
        b.templatePath = it->second.templatePath;
        b.from = it->second.from;
        b.to = it->second.to;
        b.length = it->second.length;
        b.tag = chart_.tag;
        // Options may come in any order, and a repeated one replaces the earlier. `len` or `tag`
        // as the last word has no value to take and falls through to the error.
        for (size_t i = 2; i < w.size(); ++i) {
            const std::string& o = w[i];
            if (o[0] == '+') b.offset = offset(o);
            else if (o.find("..") != std::string::npos) std::tie(b.from, b.to) = range(o);
            else if (o == "len" && i + 1 < w.size()) b.length = positive(w[++i], "the length");
            else if (o == "tag" && i + 1 < w.size()) b.tag = w[++i];
            else fail("a block option: FROM..TO, len UNITS, tag TAG or +OFFSET, got " + quoted(o));
        }
        // B stores two blocks that differ only in side, so both get the same options, and neither
        // can overlap the other.
        if (w[0] == "B") {
            b.side = Side::Left;
            s.blocks.push_back(b);
            b.side = Side::Right;
        } else {
            b.side = side(w[0]);
        }
        s.blocks.push_back(b);
    }

    void crystal(const std::vector<std::string>& w, ChartStep& s) {
        // crystal INDEX L|R [DISTANCE] [+OFFSET]
        if (w.size() < 3) fail("crystal INDEX L|R [DISTANCE] [+OFFSET]");
        ChartCrystal c;
        auto index = integer(w[1]);
        if (!index || *index < 0) fail("a crystal index as a whole number from 0, got " + quoted(w[1]));
        c.index = *index;
        // Indexes are unique across the chart, not just within a step; the stored line lets the
        // error point at the first use.
        if (auto seen = crystalLines_.find(c.index); seen != crystalLines_.end())
            fail("each crystal index once, " + std::to_string(c.index) + " is on line " + std::to_string(seen->second) + " too");
        crystalLines_[c.index] = line_;
        c.side = side(w[2]);
        c.distance = kRestDistance;
        for (size_t i = 3; i < w.size(); ++i) {
            if (w[i][0] == '+') {
                c.offset = offset(w[i]);
            } else {
                // A word without `+` is a distance. 0 is allowed and puts the crystal on the line
                // itself.
                auto d = number(w[i]);
                if (!d || *d < 0) fail("a crystal distance from the line (0 or more) or +OFFSET, got " + quoted(w[i]));
                c.distance = *d;
            }
        }
        s.crystals.push_back(c);
    }

    void mark(const std::vector<std::string>& w, ChartStep& s) {
        const std::string& what = w[0];
        std::optional<float>& slot = what == "finish" ? s.finish : what == "checkpoint" ? s.checkpoint : s.glitch;
        // Tests whether the slot is filled, not its value, so a mark at offset 0 still blocks a
        // second one in the same step.
        if (slot) fail("one " + what + " a step");
        if (what == "finish") {
            if (finishLine_) fail("one finish in a chart, it is on line " + std::to_string(finishLine_) + " already");
            finishLine_ = line_;
        }
        if (w.size() > 2 || (w.size() == 2 && w[1][0] != '+')) fail(what + " [+OFFSET]");
        slot = w.size() == 2 ? offset(w[1]) : 0.0f;
    }

    // Where the marker rests: a crystal there is taken by staying on its side.
    static constexpr float kRestDistance = tuning::kRestDistance;
    // Far beyond any level, and small enough that bar x meter + steps stays well inside an int.
    static constexpr int kMaxMeter = 64;
    static constexpr int kMaxBar = 100000;

    Chart chart_;
    int line_ = 0;
    int meter_ = 0;  // 0: no labels
    // Beat of the first step, counted from zero at bar 1, beat 1.
    int firstBeat_ = 0;
    // 0 means no finish yet, which works because lines count from 1.
    int finishLine_ = 0;
    std::map<std::string, Kind> kinds_;
    std::map<int, int> crystalLines_;
    // A block in whole-chart coordinates, kept so that later blocks can be compared with it.
    struct Placed {
        int line;
        Side side;
        std::string kind;
        float from, to, bottom, top;  // across the line, and along it from the first step's start
    };
    std::vector<Placed> placed_;
};

}  // namespace

int Chart::crystalCount() const {
    int n = 0;
    for (auto& s : steps) n += static_cast<int>(s.crystals.size());
    return n;
}

int Chart::finishStep() const {
    // The optional is tested for presence, so a finish at offset 0 is found too.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].finish) return static_cast<int>(i);
    return -1;
}

// A fresh Parser for each call, so kinds and crystal indexes of one chart never carry over to
// another.
Chart parseChart(const std::string& text, const std::string& file) { return Parser(file).run(text); }

}  // namespace levels
