/*
 * Feeds JSON texts to the animation controller parser, without a file on disk or a running engine.
 * One well-formed text serves two tests: the first reads the parsed states, triggers, transitions
 * and events, and the second samples two of its tracks at chosen times. The last test runs through
 * malformed texts and matches the message of the error that each one throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/anim/AnimatorController.h"
#include "platform/core/Errors.h"

using ::testing::HasSubstr;

namespace {

// Json::parse runs first, so a text must be valid JSON to reach the controller's own rules. The
// second argument is the file name that error messages begin with.
kv::AnimatorController parse(const std::string& text) { return kv::parseController(kv::Json::parse(text), "anim/t.json"); }

// The details serve the checks: B is the default but stands second, so its index 1 differs from a
// plain 0. The events are written late one first to show the sorting, and two keys share time 1 to
// make a jump.
const char* kGood = R"({"default": "B", "states": [
  {"name": "A", "clip": {"length": 2, "tracks": [
     {"property": "position.x", "keys": [[0, 0], [1, 10], [1, 20], [2, 0]]},
     {"path": "Kid", "property": "active", "keys": [[0.5, false], [1.5, true]]}],
   "events": [{"time": 1.5, "op": "Late"}, {"time": 0.5, "op": "Early", "arg": 1.5}]}},
  {"name": "B", "clip": {"length": 1, "loop": true}}],
 "transitions": [{"from": "A", "to": "B", "trigger": "Go", "exitTime": 0.5}, {"from": "*", "to": "A", "trigger": "Go"}]})";

}  // namespace

TEST(Controllers, AGoodFileKeepsItsStatesTriggersTransitionsAndSortedEvents) {
    auto c = parse(kGood);
    ASSERT_EQ(c.states.size(), 2u);
    EXPECT_EQ(c.defaultState, 1);
    EXPECT_EQ(c.triggers, std::vector<std::string>{"Go"});  // named once, used twice
    ASSERT_EQ(c.states[0].transitions.size(), 1u);
    EXPECT_EQ(c.states[0].transitions[0].to, 1);
    EXPECT_EQ(*c.states[0].transitions[0].exitTime, 0.5f);
    // A transition from "*" belongs to no single state, so it lands in a list of its own and A
    // keeps just the one it names.
    ASSERT_EQ(c.anyTransitions.size(), 1u);
    EXPECT_FALSE(c.anyTransitions[0].exitTime);
    auto& events = c.states[0].clip.events;
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].op, "Early");
    EXPECT_EQ(std::get<float>(events[0].arg), 1.5f);
    // An event written without "arg" holds monostate, which a reader can tell from a number or a
    // string.
    EXPECT_TRUE(std::holds_alternative<std::monostate>(events[1].arg));
}

TEST(Controllers, TracksInterpolateLinearlyHoldAtTheEndsAndStepTheActiveFlag) {
    auto c = parse(kGood);
    const auto& x = c.states[0].clip.tracks[0];
    const auto& active = c.states[0].clip.tracks[1];
    struct Case {
        float time, x, active;
    };
    // At 0.5, x is halfway from 0 to 10, which gives 5; at 1.5 it is halfway from 20 to 0, which
    // gives 10. The flag has keys at 0.5 and 1.5, so it reads 0 up to the second key and 1 from
    // there on. Times -1 and 3 lie outside the clip.
    const Case cases[] = {
        {-1, 0, 0}, {0, 0, 0}, {0.5f, 5, 0}, {0.999f, 9.99f, 0},
        {1, 20, 0},  // two keys at one time: the later one wins from there on
        {1.5f, 10, 1}, {2, 0, 1}, {3, 0, 1},
    };
    for (auto& k : cases) {
        SCOPED_TRACE(k.time);
        EXPECT_NEAR(x.sample(k.time)[0], k.x, 1e-4);
        // Compared exactly, since a stepped flag may not pass through values between 0 and 1.
        EXPECT_EQ(active.sample(k.time)[0], k.active);
    }
}

TEST(Controllers, BadFilesNameTheFileThePlaceAndWhatWasExpected) {
    const std::string state = R"("states": [{"name": "A", "clip": {"length": 1}}])";
    // Puts a clip into an otherwise valid controller, so the places in the messages start at
    // /states/0/clip.
    auto withClip = [](const std::string& clip) {
        return R"({"default": "A", "states": [{"name": "A", "clip": )" + clip + "}]}";
    };
    // Each pair is a text and a part of its message. The "stats" text also lacks "states", and the
    // unknown key is what must be reported.
    const std::string cases[][2] = {
        {"[]", "anim/t.json: /: expected an object"},
        {"{" + state + "}", "anim/t.json: /default: expected a value for \"default\""},
        {R"({"default": "Z", )" + state + "}", "/default: expected the name of a state, got \"Z\""},
        {R"({"default": "A", "states": []})", "/states: expected at least one state"},
        {R"({"default": "A", "states": [{"name": "A", "clip": {"length": 1}}, {"name": "A", "clip": {"length": 1}}]})",
         "/states/1/name: expected a name no other state has"},
        {R"({"default": "A", "stats": []})", "/stats: expected one of the keys default, states, transitions"},
        {withClip(R"({"length": 0})"), "/states/0/clip/length: expected a length in seconds greater than 0, got 0"},
        {withClip(R"({"length": "1"})"), "/states/0/clip/length: expected a number"},
        {withClip(R"({"lenght": 1})"), "/states/0/clip/lenght: expected one of the keys length, loop, tracks, events"},
        {withClip(R"({"length": 1, "tracks": [{"property": "size", "keys": [[0, 1]]}]})"),
         "/states/0/clip/tracks/0/property: expected one of position, position.x"},
        {withClip(R"({"length": 1, "tracks": [{"property": "alpha", "keys": []}]})"),
         "/states/0/clip/tracks/0/keys: expected at least one key"},
        {withClip(R"({"length": 1, "tracks": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})"),
         "/states/0/clip/tracks/0/keys/1/0: expected keys in time order"},
        {withClip(R"({"length": 1, "tracks": [{"property": "alpha", "keys": [[2, 1]]}]})"),
         "/states/0/clip/tracks/0/keys/0/0: expected a time from 0 to the clip's length 1, got 2"},
        {withClip(R"({"length": 1, "tracks": [{"property": "color", "keys": [[0, [1, 1]]]}]})"),
         "/states/0/clip/tracks/0/keys/0/1: expected a colour"},
        {withClip(R"({"length": 1, "tracks": [{"property": "active", "keys": [[0, 1]]}]})"),
         "/states/0/clip/tracks/0/keys/0/1: expected a bool"},
        {withClip(R"({"length": 1, "tracks": [{"property": "alpha", "keys": [0]}]})"),
         "/states/0/clip/tracks/0/keys/0: expected a key [time, value]"},
        {withClip(R"({"length": 1, "events": [{"time": 0.5}]})"), "/states/0/clip/events/0/op: expected a value"},
        {withClip(R"({"length": 1, "events": [{"time": 0.5, "op": "X", "arg": [1]}]})"),
         "/states/0/clip/events/0/arg: expected a bool, number or string"},
        {R"({"default": "A", )" + state + R"(, "transitions": [{"from": "A", "to": "B", "trigger": "T"}]})",
         "/transitions/0/to: expected the name of a state, got \"B\""},
        {R"({"default": "A", )" + state + R"(, "transitions": [{"from": "A", "to": "A"}]})",
         "/transitions/0: expected a \"trigger\", an \"exitTime\" or both"},
        {R"({"default": "A", )" + state + R"(, "transitions": [{"from": "A", "to": "A", "exitTime": -1}]})",
         "/transitions/0/exitTime: expected a normalized time of 0 or more"},
    };
    for (auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        try {
            parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const kv::DataError& e) {
            // Many expected parts begin at the place inside the JSON, so the next check makes sure
            // that the file name stands before it.
            EXPECT_THAT(e.what(), HasSubstr(message));
            EXPECT_THAT(e.what(), HasSubstr("anim/t.json: /"));
        }
    }
}
