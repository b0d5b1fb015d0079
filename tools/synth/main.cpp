// synth: renders a piece description to an Ogg Vorbis file.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "synth/Piece.h"
#include "synth/Render.h"
#include "synth/Sequencer.h"

// Loads a piece description and then does up to four things with it, always in the same order:
// section map, note list, instrument levels, Ogg file. The map and notes need only the loaded
// piece and its sequenced tracks, while levels and file share one rendered Audio. Each stage
// returns early once nothing later was asked for, so cheap queries skip rendering and encoding.
// Failures inside the try block become a message on stderr and a nonzero exit code.
int main(int argc, char** argv) {
    CLI::App app{"Renders a piece description (JSON) to an Ogg Vorbis file."};
    std::string input, output;
    bool map = false, notes = false, stems = false;
    app.add_option("piece", input, "description file")->required();
    app.add_option("-o,--output", output, "Ogg Vorbis file to write");
    app.add_flag("--map", map, "print the section map (bar, file time, name)");
    app.add_flag("--notes", notes, "print every note (file time, instrument, pitch)");
    app.add_flag("--stems", stems, "print each instrument's level in the mix");
    CLI11_PARSE(app, argc, argv);
    // Without this check, a run naming only the piece would load it, print nothing and exit 0.
    if (output.empty() && !map && !notes && !stems) {
        std::cerr << "synth: nothing to do: give --output, --map, --notes or --stems\n";
        return 2;
    }

    namespace fs = std::filesystem;
    try {
        const kv::synth::Piece piece = kv::synth::loadPiece(input);
        if (map)
            for (const auto& section : piece.sections)
                std::printf("bar %3d  %8.3f s  %-8s %d bars\n", section.bar, piece.barTime(section.bar), section.name.c_str(), section.bars);
        if (notes) {
            static const char* kNames[] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
            const auto tracks = kv::synth::sequence(piece);
            // Track i belongs to instrument i; the name lookups below rely on the two lists
            // sharing one order.
            for (size_t i = 0; i < tracks.size(); ++i)
                for (const auto& note : tracks[i]) {
                    // Zero or below means an unpitched hit, listed with velocity instead of
                    // length. Otherwise 60 gives 60 % 12 = 0 and 60 / 12 - 1 = 4, printed as C4.
                    if (note.midi > 0)
                        std::printf("%9.4f %-12s %s%d %.3f\n", note.start, piece.instruments[i].name.c_str(), kNames[note.midi % 12],
                                    note.midi / 12 - 1, note.length);
                    else
                        std::printf("%9.4f %-12s hit %.2f\n", note.start, piece.instruments[i].name.c_str(), note.velocity);
                }
        }
        if (output.empty() && !stems) return 0;
        const kv::synth::Audio audio = kv::synth::render(piece);
        if (stems)
            for (size_t i = 0; i < piece.instruments.size(); ++i)
                std::printf("%-12s %7.1f dBFS\n", piece.instruments[i].name.c_str(), audio.instrumentDb[i]);
        if (output.empty()) return 0;
        const std::vector<unsigned char> bytes =
            kv::synth::encodeOgg(audio, piece.quality, kv::synth::streamSerial(piece.name), piece.name);
        const fs::path target(output);
        // A bare name such as out.ogg has no parent, so there is no directory to create.
        if (target.has_parent_path()) fs::create_directories(target.parent_path());
        // written beside the target and renamed, so a failed run leaves no half file
        const fs::path temporary = fs::path(output + ".part");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // Streams do not throw by default, so a failed open shows up only here; throwing skips
            // the rename and leaves an existing target untouched.
            if (!out) throw std::runtime_error(temporary.string() + ": cannot be written");
        }
        // The stream's scope has ended, so its buffer is flushed and the file closed before the
        // move.
        fs::rename(temporary, target);
    } catch (const kv::synth::PieceError& e) {
        std::cerr << "synth: " << e.what() << "\n";
        // Same code as the nothing-to-do case above; other exceptions give 1.
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "synth: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
