/*
 * Turns the text of an input script into a list of events with frame numbers. Each line loses its
 * comment, is split into words and is checked before its event joins the list; blank lines are
 * skipped. The first thing out of place ends the parse with an error that names the file and line,
 * so a caller never gets half a script.
 */
#include "platform/app/InputScript.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "platform/core/Errors.h"

namespace kv {
namespace {
// 2^53: every whole number up to it is exact in a double. Years of frames at any rate.
constexpr double kMaxFrame = 9007199254740992.0;
}  // namespace

std::vector<ScriptEvent> parseInputScript(const std::string& text, const std::string& file) {
    std::vector<ScriptEvent> out;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines count too, so the number matches what an editor shows.
        ++lineNo;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& expected) {
            throw DataError(file + ": line " + std::to_string(lineNo) + ": expected " + expected);
        };
        auto number = [&](const std::string& s, const char* what) {
            try {
                size_t used = 0;
                double v = std::stod(s, &used);
                // stod stops at the first character it cannot use, so "12abc" gives 12 with used
                // at 2 of 5 and is refused.
                if (used != s.size()) fail(what);
                return v;
            } catch (const std::logic_error&) {
                fail(what);
            }
            return 0.0;
        };
        auto coordinate = [&](const std::string& s, const char* what) {
            double v = number(s, what);
            // Written as a negated comparison so that NaN, which fails every such comparison, is
            // refused as well; stod accepts "nan" and "inf". The limit also keeps the cast to
            // float in range.
            if (!(std::fabs(v) <= std::numeric_limits<float>::max())) fail(std::string(what) + " that is a finite number");
            return static_cast<float>(v);
        };
        ScriptEvent e;
        double frame = number(w[0], "a frame number first");
        // Compared before the cast, which is undefined for infinities and numbers beyond long long.
        if (!(frame >= 0 && frame <= kMaxFrame) || frame != std::floor(frame))
            fail("a whole frame number from 0 to " + std::to_string(static_cast<long long>(kMaxFrame)) + " first");
        e.frame = static_cast<long long>(frame);
        if (!out.empty() && e.frame < out.back().frame) fail("frames in increasing order");
        if (w.size() < 2) fail("an event: down, move, up, key, keydown or keyup");
        const std::string& kind = w[1];
        if (kind == "down" || kind == "move") {
            if (w.size() != 4) fail("\"" + kind + " X Y\"");
            e.event.kind = kind == "down" ? InputEvent::Down : InputEvent::Move;
            e.event.position = {coordinate(w[2], "an X coordinate"), coordinate(w[3], "a Y coordinate")};
        } else if (kind == "up") {
            if (w.size() != 2) fail("nothing after \"up\"");
            e.event.kind = InputEvent::Up;
        } else if (kind == "key" || kind == "keydown" || kind == "keyup") {
            if (w.size() != 3) fail("\"" + kind + " NAME\"");
            e.event.kind = kind == "keyup" ? InputEvent::KeyUp : InputEvent::KeyDown;
            e.event.key = w[2];
            // One "key" line gives two events: "10 key Space" is a KeyDown at frame 10 and,
            // through the push after the branches, a KeyUp at frame 11.
            if (kind == "key") {  // a press of one frame
                out.push_back(e);
                e.frame += 1;
                e.event.kind = InputEvent::KeyUp;
            }
        } else {
            fail("an event: down, move, up, key, keydown or keyup, got \"" + kind + "\"");
        }
        out.push_back(e);
    }
    std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.frame < b.frame; });
    return out;
}

}  // namespace kv
