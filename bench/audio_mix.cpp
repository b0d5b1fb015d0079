// The audio thread's work per device buffer (512 frames, about 10.7 ms at 48 kHz): mixing 16
// sources, the same with the music bus streaming, and the spectrum reads the game makes each frame.
// Also the cost of a music load against decoding the whole file, which is what streaming avoids.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

#include "platform/audio/Mixer.h"
#include "platform/audio/OggEncoder.h"
#include "platform/audio/SpectrumAnalyser.h"

namespace {

constexpr std::size_t kBuffer = 512;

std::vector<float> tone(double hz, double seconds, int rate, float amplitude) {
    auto frames = static_cast<std::size_t>(seconds * rate);
    std::vector<float> pcm(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // A little vibrato so the encoder has real work, as with music.
        auto v = static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * hz * t + 3.0 * std::sin(5.0 * t)));
        pcm[i * 2] = v;
        pcm[i * 2 + 1] = v * 0.8f;
    }
    return pcm;
}

kv::ClipPtr clip(double hz, double seconds) {
    auto c = std::make_shared<kv::AudioClip>();
    c->name = "bench";
    c->samples = tone(hz, seconds, kv::kSampleRate, 0.1f);
    return c;
}

// 16 looping sources of different lengths, half of them also running a one-shot.
void sixteenSources(kv::Mixer& mixer, std::vector<kv::SourceId>& ids) {
    for (int i = 0; i < 16; ++i) {
        kv::SourceId id = mixer.createSource();
        mixer.setClip(id, clip(110.0 * (i + 1), 1.0 + 0.13 * i));
        mixer.setLoop(id, true);
        mixer.setVolume(id, 0.5f + 0.03f * static_cast<float>(i));
        mixer.play(id);
        if (i % 2 == 0) mixer.playOneShot(id, clip(900.0 + 50.0 * i, 30.0), 0.7f);
        ids.push_back(id);
    }
}

struct TrackFile {
    std::string path;
    TrackFile(int rate, double seconds) {
        path = (std::filesystem::temp_directory_path() /
                ("kelvane-bench-" + std::to_string(getpid()) + "-" + std::to_string(rate) + ".ogg"))
                   .string();
        std::vector<std::uint8_t> bytes = kv::encodeOgg(tone(440.0, seconds, rate, 0.4f), rate, 2);
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~TrackFile() { std::filesystem::remove(path); }
};

const TrackFile& track48k() {
    static TrackFile file(48000, 20.0);
    return file;
}

const TrackFile& track44k() {
    static TrackFile file(44100, 20.0);
    return file;
}

void BM_Mix16Sources(benchmark::State& state) {
    kv::Mixer mixer;
    std::vector<kv::SourceId> ids;
    sixteenSources(mixer, ids);
    std::vector<float> out(kBuffer * 2);
    for (auto _ : state) {
        mixer.render(out.data(), kBuffer);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["frames"] = benchmark::Counter(kBuffer, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Mix16Sources);

// As above with the music bus playing a streamed track; decoding is spread over the buffers.
void BM_Mix16SourcesAndMusic(benchmark::State& state) {
    kv::Mixer mixer;
    std::vector<kv::SourceId> ids;
    sixteenSources(mixer, ids);
    const TrackFile& file = state.range(0) == 48000 ? track48k() : track44k();
    int music = mixer.music().load(file.path);
    mixer.music().play(music);
    std::vector<float> out(kBuffer * 2);
    std::size_t played = 0;
    for (auto _ : state) {
        mixer.render(out.data(), kBuffer);
        benchmark::DoNotOptimize(out.data());
        if ((played += kBuffer) > 18 * 48000) {  // rewind before the end, outside the timing
            state.PauseTiming();
            mixer.music().seek(music, 0);
            played = 0;
            state.ResumeTiming();
        }
    }
    state.counters["frames"] = benchmark::Counter(kBuffer, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Mix16SourcesAndMusic)->Arg(48000)->Arg(44100);

// What the game thread asks each frame: the 128-bin output spectrum and an analyser over 4 sources.
void BM_SpectrumReadsPerFrame(benchmark::State& state) {
    kv::Mixer mixer;
    std::vector<kv::SourceId> ids;
    sixteenSources(mixer, ids);
    kv::SpectrumAnalyser analyser(mixer);
    for (int i = 0; i < 4; ++i) analyser.addSource(ids[static_cast<std::size_t>(i)]);
    analyser.update();
    std::vector<float> out(800 * 2);
    mixer.render(out.data(), 800);
    std::vector<float> bins(128);
    for (auto _ : state) {
        mixer.outputSpectrum(bins);
        analyser.update();
        benchmark::DoNotOptimize(analyser.bandLevel(3));
    }
}
BENCHMARK(BM_SpectrumReadsPerFrame);

void BM_MusicLoad(benchmark::State& state) {
    kv::MusicPlayer player;
    for (auto _ : state) player.release(player.load(track48k().path));
}
BENCHMARK(BM_MusicLoad)->Unit(benchmark::kMicrosecond);

void BM_ClipDecodeOfTheSameFile(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(kv::loadClip(track48k().path));
}
BENCHMARK(BM_ClipDecodeOfTheSameFile)->Unit(benchmark::kMillisecond);

}  // namespace
