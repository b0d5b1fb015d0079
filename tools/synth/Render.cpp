/*
 * Mixes the notes from sequence into one stereo buffer and turns that buffer into Ogg Vorbis
 * bytes. Each instrument is played alone into a scratch buffer, then filtered, panned, ducked by a
 * curve built from the kicks, and added to the dry mix and to the two effect sends. The effects
 * are rendered once, after the last instrument, and added back. The later order matters: a loop is
 * folded or an ending faded first, then DC is removed, the level measured and applied, and the
 * limiter runs last. The encoder feeds that result to libvorbis in chunks and collects the
 * finished pages in memory.
 */
#include "synth/Render.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace kv::synth {

namespace {

// How far below full each sample sits under the kicks: a fast dip that recovers over a beat's part.
std::vector<float> duckCurve(const Piece& piece, const std::vector<std::vector<NoteEvent>>& tracks, size_t frames) {
    std::vector<float> curve(frames, 0.0f);
    // the dip begins a little before the kick, so the kick lands in a cleared low end
    const int64_t lead = sampleAt(0.012, piece.rate);
    // Recovery is cut off after 0.3 s, where exp(-0.3 / 0.08) leaves about 2% of the dip.
    const int64_t length = sampleAt(0.3, piece.rate);
    const double recover = 0.08 * piece.rate;
    for (size_t i = 0; i < piece.instruments.size(); ++i) {
        if (!piece.instruments[i].isKick()) continue;
        for (const NoteEvent& note : tracks[i]) {
            const int64_t start = sampleAt(note.start, piece.rate);
            for (int64_t k = -lead; k < length; ++k) {
                const int64_t at = start + k;
                // A kick near the start of the file has part of its lead before frame 0; those
                // steps are skipped, while running past the end stops the loop because the
                // position only grows.
                if (at < 0) continue;
                if (at >= static_cast<int64_t>(frames)) break;
                const double shape = k < 0 ? static_cast<double>(k + lead) / lead : std::exp(-static_cast<double>(k) / recover);
                const float v = static_cast<float>(shape) * note.velocity;
                // The larger value wins instead of the sum, so overlapping kicks dip no deeper
                // than the loudest of them at that sample.
                curve[static_cast<size_t>(at)] = std::max(curve[static_cast<size_t>(at)], v);
            }
        }
    }
    return curve;
}

}  // namespace

