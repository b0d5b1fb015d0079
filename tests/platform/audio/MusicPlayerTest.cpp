/*
 * Checks the streaming MusicPlayer that a Mixer owns, comparing what comes out of the mixer with a
 * reference decode of the same file. Each test gets a fresh mixer and a half-second 48 kHz stereo
 * track; load returns an id, and seek, play, pause and release act on it. A loaded track is silent
 * until play, and moves on only while the mixer renders or skips frames. Expected output is
 * therefore a slice of the reference, beginning at the frame reached so far.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/AudioFixtures.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"

using namespace kv;

namespace {

class MusicPlayerTest : public ::testing::Test {
protected:
    // The track is already 48 kHz stereo, so tests can ask for bit-exact equality with the
    // reference; a file at another rate needs a tolerance.
    void SetUp() override {
        path = dir.write("track.ogg", encodeOgg(test::chirp(0.5, 48000, 2), 48000, 2));
        reference = test::referenceDecode(path);
    }

    // Renders in uneven blocks so reads cross the player's chunks at odd places.
    std::vector<float> render(std::size_t frames) {
        std::vector<float> out;
        while (frames > 0) {
            // For example 1000 frames are rendered as 509 + 491. The last block is shortened so
            // exactly the requested count is consumed, on which the positions in the tests depend.
            std::size_t n = std::min<std::size_t>(frames, 509);
            std::vector<float> block(n * 2);
            mixer.render(block.data(), n);
            out.insert(out.end(), block.begin(), block.end());
            frames -= n;
        }
        return out;
    }

    // Takes frames, not samples, and doubles them for the interleaved pairs. The range must end
    // within the reference, since the iterators are not checked.
    std::vector<float> referenceFrom(std::size_t frame, std::size_t frames) const {
        return {reference.begin() + static_cast<std::ptrdiff_t>(frame * 2),
                reference.begin() + static_cast<std::ptrdiff_t>((frame + frames) * 2)};
    }

    // Members are destroyed in reverse order, so the mixer is gone before the directory its tracks
    // were loaded from.
    test::TempDir dir;
    std::string path;
    std::vector<float> reference;
    Mixer mixer;
};

}  // namespace

TEST_F(MusicPlayerTest, AfterSeekTo60MsItPlaysTheFileFrom60MsOnToItsEnd) {
    MusicPlayer& music = mixer.music();
    int id = music.load(path);
    EXPECT_FALSE(music.isPlaying(id));
    EXPECT_EQ(render(100), std::vector<float>(200, 0.0f));  // loaded, not sounding
    music.seek(id, 60);
    music.play(id);
    // 60 ms at 48 frames per millisecond is frame 2880; rest is the number of frames from there to
    // the end.
    std::size_t rest = reference.size() / 2 - 2880;
    EXPECT_EQ(render(rest), referenceFrom(2880, rest));
    // Asks for frames past the end: they must be silent and not repeat old data, and they let the
    // player notice that the track is over.
    EXPECT_EQ(render(300), std::vector<float>(600, 0.0f));
    EXPECT_FALSE(music.isPlaying(id));  // stopped by itself at the end

    music.seek(id, 60);  // a rewind plays the same samples again
    // Needed after the rewind because the track stopped itself at its end; seek alone does not
    // start it.
    music.play(id);
    EXPECT_EQ(render(3000), referenceFrom(2880, 3000));

    // The track is still playing here, so this seek and the next take effect without another play.
    music.seek(id, -5);  // before the start: the start
    EXPECT_EQ(render(10), referenceFrom(0, 10));
    music.seek(id, 3'600'000);  // past the end: silent, and the track stops
    EXPECT_EQ(render(100), std::vector<float>(200, 0.0f));
    EXPECT_FALSE(music.isPlaying(id));
}

TEST_F(MusicPlayerTest, PauseKeepsThePosition) {
    MusicPlayer& music = mixer.music();
    int id = music.load(path);
    music.play(id);
    std::vector<float> first = render(1000);
    music.pause(id);
    // More frames go by than a short buffer would hide, yet the next play must continue at frame
    // 1000 and not at 1700.
    EXPECT_EQ(render(700), std::vector<float>(1400, 0.0f));
    music.play(id);
    std::vector<float> second = render(1000);
    EXPECT_EQ(first, referenceFrom(0, 1000));
    EXPECT_EQ(second, referenceFrom(1000, 1000));
}

TEST_F(MusicPlayerTest, MasterVolumePauseAndSpectrumDoNotReachIt) {
    MusicPlayer& music = mixer.music();
    int id = music.load(path);
    music.seek(id, 60);
    music.play(id);
    SourceId s = mixer.createSource();
    mixer.setClip(s, test::constantClip(48000, 0.5f, 0.5f));
    mixer.play(s);

    mixer.setMasterVolume(0.2f);
    std::vector<float> mixed = render(1000);
    std::vector<float> expected = referenceFrom(2880, 1000);
    // The source adds 0.5 x 0.2 = 0.1 to both channels, while the music keeps its full level.
    for (std::size_t i = 0; i < mixed.size(); ++i) ASSERT_FLOAT_EQ(mixed[i], expected[i] + 0.1f) << i;

    mixer.setPaused(true);
    // The music goes on at 2880 + 1000 = 3880 although the mixer's sources are paused.
    EXPECT_EQ(render(1000), referenceFrom(3880, 1000));
    std::vector<float> bins(512, 1.0f);
    // 1024 frames replace the whole window behind 512 bins. The music sounds meanwhile, so the
    // zeros below show that the tap does not hear it; bins starts at 1 so that zeros must have
    // been written.
    render(1024);  // the output tap now holds only paused sources
    mixer.outputSpectrum(bins);
    EXPECT_EQ(bins, std::vector<float>(512, 0.0f));

    mixer.setMasterVolume(0.0f);
    mixer.setPaused(false);
    // 2880 + 1000 + 1000 + 1024 = 5904: the music ran through every render above. A master volume
    // of 0 silences the source, leaving the music alone.
    EXPECT_EQ(render(1000), referenceFrom(5904, 1000));
}

TEST_F(MusicPlayerTest, IdsStartAtOneAndAreNeverReused) {
    MusicPlayer& music = mixer.music();
    int first = music.load(path);
    int second = music.load(path);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // Releasing the first track must neither free its number for the next load nor disturb the
    // second track, which plays from its start below.
    music.release(first);
    EXPECT_EQ(music.load(path), 3);
    music.play(second);  // a second load of the same file is its own track
    EXPECT_EQ(render(500), referenceFrom(0, 500));
}

TEST_F(MusicPlayerTest, AnUnknownIdIsAnErrorNamingIt) {
    MusicPlayer& music = mixer.music();
    int released = music.load(path);
    music.release(released);
    // Covers ids that were never given out as well as one that was valid until its release.
    for (int id : {0, -1, 7, released}) {
        SCOPED_TRACE(id);
        std::string says = "audio: music id " + std::to_string(id) + " is unknown";
        // Takes any callable, so all five operations share one check: each must throw
        // UnknownMusicId with the exact text and the id itself.
        auto expectUnknown = [&](auto call) {
            try {
                call();
                ADD_FAILURE() << "no error";
            } catch (const UnknownMusicId& e) {
                EXPECT_EQ(e.what(), says);
                EXPECT_EQ(e.id(), id);
            }
        };
        expectUnknown([&] { music.seek(id, 60); });
        expectUnknown([&] { music.play(id); });
        expectUnknown([&] { music.pause(id); });
        expectUnknown([&] { music.release(id); });
        expectUnknown([&] { music.isPlaying(id); });
    }
}

TEST_F(MusicPlayerTest, BadFilesAreErrorsNamingTheFile) {
    std::vector<std::uint8_t> wav = test::encodeWav16(test::sine(440, 0.1, 48000, 1, 0.5f), 48000, 1);
    // The WAV is well formed and would load as a clip, but music is streamed from Ogg Vorbis only,
    // so here it counts as a bad file.
    for (const std::string& bad : {dir.path("missing.ogg"), dir.write("wave.ogg", wav),
                                   dir.write("garbage.ogg", {'O', 'g', 'g', 'S', 1, 2, 3}), dir.path("")}) {
        SCOPED_TRACE(bad);
        try {
            mixer.music().load(bad);
            ADD_FAILURE() << "loaded";
        } catch (const AudioError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("audio: " + bad + ": ", 0), 0u) << e.what();
        }
    }
    EXPECT_EQ(mixer.music().load(path), 1);  // failed loads take no id
}

TEST_F(MusicPlayerTest, OtherRatesStreamAsTheClipDecodesThem) {
    std::string mono = dir.write("mono.ogg", encodeOgg(test::chirp(0.5, 44100, 1), 44100, 1));
    ClipPtr clip = loadClip(mono);
    MusicPlayer& music = mixer.music();
    int id = music.load(mono);
    music.play(id);
    // 200 frames more than the clip holds carry the track past its end, so it stops, and they keep
    // the comparison below within streamed.
    std::vector<float> streamed = render(clip->frames() + 200);
    EXPECT_FALSE(music.isPlaying(id));
    float worst = 0.0f;
    // Compares the largest difference and not exact equality, because the stream is resampled
    // piece by piece and the clip as a whole.
    for (std::size_t i = 0; i < clip->samples.size(); ++i) worst = std::max(worst, std::fabs(streamed[i] - clip->samples[i]));
    EXPECT_LT(worst, 1e-4f);
    EXPECT_EQ(streamed.back(), 0.0f);
}

TEST_F(MusicPlayerTest, DamagedTracksNeverCrash) {
    std::vector<std::uint8_t> ogg = encodeOgg(test::chirp(0.5, 48000, 2), 48000, 2);
    LogCapture log;
    // Keeps the expected complaints about damaged files off the console while log still collects
    // them for the check at the end.
    Log::setStderr(false);
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // Odd seeds pass 0 to craftOgg and even ones 2, the same two settings the clip test uses.
        std::string bad = dir.write("bad" + std::to_string(seed) + ".ogg", test::craftOgg(ogg, seed, seed % 2 ? 0 : 2));
        try {
            int id = mixer.music().load(bad);
            // Damage may show up at load, as an AudioError, or only while playing. In the second
            // case the track simply has to be stopped after the render.
            mixer.music().play(id);
            render(48000);  // past the end of any track the file could hold
            EXPECT_FALSE(mixer.music().isPlaying(id));
        } catch (const AudioError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("audio: " + bad + ": ", 0), 0u) << e.what();
        }
    }
    Log::setStderr(true);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.rfind("audio: ", 0), 0u) << line;
}

// Unheard headless frames are passed over without decoding: the track goes on from where playing
// would have brought it, and stops at its end on the same block.
TEST_F(MusicPlayerTest, SkippedFramesMoveTheTrackOnAsPlayingWould) {
    MusicPlayer& music = mixer.music();
    int id = music.load(path);
    music.play(id);
    render(700);
    // 700 + 10 x 509 = 5790 is where the next render must begin, and it ends at 6790, from which
    // left is counted.
    for (int i = 0; i < 10; ++i) mixer.skip(509);  // into the next chunk and past it
    EXPECT_EQ(render(1000), referenceFrom(700 + 5090, 1000));

    std::size_t left = reference.size() / 2 - 6790;
    // Leaves one frame to go, so the track must still be playing. The first single skip uses that
    // frame up and the second goes past the end; only then is the stop required.
    mixer.skip(left - 1);
    EXPECT_TRUE(music.isPlaying(id));
    mixer.skip(1);
    mixer.skip(1);
    EXPECT_FALSE(music.isPlaying(id));
    EXPECT_EQ(render(100), std::vector<float>(200, 0.0f));
}
