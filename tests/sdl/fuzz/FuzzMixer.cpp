/*
 * Gives a fuzzer one process-wide mixer that reads its sound files from a private temporary
 * folder. fuzzMixer builds its statics on first call in order: the folder, a mixer device on SDL's
 * dummy audio driver with a soundfont set, the FuzzMixer tied to both, and then copies of the
 * three original asset files written into the folder. Later calls return the same object. write
 * overwrites a file there, and restore puts the original bytes back.
 */
#include "FuzzMixer.h"

#include <SDL_mixer.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "systems/sdl/MixerDevice.h"

#ifndef PETARI_ASSETS_DIR
#error "PETARI_ASSETS_DIR names the folder of the game's sound files"
#endif

namespace fuzz {

namespace {

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::map<std::string, std::string>& originals() {
    // The assets are read once, on first use, and shared by every later call.
    static const std::map<std::string, std::string> files = [] {
        std::map<std::string, std::string> read;
        for (const char* name : {"data1.mid", "koe.WAV", "don.WAV"}) {
            read[name] = readAll(std::string(PETARI_ASSETS_DIR) + "/" + name);
        }
        return read;
    }();
    return files;
}

// Removes the private folder when the process ends normally.
struct Folder {
    std::string path;
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

}  // namespace

// at throws std::out_of_range for any name other than the three assets.
std::string FuzzMixer::original(const std::string& name) const { return originals().at(name); }

void FuzzMixer::write(const std::string& name, const std::string& bytes) const {
    // Truncating means shorter bytes leave no tail of the previous contents.
    std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << bytes;
}

void FuzzMixer::restore(const std::string& name) const { write(name, original(name)); }

FuzzMixer& fuzzMixer() {
    static Folder folder = [] {
        // mkdtemp fills in the Xs in place; if it fails, the process aborts.
        std::string pattern = (std::filesystem::temp_directory_path() / "petari-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return Folder{pattern};
    }();
    static std::unique_ptr<sound::MixerDevice> device = [] {
        // The dummy driver is set before the device opens, so no sound hardware is needed.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        auto opened = sound::MixerDevice::open();
        Mix_SetSoundFonts("/usr/share/sounds/sf2/TimGM6mb.sf2");
        return opened;
    }();
    static FuzzMixer mixer{*device, folder.path};
    // This runs only on the first call, after the folder and mixer exist.
    static const bool ready = [] {
        for (const auto& [name, bytes] : originals()) mixer.write(name, bytes);
        return true;
    }();
    (void)ready;
    return mixer;
}

}  // namespace fuzz