Audio render(const Piece& piece) {
    const int rate = piece.rate;
    const double music = piece.offset + piece.totalBars() * piece.barSeconds();
    const size_t outFrames = static_cast<size_t>(sampleAt(piece.duration(), rate));
    // A loop is rendered for longer than its file, so that the ringing after the last bar exists
    // and can be folded back below. Otherwise the buffer has the file's length from the outset.
    const size_t frames = piece.loop ? static_cast<size_t>(sampleAt(music + piece.tail, rate)) : outFrames;

    const auto tracks = sequence(piece);
    const std::vector<float> duck = duckCurve(piece, tracks, frames);

    StereoBuffer mix{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    StereoBuffer delaySend = mix;
    std::vector<float> reverbSend(frames, 0.0f);
    StereoBuffer scratch = mix;
    std::vector<double> energy(piece.instruments.size(), 0.0);
    for (size_t i = 0; i < piece.instruments.size(); ++i) {
        const Instrument& instrument = piece.instruments[i];
        if (tracks[i].empty()) continue;
        // the instrument sounds only within [from, to); the scratch buffer is clean outside it
        const size_t from = std::min(frames, static_cast<size_t>(std::max<int64_t>(0, sampleAt(tracks[i].front().start, rate))));
        size_t to = from;
        for (size_t n = 0; n < tracks[i].size(); ++n) {
            NoteEvent note = tracks[i][n];
            // A kick is held until the next one starts, which relies on the track being sorted by
            // start time. The last kick gets a huge length, so its own decay decides where it
            // ends.
            if (instrument.isKick()) note.length = n + 1 < tracks[i].size() ? tracks[i][n + 1].start - note.start : 1e9;
            // The seed depends on the instrument's and the note's position, so noise differs
            // between hits but repeats from run to run. The furthest end is kept because an
            // earlier long note can outlast a later short one.
            to = std::max(to, renderNote(instrument, note, rate, mixSeed(piece.seed, i + 1, n), scratch));
        }
        if (instrument.highpass > 0) {
            to = std::min(frames, to + static_cast<size_t>(0.05 * rate));  // room for the filter to ring out
            // Filters carry state from sample to sample, so each channel has its own and both run
            // once over the instrument's summed notes, not note by note.
            Svf left, right;
            left.set(instrument.highpass, 0.707, rate);
            right.set(instrument.highpass, 0.707, rate);
            for (size_t k = from; k < to; ++k) {
                scratch.left[k] = left.process(scratch.left[k], FilterType::HighPass);
                scratch.right[k] = right.process(scratch.right[k], FilterType::HighPass);
            }
        }
        // Panning only turns down the opposite side: pan 0.5 gives left 0.5 and right 1, and the
        // centre leaves both at full level.
        const float panL = static_cast<float>(instrument.pan > 0 ? 1.0 - instrument.pan : 1.0);
        const float panR = static_cast<float>(instrument.pan < 0 ? 1.0 + instrument.pan : 1.0);
        const float gain = static_cast<float>(instrument.gain);
        const float depth = static_cast<float>(instrument.duck);
        // The reverb send is mono; the half turns the sum l + r into the average of the two
        // channels.
        const float toReverb = static_cast<float>(instrument.reverb * 0.5);
        const float toDelay = static_cast<float>(instrument.delay * piece.delay.level);
        for (size_t k = from; k < to; ++k) {
            // With duck 0.6 and a curve value of 1 the instrument drops to 0.4 of its gain. The
            // sends are taken after this step, so they dip too.
            const float g = gain * (1.0f - depth * duck[k]);
            const float l = scratch.left[k] * g * panL;
            const float r = scratch.right[k] * g * panR;
            mix.left[k] += l;
            mix.right[k] += r;
            // Energy is summed from the dry signal, before the effects are added.
            energy[i] += double(l) * l + double(r) * r;
            reverbSend[k] += (l + r) * toReverb;
            delaySend.left[k] += l * toDelay;
            delaySend.right[k] += r * toDelay;
        }
        // Only the touched range is zeroed, including any room added for the high-pass. A sample
        // left behind would leak into the next instrument's sound.
        std::fill(scratch.left.begin() + static_cast<std::ptrdiff_t>(from), scratch.left.begin() + static_cast<std::ptrdiff_t>(to), 0.0f);
        std::fill(scratch.right.begin() + static_cast<std::ptrdiff_t>(from), scratch.right.begin() + static_cast<std::ptrdiff_t>(to), 0.0f);
    }
    scratch = {};

    StereoBuffer wet{std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f)};
    Reverb reverb(rate, piece.reverb.size, piece.reverb.damp);
    reverb.process(reverbSend, wet.left, wet.right);
    pingPongDelay(delaySend.left, delaySend.right, static_cast<size_t>(sampleAt(piece.delay.beats * piece.beatSeconds(), rate)),
                  static_cast<float>(piece.delay.feedback), wet.left, wet.right);
    const float wetLevel = static_cast<float>(piece.reverb.level);
    for (size_t k = 0; k < frames; ++k) {
        mix.left[k] += wet.left[k] * wetLevel;
        mix.right[k] += wet.right[k] * wetLevel;
    }

    if (piece.loop && outFrames > 0) {
        // what rings past the loop's end sounds again at its start
        for (size_t k = outFrames; k < frames; ++k) {
            // The modulo also handles a tail longer than the loop: with 1000 output frames, frame
            // 2300 lands on frame 300. Reads stay at or beyond outFrames and writes below it, so
            // nothing is folded twice.
            mix.left[k % outFrames] += mix.left[k];
            mix.right[k % outFrames] += mix.right[k];
        }
        mix.left.resize(outFrames);
        mix.right.resize(outFrames);
    } else {
        // The last 10 ms fade to zero, counted backwards from the final sample, so a cut-off tail
        // does not click. A loop skips this because its end has to join its start.
        const size_t fade = std::min(outFrames, static_cast<size_t>(0.01 * rate));
        for (size_t k = 0; k < fade; ++k) {
            const float g = static_cast<float>(k) / static_cast<float>(fade);
            mix.left[outFrames - 1 - k] *= g;
            mix.right[outFrames - 1 - k] *= g;
        }
    }

    // DC is removed before measuring, since a constant offset would count towards the level.
    removeDc(mix.left, rate, piece.loop);
    removeDc(mix.right, rate, piece.loop);

    double measure = 0;
    const double outFramesDouble = std::max<double>(1.0, static_cast<double>(outFrames));
    if (piece.normalizePeak) {
        for (size_t k = 0; k < mix.frames(); ++k) measure = std::max({measure, double(std::abs(mix.left[k])), double(std::abs(mix.right[k]))});
    } else {
        double sum = 0;
        for (size_t k = 0; k < mix.frames(); ++k) sum += double(mix.left[k]) * mix.left[k] + double(mix.right[k]) * mix.right[k];
        // The RMS covers both channels, hence twice the frame count.
        measure = mix.frames() ? std::sqrt(sum / (2.0 * mix.frames())) : 0.0;
    }
    // A measured 0.08 against a target of 0.16 gives a gain of 2. A practically silent mix keeps
    // gain 1, which avoids dividing by almost nothing.
    const double gain = measure > 1e-9 ? dbToGain(piece.level) / measure : 1.0;
    for (size_t k = 0; k < mix.frames(); ++k) {
        mix.left[k] *= static_cast<float>(gain);
        mix.right[k] *= static_cast<float>(gain);
    }
    // Limiting follows the gain because reaching an RMS level can push peaks over the ceiling.
    limit(mix.left, mix.right, static_cast<float>(dbToGain(piece.ceiling)), static_cast<size_t>(0.005 * rate), 0.08 * rate);
    std::vector<double> instrumentDb;
    // The stored energy gets the mix's gain here, so these figures include normalisation but not
    // the limiter's action. The frame count is held to at least 1 to avoid dividing by zero.
    for (double e : energy) instrumentDb.push_back(gainToDb(gain * std::sqrt(e / (2.0 * outFramesDouble))));
    return {rate, std::move(mix), std::move(instrumentDb)};
}

