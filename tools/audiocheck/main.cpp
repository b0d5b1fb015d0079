// audiocheck: decodes Ogg Vorbis files and reports their length, peak and RMS level, and the kick
// onsets with their distance from a beat grid.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "audiocheck/AudioCheck.h"

int main(int argc, char** argv) {
    CLI::App app{"Reports length, peak, RMS and kick onsets of Ogg Vorbis files."};
    std::vector<std::string> files;
    double offset = 0.31, step = 0.5;
    bool listKicks = false;
    app.add_option("files", files, "Ogg Vorbis files")->required();
    app.add_option("--grid", offset, "time of the first beat of the grid (s)");
    // The beat length divides below when a kick is matched to its nearest beat, so zero or less is
    // refused at parsing.
    app.add_option("--step", step, "beat length of the grid (s)")->check(CLI::PositiveNumber);
    app.add_flag("--kicks", listKicks, "list every kick onset");
    CLI11_PARSE(app, argc, argv);

    // Stays 0 only if every file gets through; one that throws sets 2 and the loop goes on to the
    // next.
    int status = 0;
    for (const std::string& file : files) {
        try {
            const auto audio = kv::audiocheck::decodeFile(file);
            const auto l = kv::audiocheck::levels(audio);
            const auto kicks = kv::audiocheck::kickOnsets(audio);
            // A file without kicks keeps this 0 and prints a largest grid error of 0.0 ms.
            double worst = 0;
            for (double t : kicks) worst = std::max(worst, kv::audiocheck::gridError(t, offset, step));
            std::printf("%s: %.3f s, %d Hz, %zu ch, peak %.2f dBFS, RMS %.2f dBFS, DC %+.4f, %zu kicks, largest grid error %.1f ms\n",
                        file.c_str(), audio.seconds(), audio.rate, audio.channels.size(), l.peakDb, l.rmsDb, l.dcOffset, kicks.size(),
                        worst * 1000.0);
            // The error here is signed, positive for a late kick. With offset 0.31 and step 0.5, a
            // kick at 1.32 s lies 2.02 beats in, rounds to beat 2 at 1.31 s and prints +10.0 ms.
            if (listKicks)
                for (double t : kicks)
                    std::printf("  kick %.4f s (grid error %+.1f ms)\n", t,
                                (t - (offset + std::round((t - offset) / step) * step)) * 1000.0);
        } catch (const std::exception& e) {
            std::cerr << "audiocheck: " << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}
