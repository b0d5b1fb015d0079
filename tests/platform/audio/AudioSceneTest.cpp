// The audio service and its components in a headless session: scenes from tests/data/audioscenes
// in a temporary data folder whose audio/ holds OGG clips encoded at test time. Checks read the
// samples the simulated clock mixed in each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <optional>

#include "support/AudioFixtures.h"
#include "platform/audio/AudioAnalyser.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioSource.h"
#include "platform/app/Session.h"
#include "platform/core/Log.h"
#include "support/Headless.h"

using namespace kv;

namespace {

// These values are build indexes: the fixture writes build.json in the order of kScenes, so the
// enum and the array must list the scenes in the same order.
enum SceneIndex { kSpeaker, kMuted, kAnalyser, kBadPath, kMissing };
const char* const kScenes[] = {"speaker", "muted", "analyser", "bad_path", "missing"};

struct Encoded {
    std::vector<std::uint8_t> tone, blip, low, high, track;
};

// The encoding is done once per process and shared by the tests. The clips have different pitches;
// low and high lie far enough apart to fall into separate analyser bands.
const Encoded& encoded() {
    static const Encoded e{
        encodeOgg(test::sine(440.0, 1.0, kSampleRate, kChannels, 0.25f), kSampleRate, kChannels),
        encodeOgg(test::sine(1000.0, 0.1, kSampleRate, kChannels, 0.2f), kSampleRate, kChannels),
        encodeOgg(test::sine(150.0, 1.0, kSampleRate, kChannels, 0.3f), kSampleRate, kChannels),
        encodeOgg(test::sine(3000.0, 1.0, kSampleRate, kChannels, 0.3f), kSampleRate, kChannels),
        encodeOgg(test::sine(660.0, 1.0, kSampleRate, kChannels, 0.3f), kSampleRate, kChannels),
    };
    return e;
}

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

// Every sample of `got` against want(i).
void expectSamples(const std::vector<float>& got, const std::function<float(std::size_t)>& want) {
    // A frame of game time mixes 800 sample frames, which is 1600 values over the channels. That
    // is why the tests count clip positions in steps of 1600.
    ASSERT_EQ(got.size(), 800u * kChannels);
    // Stops at the first wrong sample instead of reporting hundreds. The assertion leaves this
    // helper alone, and the calling test goes on.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want(i), 1e-6f) << "sample " << i;
}

class AudioScenes : public ::testing::Test {
protected:
    // The whole data folder is written before start(), because the session is opened on it. Tests
    // may add more clips later and ask for them by name.
    AudioScenes() : root_(dir_.path("data")) {
        namespace fs = std::filesystem;
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "audio");
        std::string list;
        for (const char* name : kScenes) {
            std::string file = std::string(name) + ".json";
            fs::copy_file(kvtest::testData() / "audioscenes" / file, root_ / "scenes" / file);
            // The names are joined into a JSON list, with a comma before each entry but the first.
            list += (list.empty() ? "\"scenes/" : ", \"scenes/") + file + "\"";
        }
        std::ofstream(root_ / "build.json") << "{\"scenes\": [" << list << "]}";
        const Encoded& e = encoded();
        dir_.write("data/audio/tone.ogg", e.tone);
        dir_.write("data/audio/blip.ogg", e.blip);
        dir_.write("data/audio/low.ogg", e.low);
        dir_.write("data/audio/high.ogg", e.high);
        dir_.write("data/audio/track.ogg", e.track);
        dir_.write("data/audio/junk.ogg", {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
        dir_.write("data/secret.ogg", e.tone);  // a real clip just outside audio/
        start();
    }

    void start() {
        // The old session is gone before the next one is built. A test can call this again to
        // begin afresh on the same folder.
        game_.reset();
        game_.emplace(root_);
    }
    kvtest::Headless& game() { return *game_; }
    Audio& audio() { return *game().engine().service<Audio>(); }
    AudioSource& source(const std::string& object) {
        auto* s = game().component<AudioSource>(object);
        // A wrong object name ends the test with a clear message instead of a null dereference.
        if (!s) throw std::logic_error("no AudioSource on " + object);
        return *s;
    }
    // Runs one frame and returns what it mixed.
    std::vector<float> frame() {
        game().step();
        // Returned as a copy, so the samples stay readable after further frames.
        return audio().headlessOutput()->lastSamples();
    }
    // OGG is lossy, so music is compared with the decoded file and not with the sine it was made
    // from.
    std::vector<float> track() const { return test::referenceDecode(dir_.path("data/audio/track.ogg")); }

    // The order matters: root_ is built from dir_, and game_ comes last so that the session is
    // destroyed before the folder it reads.
    test::TempDir dir_;
    std::filesystem::path root_;
    std::optional<kvtest::Headless> game_;
};

}  // namespace

TEST_F(AudioScenes, PlayOnAwakeSoundsFromTheClipAndAOneShotAddsOverIt) {
    game().load(kSpeaker);
    AudioSource& speaker = source("Speaker");
    ClipPtr tone = audio().clip("tone.ogg");
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(speaker.clip(), tone);  // the scene's clip is the cached one
    EXPECT_EQ(source("Silent").clip(), audio().clip("blip.ogg"));
    EXPECT_TRUE(speaker.isPlaying());
    EXPECT_FALSE(source("Silent").isPlaying());
    EXPECT_EQ(source("Empty").clip(), nullptr);
    // Writing the fields turns the clip back into the file name that a scene would hold.
    EXPECT_EQ(TypeRegistry::instance().of<AudioSource>().writeFields(&speaker)["clip"], "tone.ogg");

    // Only the speaker sounds, from the first sample of its clip.
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[i]; });

    ClipPtr blip = audio().clip("blip.ogg");
    speaker.playOneShot(blip, 0.5f);
    EXPECT_TRUE(speaker.isPlaying());
    // The tone is in its second frame, hence 1600, while the blip begins at its first sample,
    // scaled by the one-shot's volume.
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[1600 + i] + 0.5f * blip->samples[i]; });

    // The scene operations, as a button calls them.
    const TypeInfo& type = TypeRegistry::instance().of<AudioSource>();
    type.op("Play")->call(&source("Silent"), {});
    EXPECT_TRUE(source("Silent").isPlaying());
    type.op("Stop")->call(&source("Silent"), {});
    EXPECT_FALSE(source("Silent").isPlaying());

    source("Empty").play();  // no clip: nothing
    speaker.play();          // the clip from its start, the one-shot goes on
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[i] + 0.5f * blip->samples[1600 + i]; });
}