uint32_t streamSerial(const std::string& name) {
    uint32_t hash = 2166136261u;  // FNV-1a
    // Bytes are read as unsigned so that non-ASCII characters hash the same whether char is signed
    // or not.
    for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
    // Clearing the top bit keeps the value non-negative when encodeOgg casts it to int.
    return hash & 0x7FFFFFFF;
}

std::vector<unsigned char> encodeOgg(const Audio& audio, double quality, uint32_t serial, const std::string& title) {
    vorbis_info info;
    vorbis_info_init(&info);
    // Releases the info on the throw below as well as on return. On return it runs after the
    // explicit clears, as libvorbis needs the info to outlive the states built on it.
    auto clearInfo = std::unique_ptr<vorbis_info, decltype(&vorbis_info_clear)>(&info, vorbis_info_clear);
    if (vorbis_encode_init_vbr(&info, 2, audio.rate, static_cast<float>(quality)) != 0)
        throw std::runtime_error("vorbis: the encoder refuses rate " + std::to_string(audio.rate) + " at quality " + std::to_string(quality));

    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, static_cast<int>(serial));

    std::vector<unsigned char> out;
    ogg_page page;
    auto writePage = [&]() {
        // The page points into memory owned by the stream, so it is copied before the next libogg
        // call can reuse it.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    // A Vorbis stream starts with these three packets in this order. Flushing afterwards closes
    // their page, so audio starts on a fresh one.
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) writePage();

    const size_t frames = audio.samples.frames();
    constexpr size_t kChunk = 1024;
    size_t done = 0;
    bool endOfStream = false;
    while (!endOfStream) {
        // 2500 frames go in as 1024, 1024 and 452; the next count is 0, and writing 0 tells the
        // encoder that the input has ended. Empty audio goes straight to that step.
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            // The encoder lends one float array per channel, and the following wrote call states
            // how much of it was filled.
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            std::copy_n(audio.samples.left.data() + done, count, buffer[0]);
            std::copy_n(audio.samples.right.data() + done, count, buffer[1]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // Input chunks and encoder blocks do not line up: a chunk may yield no block or several,
        // so each stage is drained before more input is given.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) endOfStream = true;
                }
            }
        }
        if (count == 0 && !endOfStream) {
            // the encoder had nothing more to give: make sure the last page is out
            while (ogg_stream_flush(&stream, &page) != 0) writePage();
            endOfStream = true;
        }
    }

    // The block is cleared before the dsp state it was created from.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    return out;
}

std::vector<unsigned char> synthesise(const Piece& piece) {
    // Serial and title both come from the name, so renaming a piece changes the bytes even if its
    // sound stays the same.
    return encodeOgg(render(piece), piece.quality, streamSerial(piece.name), piece.name);
}

}  // namespace kv::synth
