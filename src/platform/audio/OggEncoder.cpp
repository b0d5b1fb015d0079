/*
 * Encodes interleaved float PCM into a complete Ogg Vorbis stream held in a byte vector. Samples
 * enter the analysis state in slices of at most 1024 frames; finished blocks become packets,
 * packets fill pages, and writePage appends each page to the result. The three header packets must
 * go in before any audio, and a zero-length write must come before the last drain. The library
 * states build on one another, so they are cleared in the reverse of the order they were set up
 * in.
 */
#include "platform/audio/OggEncoder.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

#include "platform/audio/AudioError.h"

namespace kv {

std::vector<std::uint8_t> encodeOgg(std::span<const float> pcm, int rate, int channels, float quality) {
    std::vector<std::uint8_t> out;
    auto writePage = [&](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    // The cheap tests come first, so a zero or negative count or rate never reaches the library.
    // info has no destructor, hence the clear before the throw.
    if (channels < 1 || rate <= 0 || vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw AudioError("audio: the Vorbis encoder refuses " + std::to_string(channels) + " channels at " +
                         std::to_string(rate) + " Hz, quality " + std::to_string(quality));
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    // The serial number only has to tell streams within one file apart, and this file has one. A
    // fixed value keeps it from varying between runs.
    ogg_stream_init(&stream, 1234);
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing, unlike pageout, ends a page even when it is not full. Audio packets therefore
    // start on a fresh page after the headers, as the Vorbis mapping to Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) writePage(page);

    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page)) writePage(page);
            }
        }
    };
    // Counts whole frames only: 7 floats of stereo give 3 frames and the last float is not
    // encoded.
    std::size_t frames = pcm.size() / static_cast<std::size_t>(channels);
    for (std::size_t at = 0; at < frames; at += 1024) {
        int n = static_cast<int>(std::min<std::size_t>(1024, frames - at));
        // The encoder's buffer has one array per channel, so the loop below separates the
        // interleaved samples.
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c)
                buffer[c][i] = pcm[(at + static_cast<std::size_t>(i)) * static_cast<std::size_t>(channels) +
                                   static_cast<std::size_t>(c)];
        vorbis_analysis_wrote(&dsp, n);
        drain();
    }
    // Zero frames means end of input: the encoder then releases the blocks it was holding back and
    // marks the last packet.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page)) writePage(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace kv