TEST_F(AudioScenes, MasterVolumeAndPauseSilenceTheSourcesButNotTheMusic) {
    game().load(kSpeaker);
    AudioSource& speaker = source("Speaker");
    ClipPtr tone = speaker.clip();
    std::vector<float> music = track();
    // Moves the tone on by a frame, so that going on and starting over can be told apart later.
    frame();

    audio().setMasterVolume(0.0f);
    // Exactly 0 and not merely quiet, yet the source still counts as playing.
    EXPECT_EQ(peak(frame()), 0.0f);
    EXPECT_TRUE(speaker.isPlaying());

    // Music is named with its folder, unlike clips, which are named relative to audio/. The id is
    // good until releaseMusic.
    int id = audio().loadMusic("audio/track.ogg");
    audio().seekMusic(id, 0);
    audio().playMusic(id);
    EXPECT_TRUE(audio().musicPlaying(id));
    // The master volume is still 0 here, so the music must reach the output without passing
    // through it.
    expectSamples(frame(), [&](std::size_t i) { return music[i]; });

    audio().setMasterVolume(1.0f);
    audio().setPaused(true);
    EXPECT_TRUE(audio().paused());
    expectSamples(frame(), [&](std::size_t i) { return music[1600 + i]; });
    EXPECT_TRUE(speaker.isPlaying());

    // The pause froze the tone after 3 frames (the master volume did not); it goes on from there.
    audio().setPaused(false);
    // The tone has played three frames: the first, the silent one and the one where the music
    // began. The music has played two, one of them during the pause, so it stands at 3200.
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[3 * 1600 + i] + music[3200 + i]; });

    audio().pauseMusic(id);
    EXPECT_FALSE(audio().musicPlaying(id));
    audio().releaseMusic(id);
    EXPECT_THROW(audio().playMusic(id), UnknownMusicId);
    EXPECT_THROW(audio().seekMusic(0, 60), UnknownMusicId);
    // Music refuses a path by throwing. "track.ogg" is refused although audio/ holds such a file,
    // since the path must name the folder.
    for (const char* path : {"audio/../secret.ogg", "/etc/hostname", "", "audio/nothere.ogg", "track.ogg", "scenes/x.ogg"})
        EXPECT_THROW(audio().loadMusic(path), AudioError) << path;
}

