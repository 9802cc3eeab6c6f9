// tidalo_synth: renders sound recipes into the WAV clips the game ships.
//
//   tidalo_synth RECIPE OUT.wav
//
// A recipe that does not parse fails the run with the recipe's name and the line.

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/synth/synth.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tidalo_synth RECIPE OUT.wav\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tidalo_synth: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    synth::Recipe recipe;
    std::string error;
    if (!synth::parse(text.str(), recipe, error)) {
        std::fprintf(stderr, "tidalo_synth: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const std::string wav = synth::encodeWav(synth::render(recipe));
    const std::string tmp = std::string(argv[2]) + ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(wav.data(), std::streamsize(wav.size()));
        if (!out) {
            std::fprintf(stderr, "tidalo_synth: cannot write %s\n", argv[2]);
            return 1;
        }
    }
    if (std::rename(tmp.c_str(), argv[2]) != 0) {
        std::fprintf(stderr, "tidalo_synth: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
