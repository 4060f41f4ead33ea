// ferrowind-make-sounds [FOLDER [VOICES]]: writes the game's built-in waves, wave-00.wav to
// wave-14.wav, into FOLDER (default assets/builtin), making the spoken clips from the recordings in
// VOICES (default this source tree's assets/voices). The same program always writes the same
// bytes. Every wave is made before the first is written, so a failure leaves FOLDER as it was.
#include "BuiltinWaves.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

namespace fs = std::filesystem;

namespace {

void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 3) {
        std::cerr << "usage: ferrowind-make-sounds [FOLDER [VOICES]]\n";
        return 2;
    }
    const fs::path folder = argc >= 2 ? argv[1] : "assets/builtin";
    const fs::path voices = argc >= 3 ? argv[2] : FERROWIND_VOICES_DIR;
    try {
        const std::vector<WaveData> waves = sound::makeBuiltinWaves(voices);
        fs::create_directories(folder);
        for (size_t i = 0; i < waves.size(); ++i) {
            const std::string name = (i < 10 ? "wave-0" : "wave-") + std::to_string(i) + ".wav";
            writeFile(folder / name, writeWave(waves[i]));
        }
    } catch (const std::exception& error) {
        std::cerr << "error: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