TEST_F(AudioScenes, MuteSilencesASourceWithoutStoppingIt) {
    game().load(kMuted);
    AudioSource& muted = source("Muted");
    ClipPtr tone = muted.clip();
    EXPECT_TRUE(muted.mute());
    EXPECT_TRUE(muted.isPlaying());
    // Starts a second copy of the tone at the same position as the first, while both are muted.
    muted.playOneShot(tone);
    EXPECT_EQ(peak(frame()), 0.0f);

    muted.setMute(false);
    // Both copies moved on during the muted frame, so they come back together at 1600 with twice
    // the level.
    expectSamples(frame(), [&](std::size_t i) { return 2.0f * tone->samples[1600 + i]; });
    muted.setVolume(0.5f);
    // Half the volume on two equal copies gives the plain tone again, which shows that the volume
    // also applies to a one-shot already sounding.
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[3200 + i]; });
    muted.setMute(true);
    EXPECT_FLOAT_EQ(muted.volume(), 0.5f);  // mute keeps the volume
    EXPECT_EQ(peak(frame()), 0.0f);
    muted.setMute(false);
    // A NaN volume is taken as 0, so it cannot spread NaN through the mix.
    muted.setVolume(std::nanf(""));
    EXPECT_EQ(muted.volume(), 0.0f);
    EXPECT_EQ(peak(frame()), 0.0f);
}

TEST_F(AudioScenes, EnablingDisablingCloningAndDestroyingFollowTheObject) {
    game().load(kSpeaker);
    // One frame first, so that the restart after enabling is seen to begin at 0 and not at 1600.
    frame();
    AudioSource& speaker = source("Speaker");
    ClipPtr tone = speaker.clip();

    speaker.setEnabled(false);  // stops
    EXPECT_FALSE(speaker.isPlaying());
    speaker.play();  // ignored while disabled
    EXPECT_EQ(peak(frame()), 0.0f);
    speaker.setEnabled(true);  // playOnAwake: from the start again
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[i]; });

    // A clone has its own mixer source and plays its own copy.
    GameObject& copy = game().engine().instantiate(speaker.gameObject());
    auto* twin = copy.getComponent<AudioSource>();
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->sourceId(), speaker.sourceId());
    EXPECT_TRUE(twin->loop());
    // The clone starts at the beginning of the clip while the original is one frame in; the play
    // position is not cloned.
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[1600 + i] + tone->samples[i]; });

    // The id is copied out first, because the component must not be touched once its object is
    // destroyed.
    SourceId id = speaker.sourceId();
    game().engine().destroy(speaker.gameObject());
    expectSamples(frame(), [&](std::size_t i) { return tone->samples[1600 + i]; });  // the clone alone
    // Destroying the component also frees its source in the mixer.
    EXPECT_FALSE(audio().mixer().contains(id));

    // Switching the object off silences the source just as disabling the component did.
    copy.setActive(false);
    EXPECT_EQ(peak(frame()), 0.0f);
}

