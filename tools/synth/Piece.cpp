/*
 * Turns the JSON description of a piece into a checked Piece, or throws a PieceError that says
 * where the description is wrong. loadPiece reads the file and hands its text to parsePiece, which
 * parses it and passes the root to readPiece. From there each reader takes a Node, checks type,
 * range and keys, and returns a filled settings value. Instruments and patterns are read before
 * sections, since a section's plays are stored as indices into those two lists. Reading stops at
 * the first error, so no partly filled Piece reaches the caller.
 */
#include "synth/Piece.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace kv::synth {

namespace {

using Json = nlohmann::ordered_json;

// A JSON value with the place it came from, so every complaint names file and place.
class Node {
public:
    Node(const Json& value, std::string path, const std::string& file) : value_(value), path_(std::move(path)), file_(file) {}

    // The root has an empty path and is shown as "/". A bad tempo reads like "song.json: /tempo:
    // expected a number from 30 to 300".
    [[noreturn]] void fail(const std::string& what) const {
        throw PieceError(file_ + ": " + (path_.empty() ? "/" : path_) + ": " + what);
    }

    const Json& json() const { return value_; }
    const std::string& path() const { return path_; }

    // The path grows by one segment per step, as in /sections/0/play. A key that is absent makes
    // the JSON library throw, so callers ask has first or go through required.
    Node child(const std::string& key) const { return Node(value_.at(key), path_ + "/" + key, file_); }
    Node at(size_t index) const { return Node(value_.at(index), path_ + "/" + std::to_string(index), file_); }
    bool has(const std::string& key) const { return value_.contains(key); }

    // An object whose keys are names chosen by the description (instruments, patterns).
    Node map() const {
        if (!value_.is_object()) fail("expected an object");
        return *this;
    }

    // Refuses keys outside the list, so a misspelt option is reported at its own path instead of
    // silently leaving a default. Returns the node itself so that the check can be chained onto
    // child or at.
    Node object(std::initializer_list<std::string_view> allowed) const {
        if (!value_.is_object()) fail("expected an object");
        for (const auto& [key, _] : value_.items()) {
            bool known = false;
            for (std::string_view a : allowed) known = known || a == key;
            if (!known) child(key).fail("unknown key");
        }
        return *this;
    }

