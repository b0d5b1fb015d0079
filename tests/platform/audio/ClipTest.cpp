/*
 * Checks how audio files become clips: Ogg Vorbis and WAV bytes go in, and interleaved stereo
 * floats at 48 kHz or an AudioError naming the file come out. Inputs are synthesised, encoded in
 * memory, and then handed to decodeClip directly or written to a temporary directory for loadClip.
 * Good input is judged by samples, length, pitch and level, bad input by the text of its error.
 * The last test compares peekVorbisFile, which takes the rate and final position from a file's
 * ends, with a full VorbisReader.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/AudioFixtures.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/Spectrum.h"
#include "platform/audio/Vorbis.h"

using namespace kv;

namespace {

// The bin where the clip's left channel (first 2048 samples) peaks, on a 1024-bin spectrum.
std::size_t peakBin(const AudioClip& clip) {
    // The transform takes 2048 samples for 1024 bins, so the clip must hold at least 2048 frames;
    // shorter ones would be read past their end. Samples are interleaved, hence i * 2 for the left
    // channel.
    std::vector<float> left(2048), bins(1024);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = clip.samples[i * 2];
    SpectrumFft fft;
    fft.compute(left, bins);
    return static_cast<std::size_t>(std::max_element(bins.begin(), bins.end()) - bins.begin());
}

// Looks at both channels and at either sign, so a peak that dips below zero counts as much as one
// above it.
float peakAmplitude(const AudioClip& clip) {
    float peak = 0.0f;
    for (float v : clip.samples) peak = std::max(peak, std::fabs(v));
    return peak;
}

}  // namespace

TEST(Clip, StereoOggAt48kDecodesAsLibvorbisfileDoes) {
    test::TempDir dir;
    std::string path = dir.write("tone.ogg", encodeOgg(test::chirp(0.3, 48000, 2), 48000, 2));
    ClipPtr clip = loadClip(path);
    EXPECT_EQ(clip->name, path);
    // Exact equality is possible because the file is already 48 kHz stereo: no resampling or
    // channel copying comes between the decoder and the clip.
    EXPECT_EQ(clip->samples, test::referenceDecode(path));
}

TEST(Clip, FormatsAreConvertedTo48kStereoKeepingPitchAndLevel) {
    // 1171.875 Hz is bin 50 of a 1024-bin spectrum at 48 kHz.
    const double hz = 1171.875;
    // Each case has its own name, which SCOPED_TRACE adds to a failure so the loop tells which
    // format broke.
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int rate;
    };
    std::vector<Case> cases = {
        {"mono44k.ogg", encodeOgg(test::sine(hz, 0.5, 44100, 1, 0.5f), 44100, 1), 44100},
        {"stereo22k.ogg", encodeOgg(test::sine(hz, 0.5, 22050, 2, 0.5f), 22050, 2), 22050},
        {"mono22k.wav", test::encodeWav16(test::sine(hz, 0.5, 22050, 1, 0.5f), 22050, 1), 22050},
        {"stereo48k.wav", test::encodeWav16(test::sine(hz, 0.5, 48000, 2, 0.5f), 48000, 2), 48000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPtr clip = decodeClip(c.bytes, c.name);
        // The tolerance of 0.002 s is 96 frames at 48 kHz, room for a resampler or codec to round
        // the length.
        EXPECT_NEAR(clip->seconds(), 0.5, 0.002);
        // Left must equal right in the mono files, whose one channel fills both, and in the stereo
        // ones, made from the same sine. Every 97th frame is enough, and ASSERT stops at the first
        // mismatch instead of reporting hundreds.
        for (std::size_t i = 0; i < clip->frames(); i += 97) ASSERT_EQ(clip->samples[i * 2], clip->samples[i * 2 + 1]);
        // A clip that kept its old rate would peak elsewhere: 22050 Hz samples taken as 48 kHz
        // would sound at more than twice the pitch, near bin 109.
        EXPECT_EQ(peakBin(*clip), 50u);
        EXPECT_NEAR(peakAmplitude(*clip), 0.5f, 0.05f);
    }
}

TEST(Clip, BadFilesAreErrorsNamingTheFile) {
    test::TempDir dir;
    std::vector<std::uint8_t> ogg = encodeOgg(test::sine(440, 0.2, 48000, 2, 0.5f), 48000, 2);
    std::vector<std::uint8_t> wav = test::encodeWav16(test::sine(440, 0.2, 48000, 1, 0.5f), 48000, 1);
    std::vector<std::uint8_t> zeroChannelWav = wav;
    // Byte 22 is the low byte of the channel count in the WAV header. The file is mono, so the
    // high byte is already 0 and the count becomes 0.
    zeroChannelWav[22] = 0;
    std::vector<std::uint8_t> hugeWav = test::encodeWav16({}, 48000, 1);
    // The data chunk's size sits at byte 40, low byte first: F0 FF FF FF reads as 4294967280, the
    // number the error must quote. No samples follow the header, so the file holds 0 more.
    for (int i = 0; i < 4; ++i) hugeWav[40 + i] = i == 0 ? 0xF0 : 0xFF;  // the data chunk claims 4 GB
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    // Where the exact reason may vary, as with cut headers or zero channels, only the prefix with
    // the name is required. The long file is 601 seconds at 8000 Hz, one second over the limit.
    std::vector<Case> cases = {
        {"empty.ogg", {}, "neither an OGG nor a WAV"},
        {"text.ogg", {'h', 'e', 'l', 'l', 'o'}, "neither an OGG nor a WAV"},
        {"capture.ogg", {'O', 'g', 'g', 'S', 0, 2, 9, 9, 9, 9}, "Ogg Vorbis"},
        {"headers-cut.ogg", std::vector<std::uint8_t>(ogg.begin(), ogg.begin() + 120), "audio: headers-cut.ogg: "},
        {"three.ogg", encodeOgg(test::sine(440, 0.1, 48000, 3, 0.5f), 48000, 3), "3 channels"},
        {"riff.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "holds no audio (no data chunk)"},
        {"no-frames.wav", test::encodeWav16({}, 48000, 1), "holds no audio"},
        {"huge.wav", hugeWav, "is cut short or damaged (a chunk claims 4294967280 bytes, the file holds 0 more)"},
        {"silent.ogg", encodeOgg({}, 48000, 2), "holds no audio"},
        {"zero-channels.wav", zeroChannelWav, "audio: zero-channels.wav: "},
        {"long.wav", test::encodeWav16(std::vector<float>(8000 * 601), 8000, 1), "longer than 600 seconds"},
    };
    // Each file goes through both entries: loadClip must name the full path, decodeClip the name
    // it was given. The specific reason is checked on the second only.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write(c.name, c.bytes);
        try {
            loadClip(path);
            ADD_FAILURE() << "loaded";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("audio: " + path + ": "), std::string::npos) << e.what();
        }
        try {
            decodeClip(c.bytes, c.name);
            ADD_FAILURE() << "decoded";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(loadClip(dir.path("missing.ogg")), AudioError);
    // The encoder refuses zero channels and a zero rate, while empty audio in a valid format
    // encodes well, as silent.ogg above relies on.
    EXPECT_THROW(encodeOgg({}, 48000, 0), AudioError);
    EXPECT_THROW(encodeOgg({}, 0, 2), AudioError);
}

TEST(Clip, DamagedOggNeverCrashes) {
    std::vector<std::uint8_t> ogg = encodeOgg(test::chirp(2.0, 48000, 2), 48000, 2);
    // Cut short: what is left still plays.
    ClipPtr cut = decodeClip(std::span(ogg).first(ogg.size() * 2 / 3), "cut.ogg");
    EXPECT_GT(cut->seconds(), 0.5);
    EXPECT_LT(cut->seconds(), 2.0);
    // Each outcome is an error naming the file or a clip no longer than the original; the sanitizer
    // build checks the memory on the way.
    auto check = [](const std::vector<std::uint8_t>& bad) {
        // Any other exception type escapes the lambda and fails the test. The rfind from position
        // 0 asks that the message start with the prefix, not merely contain it.
        try {
            EXPECT_LE(decodeClip(bad, "bad.ogg")->seconds(), 2.0);
        } catch (const AudioError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("audio: bad.ogg: ", 0), 0u) << e.what();
        }
    };
    // The step is just over a 61st of the file, so at most 61 places spread over its whole length
    // are damaged, each in a fresh copy.
    for (std::size_t at = 0; at < ogg.size(); at += ogg.size() / 61 + 1) {  // caught by the checksums
        std::vector<std::uint8_t> bad = ogg;
        // Each byte touched really changes: new minus old is 30 * b + 7, which is odd and so never
        // 0 modulo 256. For example 0 becomes 7 and 79 becomes 152. The min keeps the last run
        // inside the file.
        for (std::size_t i = at; i < std::min(at + 16, bad.size()); ++i) bad[i] = static_cast<std::uint8_t>(bad[i] * 31 + 7);
        check(bad);
    }
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {  // reaching the decoder: headers, then audio only
        check(test::craftOgg(ogg, seed, 0));
        check(test::craftOgg(ogg, seed, 2));
    }
}

TEST(Clip, APeekAtTheFirstAndLastPagesAgreesWithTheReaderOrStandsAside) {
    test::TempDir dir;
    struct Agrees {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Agrees> agree = {
        {"mono44k.ogg", encodeOgg(test::sine(440, 0.5, 44100, 1, 0.5f), 44100, 1)},
        {"short.ogg", encodeOgg(test::chirp(0.05, 48000, 2), 48000, 2)},
        {"longer.ogg", encodeOgg(test::chirp(3.0, 48000, 2), 48000, 2)},  // its last pages past 8 KiB
    };
    for (const Agrees& c : agree) {
        SCOPED_TRACE(c.name);
        std::string path = dir.write(c.name, c.bytes);
        VorbisReader reader = VorbisReader::openFile(path);
        auto peek = peekVorbisFile(path);
        // ASSERT, because the lines below dereference the peek.
        ASSERT_TRUE(peek.has_value());
        EXPECT_EQ(peek->rate, reader.rate());
        EXPECT_EQ(peek->lastGranule, reader.length());
    }

    std::vector<std::uint8_t> one = encodeOgg(test::sine(440, 0.2, 48000, 2, 0.5f), 48000, 2);
    // Two whole streams back to back. The position on the last page counts only the second, so a
    // peek trusting it would report half the audio.
    std::vector<std::uint8_t> chain = one;
    chain.insert(chain.end(), one.begin(), one.end());
    struct Aside {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The last case keeps 58 bytes, exactly the first Ogg page: a 28-byte page header and the
    // 30-byte identification header. The rate can be read there, but no audio page follows.
    std::vector<Aside> aside = {
        {"missing.ogg", {}},
        {"text.ogg", {'h', 'e', 'l', 'l', 'o'}},
        {"tone.wav", test::encodeWav16(test::sine(440, 0.2, 48000, 1, 0.5f), 48000, 1)},
        {"three.ogg", encodeOgg(test::sine(440, 0.1, 48000, 3, 0.5f), 48000, 3)},
        {"chain.ogg", chain},
        {"id-page-only.ogg", std::vector<std::uint8_t>(one.begin(), one.begin() + 58)},
    };
    for (const Aside& c : aside) {
        SCOPED_TRACE(c.name);
        // Empty bytes mean that the file is not written at all, so the peek meets a path that does
        // not exist.
        std::string path = c.bytes.empty() ? dir.path(c.name) : dir.write(c.name, c.bytes);
        // The message below dereferences peek, but it is built only when the check fails, and then
        // peek holds a value.
        auto peek = peekVorbisFile(path);
        // Nothing, or nothing that claims audio: the reader then judges the file.
        EXPECT_TRUE(!peek || peek->lastGranule == 0) << peek->lastGranule;
    }
}