TEST_F(AudioScenes, ShortClipsAreDecodedWholeAndMusicLengthOnesStream) {
    // The limit for streaming lies between the lengths tried here: 3 seconds are still decoded
    // whole, 6 seconds are streamed.
    dir_.write("data/audio/piece.ogg", encodeOgg(test::sine(440.0, 3.0, kSampleRate, kChannels, 0.2f), kSampleRate, kChannels));
    dir_.write("data/audio/long.ogg", encodeOgg(test::chirp(6.0, kSampleRate, kChannels), kSampleRate, kChannels));
    dir_.write("data/audio/three.ogg", encodeOgg(test::sine(440.0, 0.1, kSampleRate, 3, 0.2f), kSampleRate, 3));
    struct Case {
        const char* name;
        bool streamed;
    } cases[] = {{"tone.ogg", false}, {"piece.ogg", false}, {"long.ogg", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called with a second argument, as here, a failure throws; called with the name alone, it
        // logs a line and returns null.
        ClipPtr clip = audio().clip(c.name, "test");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->streamed(), c.streamed);
        std::vector<float> reference = test::referenceDecode(dir_.path(std::string("data/audio/") + c.name));
        // The length of a streamed clip is known too, but its samples are compared just when the
        // clip is decoded whole.
        EXPECT_EQ(clip->frames(), reference.size() / kChannels);
        if (!c.streamed) {
            EXPECT_EQ(clip->samples, reference);
        }
    }
    try {
        audio().clip("three.ogg", "test");
        ADD_FAILURE() << "three channels loaded";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("3 channels"), std::string::npos) << e.what();
    }
}

