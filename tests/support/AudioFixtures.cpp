/*
 * Generates test signals, packs them as WAV bytes or clips, damages Ogg data in a repeatable way
 * and decodes files through libvorbisfile for comparison. Samples are floats interleaved by frame
 * throughout: channel c of frame i sits at i * channels + c. The signal functions use no random
 * input, so a test can compute the expected values again. craftOgg draws its damage from the
 * caller's seed, so the same input and seed give the same bytes.
 */
#include "support/AudioFixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <ogg/ogg.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <numbers>
#include <stdexcept>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace kv::test {

std::vector<float> sine(double hz, double seconds, int rate, int channels, float amplitude) {
    // A fractional frame is cut off. Half a second at 48000 gives 24000 frames, or 48000 floats in
    // stereo.
    auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> pcm(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase comes from the frame index in double precision, so rounding does not build up
        // over a long signal.
        auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
        for (int c = 0; c < channels; ++c) pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
    }
    return pcm;
}

std::vector<float> chirp(double seconds, int rate, int channels) {
    auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> pcm(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        for (int c = 0; c < channels; ++c) {
            // Since `hz` itself grows with t, the pitch heard rises twice as fast: the phase 200t
            // + 3000t² has the slope 200 + 6000t, so after one second channel 0 is at 6200 Hz, not
            // 3200. Each further channel lies 700 Hz higher.
            double hz = 200.0 + 3000.0 * t + 700.0 * c;
            pcm[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                static_cast<float>(0.4 * std::sin(2.0 * std::numbers::pi * hz * t));
        }
    }
    return pcm;
}

// Writes a 44-byte header followed by 16-bit samples. Nothing is clamped, so the input has to stay
// within -1 to 1, which maps to -32767 to 32767.
std::vector<std::uint8_t> encodeWav16(const std::vector<float>& pcm, int rate, int channels) {
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t v, int bytes) {
        // Low byte first, as RIFF requires: 0x1234 in two bytes becomes 34 12.
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field, so it is 44 - 8 = 36 plus the data. Two
    // stereo frames hold 8 data bytes and give 44 here, in a file of 52 bytes.
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(static_cast<std::uint32_t>(channels), 2);
    put(static_cast<std::uint32_t>(rate), 4);
    put(static_cast<std::uint32_t>(rate * channels * 2), 4);
    put(static_cast<std::uint32_t>(channels * 2), 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float v : pcm) put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))), 2);
    return out;
}

// Walks the pages in place on its own copy of the data. The walk ends at the first spot without a
// complete page, and whatever follows stays as it was.
std::vector<std::uint8_t> craftOgg(std::vector<std::uint8_t> ogg, std::uint32_t seed, int firstPage) {
    std::size_t pos = 0;
    for (int index = 0; pos + 27 <= ogg.size() && std::memcmp(&ogg[pos], "OggS", 4) == 0; ++index) {
        // An Ogg page header has 27 fixed bytes, the last being the segment count. The segment
        // table follows, and its entries add up to the body length.
        std::size_t segments = ogg[pos + 26];
        std::size_t headerLength = 27 + segments, bodyLength = 0;
        if (pos + headerLength > ogg.size()) break;
        for (std::size_t i = 0; i < segments; ++i) bodyLength += ogg[pos + 27 + i];
        if (pos + headerLength + bodyLength > ogg.size()) break;
        // Up to four bytes change per page, since positions can repeat. The length check also
        // keeps an empty body from causing a modulo by zero. With firstPage 2, pages 0 and 1 keep
        // their bodies.
        for (int n = 0; n < 4 && bodyLength > 0 && index >= firstPage; ++n) {
            seed = seed * 1664525u + 1013904223u;
            ogg[pos + headerLength + (seed >> 8) % bodyLength] = static_cast<std::uint8_t>(seed >> 24);
        }
        ogg_page page{&ogg[pos], static_cast<long>(headerLength), &ogg[pos + headerLength], static_cast<long>(bodyLength)};
        // Writes the new checksum through the page's pointers straight into `ogg`.
        ogg_page_checksum_set(&page);
        pos += headerLength + bodyLength;
    }
    return ogg;
}

std::vector<float> referenceDecode(const std::string& path) {
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) throw std::runtime_error("reference decode cannot open " + path);
    int channels = ov_info(&file, -1)->channels;
    std::vector<float> out;
    for (;;) {
        float** pcm;
        int link;
        long n = ov_read_float(&file, &pcm, 4096, &link);
        // Zero is the end of the stream and a negative value an error; both end the loop, keeping
        // what was decoded so far.
        if (n <= 0) break;
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) out.push_back(pcm[c][i]);
    }
    ov_clear(&file);
    return out;
}

ClipPtr constantClip(std::size_t frames, float left, float right) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "constant";
    for (std::size_t i = 0; i < frames; ++i) clip->samples.insert(clip->samples.end(), {left, right});
    return clip;
}

// Dividing a left sample by `step` gives its frame: with a step of 0.001, 0.25 comes from frame
// 250. The negated right side reveals swapped channels.
ClipPtr rampClip(std::size_t frames, float step) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    for (std::size_t i = 0; i < frames; ++i)
        clip->samples.insert(clip->samples.end(), {static_cast<float>(i) * step, -static_cast<float>(i) * step});
    return clip;
}

ClipPtr sineClip(double hz, double seconds, float amplitude) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "sine";
    // Uses the platform's own rate and channel count, so the samples match the length asked for in
    // seconds.
    clip->samples = sine(hz, seconds, kSampleRate, kChannels, amplitude);
    return clip;
}


}  // namespace kv::test