    double number(double low, double high) const {
        if (!value_.is_number()) fail("expected a number");
        const double v = value_.get<double>();
        // Written as a negated range test so that a NaN, which fails every comparison, would be
        // refused too.
        if (!(v >= low && v <= high)) fail("expected a number from " + text(low) + " to " + text(high));
        return v;
    }
    int integer(int low, int high) const {
        // The test is on how the number is written: 4 passes, but 4.0 is a floating-point value
        // and is refused.
        if (!value_.is_number_integer()) fail("expected an integer");
        // Taken as long long so that a value such as 5000000000 meets the range check before it is
        // narrowed to int.
        const long long v = value_.get<long long>();
        if (v < low || v > high) fail("expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
        return static_cast<int>(v);
    }
    std::string string() const {
        if (!value_.is_string()) fail("expected a string");
        return value_.get<std::string>();
    }
    bool boolean() const {
        if (!value_.is_boolean()) fail("expected true or false");
        return value_.get<bool>();
    }
    // Returns the size along with the check, so a loop can be bounded and an empty list refused in
    // one call.
    size_t arraySize(size_t minimum) const {
        if (!value_.is_array()) fail("expected an array");
        if (value_.size() < minimum) fail("expected at least " + std::to_string(minimum) + " entries");
        return value_.size();
    }

    // The fallback stands in only for an absent key and is not range-checked. A key that is
    // present with null still goes to the typed reader and fails there.
    double number(const std::string& key, double fallback, double low, double high) const {
        return has(key) ? child(key).number(low, high) : fallback;
    }
    int integer(const std::string& key, int fallback, int low, int high) const {
        return has(key) ? child(key).integer(low, high) : fallback;
    }
    // The complaint is placed at the parent, because a missing key has no path of its own.
    Node required(const std::string& key) const {
        if (!has(key)) fail("missing key \"" + key + "\"");
        return child(key);
    }

private:
    // Stream formatting keeps the limits short in messages: 0.5 stays "0.5", where std::to_string
    // would give "0.500000".
    static std::string text(double v) {
        std::ostringstream out;
        out << v;
        return out.str();
    }

    // Both the value and the file name are references, so the parsed document and the name must
    // outlive every Node made from them. parsePiece ensures this by holding both until readPiece
    // returns.
    const Json& value_;
    std::string path_;
    const std::string& file_;
};

// Expects an upper-case letter, an optional # or b, one space and a mode name. Everything after
// the first space is the mode, so a second space makes the mode unknown.
void readKey(const Node& node, Piece& piece) {
    const std::string key = node.string();
    const std::string::size_type space = key.find(' ');
    if (space == std::string::npos) node.fail("expected a key such as \"A minor\"");
    static const std::map<char, int> letters{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    const std::string note = key.substr(0, space);
    const std::string mode = key.substr(space + 1);
    // An empty note, from a key that starts with a space, must not reach note[0]; it is sent to
    // the unknown-tonic error instead.
    auto letter = note.empty() ? letters.end() : letters.find(note[0]);
    if (letter == letters.end() || note.size() > 2 || (note.size() == 2 && note[1] != '#' && note[1] != 'b'))
        node.fail("unknown tonic \"" + note + "\"");
    int pc = letter->second + (note.size() == 2 ? (note[1] == '#' ? 1 : -1) : 0);
    // Wraps the two spellings that leave the octave: Cb gives -1 and becomes 11, B# gives 12 and
    // becomes 0.
    pc = (pc + 12) % 12;
    static const std::map<std::string, std::array<int, 7>, std::less<>> modes{
        {"major", {0, 2, 4, 5, 7, 9, 11}},      {"minor", {0, 2, 3, 5, 7, 8, 10}},
        {"dorian", {0, 2, 3, 5, 7, 9, 10}},     {"phrygian", {0, 1, 3, 5, 7, 8, 10}},
        {"lydian", {0, 2, 4, 6, 7, 9, 11}},     {"mixolydian", {0, 2, 4, 5, 7, 9, 10}},
        {"harmonic-minor", {0, 2, 3, 5, 7, 8, 11}},
    };
    auto found = modes.find(mode);
    if (found == modes.end()) node.fail("unknown mode \"" + mode + "\"");
    piece.scale = found->second;
    // Folds the upper half of the octave down, so the tonic lies between 54 and 65 around middle C
    // at 60. A has pitch class 9 and becomes 57; F has 5 and becomes 65.
    piece.tonic = 60 + pc - (pc >= 6 ? 12 : 0);
}

// The settings passed in act as the defaults: a key left out keeps the value the caller supplied.
AdsrSettings readAdsr(const Node& node, AdsrSettings settings) {
    node.object({"a", "d", "s", "r"});
    settings.attack = node.number("a", settings.attack, 0, 30);
    settings.decay = node.number("d", settings.decay, 0, 30);
    settings.sustain = node.number("s", settings.sustain, 0, 1);
    settings.release = node.number("r", settings.release, 0, 30);
    return settings;
}

Wave readWave(const Node& node) {
    static const std::map<std::string, Wave, std::less<>> waves{
        {"sine", Wave::Sine}, {"triangle", Wave::Triangle}, {"saw", Wave::Saw}, {"square", Wave::Square}, {"noise", Wave::Noise}};
    auto found = waves.find(node.string());
    if (found == waves.end()) node.fail("expected one of sine, triangle, saw, square, noise");
    return found->second;
}

// Does not check the node's own keys, because they share one object with the common instrument
// keys; readInstrument has checked them before it calls this. The nested objects are checked here.
SynthSettings readSynth(const Node& node) {
    SynthSettings s;
    if (node.has("osc")) {
        const Node list = node.child("osc");
        // A given list replaces the default oscillators rather than adding to them, and
        // arraySize(1) below refuses an empty one.
        s.oscillators.clear();
        for (size_t i = 0, n = list.arraySize(1); i < n; ++i) {
            const Node o = list.at(i).object({"wave", "octave", "detune", "level", "pulse"});
            OscSettings osc;
            if (o.has("wave")) osc.wave = readWave(o.child("wave"));
            osc.octave = o.integer("octave", 0, -4, 4);
            osc.detune = o.number("detune", 0, -1200, 1200);
            osc.level = o.number("level", 1, 0, 4);
            osc.pulse = o.number("pulse", 0.5, 0.05, 0.95);
            s.oscillators.push_back(osc);
        }
    }
    s.unison = node.integer("unison", 1, 1, 8);
    s.spread = node.number("spread", 0, 0, 200);
    s.width = node.number("width", 0, 0, 1);
    if (node.has("amp")) s.amp = readAdsr(node.child("amp"), s.amp);
    if (node.has("filter")) {
        // The envelope's a, d, s and r sit beside the filter's own keys in one object. readAdsr
        // would refuse type or cutoff as unknown, so the four are read by hand below.
        const Node f = node.child("filter").object({"type", "cutoff", "q", "env", "keytrack", "a", "d", "s", "r"});
        static const std::map<std::string, FilterType, std::less<>> types{
            {"lowpass", FilterType::LowPass}, {"highpass", FilterType::HighPass}, {"bandpass", FilterType::BandPass}};
        // A filter object must name its type; the other keys fall back to defaults.
        const Node type = f.required("type");
        auto found = types.find(type.string());
        if (found == types.end()) type.fail("expected one of lowpass, highpass, bandpass");
        s.filter.type = found->second;
        s.filter.cutoff = f.number("cutoff", 2000, 20, 20000);
        s.filter.q = f.number("q", 0.707, 0.1, 20);
        s.filter.envAmount = f.number("env", 0, -8, 8);
        s.filter.keytrack = f.number("keytrack", 0, 0, 1);
        AdsrSettings& e = s.filter.envelope;
        e.attack = f.number("a", e.attack, 0, 30);
        e.decay = f.number("d", e.decay, 0, 30);
        e.sustain = f.number("s", e.sustain, 0, 1);
        e.release = f.number("r", e.release, 0, 30);
    }
    if (node.has("pitch")) {
        const Node p = node.child("pitch").object({"semitones", "time"});
        s.pitchSemitones = p.number("semitones", 0, -48, 48);
        s.pitchTime = p.number("time", 0.05, 0.001, 10);
    }
    // An empty vibrato object is enough to ask for 5 Hz, depth 10 and a 0.2 s delay; without the
    // key, the defaults of SynthSettings stand.
    if (node.has("vibrato")) {
        const Node v = node.child("vibrato").object({"rate", "depth", "delay"});
        s.vibratoRate = v.number("rate", 5, 0, 20);
        s.vibratoDepth = v.number("depth", 10, 0, 100);
        s.vibratoDelay = v.number("delay", 0.2, 0, 10);
    }
    s.drive = node.number("drive", 0, 0, 10);
    s.octave = node.integer("octave", 0, -4, 4);
    return s;
}

Instrument readInstrument(const Node& node, const std::string& name) {
    static const std::initializer_list<std::string_view> common = {"type", "gain", "pan", "reverb", "delay", "duck", "humanize", "highpass"};
    // Checks the keys against the common ones plus those of one type. It can run only once the
    // type is known, and runs first in each branch so that a misspelt key is reported before any
    // value is judged.
    auto allowed = [&](std::initializer_list<std::string_view> own) {
        std::vector<std::string_view> all(common);
        all.insert(all.end(), own);
        if (!node.json().is_object()) node.fail("expected an object");
        for (const auto& [key, _] : node.json().items())
            if (std::find(all.begin(), all.end(), key) == all.end()) node.child(key).fail("unknown key");
    };
    Instrument in;
    in.name = name;
    // Read ahead of everything else, because it decides both which keys are legal and which
    // settings struct becomes the voice.
    const std::string type = node.required("type").string();
    if (type == "synth") {
        allowed({"osc", "unison", "spread", "width", "amp", "filter", "pitch", "vibrato", "drive", "octave"});
        in.voice = readSynth(node);
    } else if (type == "kick") {
        allowed({"start", "end", "sweep", "decay", "click", "drive"});
        KickSettings k;
        k.pitchStart = node.number("start", k.pitchStart, 20, 1000);
        k.pitchEnd = node.number("end", k.pitchEnd, 20, 400);
        k.sweep = node.number("sweep", k.sweep, 0.001, 1);
        k.decay = node.number("decay", k.decay, 0.01, 3);
        k.click = node.number("click", k.click, 0, 2);
        k.drive = node.number("drive", k.drive, 0, 10);
        in.voice = k;
    } else if (type == "snare") {
        allowed({"tone", "tone_decay", "noise_decay", "cutoff", "snap"});
        SnareSettings s;
        s.tone = node.number("tone", s.tone, 50, 1000);
        s.toneDecay = node.number("tone_decay", s.toneDecay, 0.005, 2);
        s.noiseDecay = node.number("noise_decay", s.noiseDecay, 0.005, 2);
        s.cutoff = node.number("cutoff", s.cutoff, 100, 16000);
        s.snap = node.number("snap", s.snap, 0, 2);
        in.voice = s;
    } else if (type == "hat") {
        allowed({"decay", "cutoff", "metal"});
        HatSettings h;
        h.decay = node.number("decay", h.decay, 0.005, 4);
        h.cutoff = node.number("cutoff", h.cutoff, 500, 18000);
        h.metal = node.number("metal", h.metal, 0, 1);
        in.voice = h;
    } else if (type == "clap") {
        allowed({"decay", "cutoff"});
        ClapSettings c;
        c.decay = node.number("decay", c.decay, 0.01, 2);
        c.cutoff = node.number("cutoff", c.cutoff, 200, 8000);
        in.voice = c;
    } else {
        node.child("type").fail("expected one of synth, kick, snare, hat, clap");
    }
    // The description gives decibels and the instrument stores a linear factor: 0 becomes 1, -60
    // becomes 0.001 and 12 about 3.98.
    in.gain = dbToGain(node.number("gain", 0, -60, 12));
    in.pan = node.number("pan", 0, -1, 1);
    in.reverb = node.number("reverb", 0, 0, 1);
    in.delay = node.number("delay", 0, 0, 1);
    in.duck = node.number("duck", 0, 0, 1);
    in.humanize = node.number("humanize", 0, 0, 1);
    in.highpass = node.number("highpass", 0, 0, 5000);
    return in;
}

// One pattern token such as "c2^!", "4_", "C7" or "c0+c2".
Step readNoteToken(const Node& node, const std::string& token, float velocity) {
    Step step;
    // A rest is the Step just as constructed; the drum branch of readPattern uses the same for its
    // dots.
    if (token == ".") return step;
    if (token == "-") {
        step.kind = Step::Kind::Hold;
        return step;
    }
    step.kind = Step::Kind::Play;
    step.velocity = velocity;
    std::string body = token;
    // Marks are taken off the end and apply to the whole step. An exclamation mark sets full
    // velocity whatever the pattern's own, and a question mark gives 55% of it, so 0.8 becomes
    // 0.44. If both appear, the leftmost wins, being read last.
    while (!body.empty() && (body.back() == '!' || body.back() == '?')) {
        step.velocity = body.back() == '!' ? 1.0f : velocity * 0.55f;
        body.pop_back();
    }
    std::stringstream chunks(body);
    std::string chunk;
    while (std::getline(chunks, chunk, '+')) {
        // Octave marks belong to one chunk, unlike the velocity marks: in "c0+c2^" only c2 goes
        // up. They add up, so "1^^" is degree 1 two octaves higher.
        int octave = 0;
        while (!chunk.empty() && (chunk.back() == '^' || chunk.back() == '_')) {
            octave += chunk.back() == '^' ? 1 : -1;
            chunk.pop_back();
        }
        auto bad = [&]() { node.fail("bad note \"" + token + "\" (expected ., -, a scale degree, cN, C, C7, V or V7)"); };
        auto number = [&](const std::string& digits, int low, int high) {
            // Three characters are enough for -28, the longest legal number, and keep std::stoi
            // far from overflow.
            if (digits.empty() || digits.size() > 3) bad();
            size_t used = 0;
            int v = 0;
            try {
                v = std::stoi(digits, &used);
            } catch (const std::exception&) {
                bad();
            }
            // std::stoi stops quietly at the first character it can't use. For "2x" it returns 2
            // with used at 1, and the length comparison turns that into an error.
            if (used != digits.size() || v < low || v > high) bad();
            return v;
        };
        // Case matters: a capital C or V expands to a whole chord, while a small c picks one chord
        // tone by number.
        if (chunk == "C" || chunk == "C7" || chunk == "V" || chunk == "V7") {
            // The two-character names end in 7 and give four notes, the others three. "C7^"
            // therefore adds chord tones 0 to 3, each with octave 1.
            const int count = chunk.size() == 2 ? 4 : 3;
            const auto kind = chunk[0] == 'C' ? NoteRef::Kind::ChordTone : NoteRef::Kind::Windowed;
            for (int k = 0; k < count; ++k) step.notes.push_back({kind, k, octave});
        } else if (!chunk.empty() && chunk[0] == 'c') {
            step.notes.push_back({NoteRef::Kind::ChordTone, number(chunk.substr(1), 0, 9), octave});
        } else {
            step.notes.push_back({NoteRef::Kind::Degree, number(chunk, -28, 28), octave});
        }
    }
    // Reached by a token made only of velocity marks, such as "!", which leaves no chunk to read.
    if (step.notes.empty()) node.fail("bad note \"" + token + "\"");
    return step;
}

// Besides the pattern it reports through drum whether hits or notes were given, which readPiece
// needs later to match patterns with instruments.
Pattern readPattern(const Node& node, const std::string& name, bool& drum) {
    node.object({"steps", "swing", "velocity", "hits", "notes"});
    Pattern p;
    p.name = name;
    p.steps = node.integer("steps", 16, 1, 64);
    p.swing = node.number("swing", 0, 0, 0.5);
    // Equal answers mean both keys are present or both are absent, and either case is an error.
    if (node.has("hits") == node.has("notes")) node.fail("expected exactly one of \"hits\" and \"notes\"");
    drum = node.has("hits");
    const float velocity = static_cast<float>(node.number("velocity", drum ? 1.0 : 0.8, 0, 1));
    const Node bars = node.child(drum ? "hits" : "notes");
    for (size_t b = 0, n = bars.arraySize(1); b < n; ++b) {
        const Node bar = bars.at(b);
        const std::string text = bar.string();
        std::vector<Step> steps;
        if (drum) {
            for (char c : text) {
                // Spaces and bar strokes only group the hits for the eye: "x...|x..." counts as 8
                // steps.
                if (c == ' ' || c == '|') continue;
                Step s;
                switch (c) {
                    case '.': break;
                    case 'x': s = {Step::Kind::Play, velocity, {}}; break;
                    case 'o': s = {Step::Kind::Play, velocity * 0.7f, {}}; break;
                    case 'g': s = {Step::Kind::Play, velocity * 0.4f, {}}; break;
                    default: bar.fail(std::string("bad hit '") + c + "' (expected x, o, g or .)");
                }
                steps.push_back(s);
            }
        } else {
            std::istringstream tokens(text);
            std::string token;
            while (tokens >> token) steps.push_back(readNoteToken(bar, token, velocity));
        }
        // Every bar must have exactly the declared number of steps, so later code can rely on one
        // step count for the whole pattern.
        if (static_cast<int>(steps.size()) != p.steps)
            bar.fail("expected " + std::to_string(p.steps) + " steps, found " + std::to_string(steps.size()));
        p.bars.push_back(std::move(steps));
    }
    return p;
}

Piece readPiece(const Node& root) {
    root.object({"name", "tempo", "meter", "key", "offset", "tail", "length", "loop", "seed", "normalize", "level",
                 "ceiling", "quality", "rate", "reverb", "delay", "instruments", "patterns", "sections", "comment"});
    Piece piece;
    piece.name = root.required("name").string();
    if (piece.name.empty()) root.child("name").fail("expected a name");
    piece.tempo = root.required("tempo").number(30, 300);
    piece.meter = root.integer("meter", 4, 1, 16);
    readKey(root.required("key"), piece);
    piece.offset = root.number("offset", 0, 0, 10);
    piece.tail = root.number("tail", 2, 0, 30);
    // Left unset when absent, which makes Piece::duration work the length out from the bars.
    if (root.has("length")) piece.length = root.child("length").number(0.01, 600);
    if (root.has("loop")) piece.loop = root.child("loop").boolean();
    piece.seed = static_cast<uint64_t>(root.integer("seed", 1, 0, 1 << 30));
    if (root.has("normalize")) {
        const std::string mode = root.child("normalize").string();
        if (mode != "rms" && mode != "peak") root.child("normalize").fail("expected rms or peak");
        piece.normalizePeak = mode == "peak";
    }
    piece.level = root.number("level", -16, -60, 0);
    piece.ceiling = root.number("ceiling", -3.0, -20, -0.1);
    piece.quality = root.number("quality", 0.4, -0.1, 1);
    piece.rate = root.integer("rate", 44100, 8000, 96000);
    if (root.has("reverb")) {
        const Node r = root.child("reverb").object({"size", "damp", "level"});
        piece.reverb = {r.number("size", 0.7, 0, 1), r.number("damp", 0.4, 0, 1), r.number("level", 1, 0, 4)};
    }
    if (root.has("delay")) {
        const Node d = root.child("delay").object({"beats", "feedback", "level"});
        piece.delay = {d.number("beats", 0.75, 0.0625, 4), d.number("feedback", 0.35, 0, 0.9), d.number("level", 1, 0, 4)};
    }

    const Node instruments = root.required("instruments").map();
    if (instruments.json().empty()) instruments.fail("expected at least one instrument");
    // Sections name instruments and patterns, but a Play stores positions. The index is taken
    // before push_back, so it equals the place the new entry will get.
    std::map<std::string, int> instrumentIndex;
    for (const auto& [name, _] : instruments.json().items()) {
        instrumentIndex[name] = static_cast<int>(piece.instruments.size());
        piece.instruments.push_back(readInstrument(instruments.child(name), name));
    }

    std::map<std::string, int> patternIndex;
    // Runs parallel to piece.patterns, with one entry per pattern under the same index.
    std::vector<bool> patternIsDrum;
    if (root.has("patterns")) {
        const Node patterns = root.child("patterns");
        // Called only for its type check; the node it returns is the same one.
        patterns.map();
        for (const auto& [name, _] : patterns.json().items()) {
            bool drum = false;
            patternIndex[name] = static_cast<int>(piece.patterns.size());
            piece.patterns.push_back(readPattern(patterns.child(name), name, drum));
            patternIsDrum.push_back(drum);
        }
    }

    const Node sections = root.required("sections");
    // Bars count from 1 and sections must follow each other without gap or overlap. After a
    // section at bar 1 with 8 bars, the next has to say 9.
    int nextBar = 1;
    for (size_t i = 0, n = sections.arraySize(1); i < n; ++i) {
        const Node s = sections.at(i).object({"name", "bar", "bars", "chords", "play"});
        Section section;
        section.name = s.required("name").string();
        if (section.name.empty()) s.child("name").fail("expected a name");
        section.bar = s.required("bar").integer(1, 100000);
        if (section.bar != nextBar)
            s.child("bar").fail("expected " + std::to_string(nextBar) + ", the bar after the previous section");
        section.bars = s.required("bars").integer(1, 1000);
        nextBar += section.bars;
        if (s.has("chords")) {
            const Node chords = s.child("chords");
            for (size_t c = 0, m = chords.arraySize(1); c < m; ++c) section.chords.push_back(chords.at(c).integer(-14, 14));
        } else {
            // Without chords the section gets a single chord 0, so the list is never empty.
            section.chords = {0};
        }
        if (s.has("play")) {
            const Node plays = s.child("play").map();
            for (const auto& [name, value] : plays.json().items()) {
                const Node entry = plays.child(name);
                auto instrument = instrumentIndex.find(name);
                if (instrument == instrumentIndex.end()) entry.fail("no instrument \"" + name + "\"");
                Play play;
                play.instrument = instrument->second;
                // A play value may be one pattern name or a list of them. Both are collected as
                // nodes, so an error still points at the exact entry, such as
                // /sections/0/play/bass/1.
                std::vector<Node> names;
                if (value.is_array()) {
                    for (size_t k = 0, m = entry.arraySize(1); k < m; ++k) names.push_back(entry.at(k));
                } else {
                    names.push_back(entry);
                }
                for (const Node& patternName : names) {
                    auto pattern = patternIndex.find(patternName.string());
                    if (pattern == patternIndex.end()) patternName.fail("no pattern \"" + patternName.string() + "\"");
                    const bool drum = piece.instruments[static_cast<size_t>(play.instrument)].isDrum();
                    // An instrument takes only patterns of its own kind: hits for a drum, notes
                    // for a synth. The message states what the pattern holds and what the
                    // instrument plays.
                    if (patternIsDrum[pattern->second] != drum)
                        patternName.fail("pattern \"" + patternName.string() + "\" has " + (drum ? "notes" : "hits") +
                                         ", but \"" + name + "\" plays " + (drum ? "hits" : "notes"));
                    play.patterns.push_back(pattern->second);
                }
                section.plays.push_back(std::move(play));
            }
        }
        piece.sections.push_back(std::move(section));
    }
    // Can only be judged once all sections are in, because the duration counts their bars. An
    // explicit length was already held to 600 when it was read.
    if (piece.duration() > 600) sections.fail("the piece would last " + std::to_string(std::lround(piece.duration())) + " s, more than 600");
    return piece;
}

}  // namespace

int Piece::totalBars() const {
    int bars = 0;
    for (const Section& s : sections) bars += s.bars;
    return bars;
}

// An explicit length overrides everything else. Otherwise it is the offset plus the bars, and a
// loop leaves out the tail because its end runs straight into its start.
double Piece::duration() const {
    if (length) return *length;
    const double music = offset + totalBars() * barSeconds();
    return loop ? music : music + tail;
}

Piece parsePiece(std::string_view text, const std::string& sourceName) {
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw PieceError(sourceName + ": " + e.what());
    }
    // Node complaints are already PieceErrors with a place. This catches what the JSON library
    // itself throws during reading, so callers have one error type to handle for a bad
    // description.
    try {
        return readPiece(Node(json, "", sourceName));
    } catch (const Json::exception& e) {
        throw PieceError(sourceName + ": " + e.what());
    }
}

Piece loadPiece(const std::filesystem::path& file) {
    // Binary mode keeps the bytes as stored, so positions in parse errors match the file. An empty
    // file opens normally and is then refused by the parser, since empty text is not valid JSON.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw PieceError(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return parsePiece(text.str(), file.string());
}

}  // namespace kv::synth