TEST_F(AudioScenes, ClipsThatLeaveTheAudioFolderOrCannotBeReadAreLoadErrors) {
    // Loaded first so that the end of the test can show this scene surviving the failed loads.
    game().load(kSpeaker);
    // The values are raw JSON, so a number can stand in place of a name. A backslash counts as a
    // way out of the folder too, although Linux allows it in a file name.
    struct Case {
        const char* value;
        const char* expected;
    } cases[] = {
        {R"("../secret.ogg")", R"(expected an audio file name inside data/audio, got "../secret.ogg")"},
        {R"("/etc/hostname")", "expected an audio file name inside data/audio"},
        {R"("..\\secret.ogg")", "expected an audio file name inside data/audio"},
        {R"("")", "expected an audio file name inside data/audio"},
        {R"("nothere.ogg")", R"(expected an audio file, "nothere.ogg" is not in data/audio)"},
        {R"(".")", R"(expected an audio file, "." is not in data/audio)"},
        {R"("junk.ogg")", "audio: junk.ogg: is neither an OGG nor a WAV file"},
        {"5", "expected an audio clip name or null, got an integer"},
    };
    for (const Case& c : cases) {
        // The bad clip sits in the second object, so the expected place holds an index other than
        // 0.
        std::string json = std::string(R"({"objects": [{"name": "A"}, {"name": "B", "components": [)") +
                           R"({"type": "AudioSource", "clip": )" + c.value + "}]}]}";
        try {
            game().loadText(json, "scenes/inline.json");
            ADD_FAILURE() << c.value << " loaded";
        } catch (const DataError& e) {
            EXPECT_NE(std::string(e.what()).find("scenes/inline.json: /objects/1/components/0/clip: "), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }

    // From the build list, deeper in the tree; the scene that plays stays.
    try {
        game().load(kBadPath);
        ADD_FAILURE() << "bad_path loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "scenes/bad_path.json: /objects/1/children/0/components/0/clip: expected an audio file name "
                  "inside data/audio, got \"../secret.ogg\"");
    }
    try {
        game().load(kMissing);
        ADD_FAILURE() << "missing loaded";
    } catch (const DataError& e) {
        EXPECT_EQ(std::string(e.what()), "scenes/missing.json: /objects/0/components/1/clip: expected an audio file, "
                                         "\"nothere.ogg\" is not in data/audio");
    }
    // A failed load changes nothing: the index and the playing source are those from before the
    // attempts.
    EXPECT_EQ(game().scenes().activeSceneIndex(), kSpeaker);
    EXPECT_TRUE(source("Speaker").isPlaying());

    // Asked for from code: one log line and no clip.
    LogCapture log;
    EXPECT_EQ(audio().clip("../secret.ogg"), nullptr);
    EXPECT_EQ(audio().clip("junk.ogg"), nullptr);
    EXPECT_EQ(log.count("audio: clip: "), 2);
    // Equal to the count above, so each refusal wrote one line and nothing else was logged.
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(AudioScenes, TheAnalyserBandsFollowTheSourcesItListensTo) {
    game().load(kAnalyser);
    auto* bands = game().component<AudioAnalyser>("Bands");
    ASSERT_NE(bands, nullptr);
    // Gives the analyser frames to work on while its listened source is still silent.
    for (int i = 0; i < 3; ++i) frame();
    // High plays 3 kHz (band 5) but is not listened to.
    for (int b = 0; b < AudioAnalyser::kBands; ++b) EXPECT_EQ(bands->bandLevel(b), 0.0f) << b;

    source("Low").play();  // 150 Hz: band 1 (94-281 Hz)
    frame();
    // The level is there after a single frame, so smoothing does not delay a rise.
    float low = bands->bandLevel(1);
    EXPECT_GT(low, 0.1f);
    for (int b = 0; b < AudioAnalyser::kBands; ++b)
        if (b != 1) {
            // A spectrum leaks a little into nearby bands, so the others have to stay under half;
            // band 5, far away, must stay under a hundredth.
            EXPECT_LT(bands->bandLevel(b), low / 2) << b;
        }
    EXPECT_LT(bands->bandLevel(5), low / 100);

    // The list may be changed while the scene runs, and the next frame already hears the new
    // source.
    bands->sources.emplace_back(&source("High"));
    frame();
    EXPECT_GT(bands->bandLevel(5), 0.1f);

    // Stopped: the level falls back gradually (smoothing on by default).
    // Stopped: the level falls back gradually (smoothing is on by default), while the raw level
    // drops to a sixth at once and to 0 a frame later.
    float before = bands->bandLevel(1);
    source("Low").stop();
    frame();
    float fallen = bands->bandLevel(1);
    EXPECT_LT(fallen, before);
    // One frame may take off less than 0.05. The ten frames after it must each be lower than the
    // one before.
    EXPECT_GT(fallen, before - 0.05f);
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_LT(bands->bandLevel(1), fallen);
        fallen = bands->bandLevel(1);
    }
    bands->smoothing = false;
    // No frame is run in between: switching smoothing off shows the raw level, which had already
    // dropped while the smoothed one was falling.
    EXPECT_LT(bands->bandLevel(1), 1e-4f);
    EXPECT_EQ(bands->bandLevel(8), 0.0f);
    // A negative index gives 0 instead of reading outside the levels.
    EXPECT_EQ(bands->bandLevel(-1), 0.0f);

    // Destroying a listened source drops it from the bands.
    game().engine().destroy(source("High").gameObject());
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(bands->bandLevel(5), 0.0f);
}

// As the game runs headless (nothing mixed that nobody reads): a cosmetic analyser rests while
// nothing drawn will be seen, so the frames mix nothing, and it hears its source again from the
// frame a screenshot is asked for. One that is not cosmetic always hears it.
TEST_F(AudioScenes, ACosmeticAnalyserRestsWhileNothingDrawnWillBeSeen) {
    game_.reset();  // one engine at a time
    SessionOptions o;
    o.dataDir = root_;
    o.seed = 1;
    Session session(o);
    session.scenes().loadSceneText(R"({"objects": [
      {"name": "Low", "components": [{"type": "AudioSource", "clip": "low.ogg", "loop": true}]},
      {"name": "Looks", "components": [{"type": "AudioAnalyser", "sources": ["Low:AudioSource"], "cosmetic": true}]}
    ]})", "cosmetic");
    auto& audio = *session.engine().service<Audio>();
    auto* looks = session.engine().find("Looks")->getComponent<AudioAnalyser>();
    for (int i = 0; i < 5; ++i) session.step();
    EXPECT_EQ(looks->bandLevel(1), 0.0f);
    // With the analyser at rest nobody reads the mix, so the mixer is not listened to and the
    // output stays at zero although the source plays.
    EXPECT_FALSE(audio.mixer().listened());
    EXPECT_EQ(peak(audio.headlessOutput()->lastSamples()), 0.0f);

    // The shot is due at frame 20, but the analyser wakes with the request: three frames later, at
    // 8 in total, it already hears the source.
    session.graphics().requestScreenshot(dir_.path("shot.png"), 20);
    for (int i = 0; i < 3; ++i) session.step();
    EXPECT_GT(looks->bandLevel(1), 0.1f);
    EXPECT_GT(peak(audio.headlessOutput()->lastSamples()), 0.2f);

    session.scenes().loadSceneText(R"({"objects": [
      {"name": "Low", "components": [{"type": "AudioSource", "clip": "low.ogg", "loop": true}]},
      {"name": "Bands", "components": [{"type": "AudioAnalyser", "sources": ["Low:AudioSource"]}]}
    ]})", "plain");
    // 48 frames have run by the end, so the shot is behind and nothing drawn will be seen again;
    // this analyser must hear its source all the same.
    for (int i = 0; i < 40; ++i) session.step();  // past the screenshot
    EXPECT_GT(session.engine().find("Bands")->getComponent<AudioAnalyser>()->bandLevel(1), 0.1f);
}

TEST_F(AudioScenes, TwoRunsOfTheSameSceneGiveTheSameSamples) {
    auto run = [&] {
        // A fresh session for each run, so nothing carries over from the first into the second.
        start();
        game().load(kAnalyser);
        auto* bands = game().component<AudioAnalyser>("Bands");
        std::vector<float> out;
        for (int f = 0; f < 40; ++f) {
            // The changes fall on fixed frames, so both runs get the same calls at the same
            // simulated times.
            if (f == 5) source("Low").play();
            if (f == 9) source("High").playOneShot(audio().clip("blip.ogg"), 0.7f);
            if (f == 15) audio().setPaused(true);
            if (f == 18) audio().setPaused(false);
            if (f == 25) source("Low").setVolume(0.3f);
            std::vector<float> s = frame();
            out.insert(out.end(), s.begin(), s.end());
            // The band levels join the samples, so the comparison covers the analyser as well as
            // the mix.
            for (int b = 0; b < AudioAnalyser::kBands; ++b) out.push_back(bands->bandLevel(b));
        }
        return out;
    };
    std::vector<float> first = run();
    std::vector<float> second = run();
    // Two silent runs would be equal too, so the first must be shown to hold sound.
    EXPECT_GT(peak(first), 0.2f);
    EXPECT_TRUE(first == second);
}

// The device branch: SDL's dummy driver pulls on its own thread while the game thread plays and
// stops; tearing down must stop that thread before the mixer goes (a fault shows under ASan).
TEST_F(AudioScenes, ADeviceServiceRunsBesideTheGameThreadAndTearsDownCleanly) {
    game_.reset();
    Engine engine;
    // No session is built here, so the test registers the component types and adds the service
    // itself.
    registerAudioTypes();
    // The false selects the device in place of the simulated clock, which is why there is no
    // headless output to ask for.
    Audio& audio = engine.addService(std::make_unique<Audio>(engine, root_, false, "dummy"));
    EXPECT_EQ(audio.headlessOutput(), nullptr);
    GameObject& o = engine.createObject("Beep");
    auto& beep = o.addComponent<AudioSource>();
    beep.setClip(audio.clip("blip.ogg"));  // 0.1 s
    beep.play();
    EXPECT_TRUE(beep.isPlaying());
    for (int i = 0; i < 5; ++i) engine.tick(1.0 / 60.0);
    // The source counts as stopped as soon as this returns, without waiting for the callback
    // thread.
    beep.stop();
    EXPECT_FALSE(beep.isPlaying());
}
