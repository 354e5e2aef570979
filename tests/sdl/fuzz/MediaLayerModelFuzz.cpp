// The tune's media layer on the real mixer, driven by random sequences of
// its six commands (random aliases, files, spellings and reply sizes) and
// of the game's own Bgm operations, against a model of the tune's states:
// every reply and every bgmOn must be the model's.
//
// The audio clock is held still, so a tune ends only when its length is
// zero; the game's own tune, half a minute long, never ends within a run.

#include <SDL_mixer.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/FuzzInput.h"
#include "FuzzMixer.h"
#include "game/GameState.h"
#include "sound/Bgm.h"
#include "sound/MediaCommand.h"
#include "sound/MediaError.h"
#include "systems/sdl/MixerMediaLayer.h"

namespace {

// Tells the model how open ends. Tune and EndsAtOnce open, Missing and Folder give CannotOpenFile,
// and NotATune gives CannotLoadTune.
enum class FileKind { Tune, EndsAtOnce, NotATune, Missing, Folder };

struct File {
    const char* name;
    FileKind kind;
};

// The quoted data1.mid must open the same tune as the bare name. gone.mid is never written, and
// sub is made as a folder in the entry point.
const File kFiles[] = {
    {"data1.mid", FileKind::Tune},       {"\"data1.mid\"", FileKind::Tune}, {"empty.mid", FileKind::EndsAtOnce},
    {"junk.mid", FileKind::NotATune},    {"gone.mid", FileKind::Missing},   {"sub", FileKind::Folder},
};
// The three spellings of bgm all address the tune the game opens under "bgm", since aliases
// compare ignoring case. Random commands can therefore stop or close the game's own tune.
const char* const kAliases[] = {"bgm", "BGM", "Bgm", "tune", "x"};

// A standard MIDI file with one empty track: it lasts no time at all.
const std::string kEmptyTune("MThd\0\0\0\x06\0\0\0\x01\0\x60MTrk\0\0\0\x04\0\xff\x2f\0", 26);

// abort makes the fuzzer keep the input as a crash; the text printed first names the command that
// diverged.
void expect(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "model mismatch: %s\n", what);
    std::abort();
}

// What the layer promises, command by command.
class Model {
public:
    // Ended is reached only by playing an EndsAtOnce tune from Start, because the clock never
    // runs. play does nothing there, and only seek leaves it.
    enum class Pos { Start, Playing, Paused, Ended };

    std::uint32_t open(FileKind kind, const std::string& alias) {
        // With a tune open, the file is not looked at. Even a missing file gets AliasTaken for the
        // same alias in any case, or DeviceBusy for another alias.
        if (open_) return sound::equalsIgnoringCase(alias, alias_) ? sound::AliasTaken : sound::DeviceBusy;
        if (kind == FileKind::Missing || kind == FileKind::Folder) return sound::CannotOpenFile;
        if (kind == FileKind::NotATune) return sound::CannotLoadTune;
        open_ = true;
        alias_ = alias;
        endsAtOnce_ = kind == FileKind::EndsAtOnce;
        pos_ = Pos::Start;
        return sound::MediaOk;
    }
    bool addresses(const std::string& alias) const { return open_ && sound::equalsIgnoringCase(alias, alias_); }
    void play() {
        // Order matters: a tune that ends at once goes from Start to Ended, and the next line
        // leaves Ended alone. Playing is unchanged.
        if (pos_ == Pos::Start) pos_ = endsAtOnce_ ? Pos::Ended : Pos::Playing;
        if (pos_ == Pos::Paused) pos_ = Pos::Playing;
    }
    void stop() {
        // Only a playing tune pauses; Start and Ended stay as they are.
        if (pos_ == Pos::Playing) pos_ = Pos::Paused;
    }
    // From any state, so a following play starts again, or ends again at once.
    void seek() { pos_ = Pos::Start; }
    // pos_ and alias_ are left as they were; the next successful open sets both.
    void close() { open_ = false; }
    bool playing() const { return pos_ == Pos::Playing; }

    // The expected GameState::bgmOn, changed only in Run::bgm.
    bool bgmOn = false;

private:
    bool open_ = false;
    std::string alias_;
    bool endsAtOnce_ = false;
    Pos pos_ = Pos::Start;
};

struct Run {
    sound::MixerMediaLayer& layer;
    Model& model;
    fuzz::FuzzInput& in;

    // Sends one command text through either entry; an extra word makes it
    // one the layer does not know.
    void command() {
        const std::string alias = kAliases[in.below(std::size(kAliases))];
        const File& file = kFiles[in.below(std::size(kFiles))];
        const std::size_t verb = in.below(6);
        const bool notify = in.byte() & 1;
        // About one command in sixteen gets the extra word.
        const bool spoiled = in.below(16) == 0;
        std::string text;
        switch (verb) {
            case 0: text = std::string("open ") + file.name + " alias " + alias; break;
            case 1: text = "play " + alias + (notify ? " notify" : ""); break;
            case 2: text = "status " + alias + " mode"; break;
            case 3: text = "seek " + alias + " to start"; break;
            case 4: text = "stop " + alias; break;
            case 5: text = "close " + alias; break;
        }
        // Only the first word, up to the first space, is raised; aliases vary their case through
        // kAliases instead.
        if (in.byte() & 1) {  // command words are case-insensitive; file names are not
            for (std::size_t i = 0; i < text.size() && text[i] != ' '; ++i) {
                text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
            }
        }
        if (spoiled) text += " extra";

        // "playing" and "stopped" are 7 letters plus a NUL, so 8 is the smallest size that fits; 0
        // passes no buffer at all.
        const std::size_t replySizes[] = {0, 1, 7, 8, 80};
        const std::size_t replySize = replySizes[in.below(std::size(replySizes))];
        // One byte more than the size the layer is told, all '#', so the last byte catches any
        // write past the end.
        auto reply = std::make_unique<char[]>(replySize + 1);
        std::memset(reply.get(), '#', replySize + 1);
        const bool viaExecute = in.byte() & 1;

        std::uint32_t expected = sound::MediaOk;
        const char* mode = nullptr;
        // An unknown command is refused before its alias or file is looked at, and the model is
        // left untouched.
        if (spoiled) {
            expected = sound::UnknownCommand;
        } else if (verb == 0) {
            expected = model.open(file.kind, alias);
        } else if (!model.addresses(alias)) {
            expected = sound::NotOpen;
        } else {
            switch (verb) {
                case 1: model.play(); break;
                case 2:
                    // execute has no reply buffer, so a status through it must report
                    // ReplyTooSmall, like a buffer under 8.
                    if (viaExecute || replySize < 8) {
                        expected = sound::ReplyTooSmall;
                    } else {
                        // Start, Paused and Ended all read as stopped.
                        mode = model.playing() ? "playing" : "stopped";
                    }
                    break;
                case 3: model.seek(); break;
                case 4: model.stop(); break;
                case 5: model.close(); break;
            }
        }

        if (viaExecute) {
            // execute reports only success, so it must be true exactly when the model expects
            // MediaOk.
            expect(layer.execute(text) == (expected == sound::MediaOk), text.c_str());
            return;
        }
        const std::uint32_t code = layer.sendString(text, replySize ? reply.get() : nullptr,
                                                    static_cast<std::uint32_t>(replySize));
        expect(code == expected, text.c_str());
        if (mode) expect(std::strcmp(reply.get(), mode) == 0, "status reply");
        // When there is no status to give, any reply with room, even an error's, must be left an
        // empty string.
        if (replySize) expect(mode || reply[0] == '\0', "reply left empty");
        expect(reply[replySize] == '#', "reply overrun");
    }

    // The game's own operation, with the model of its state table.
    void bgm(game::GameState& st) {
        const File& file = kFiles[in.below(std::size(kFiles))];
        // One time in eight the game's file name is empty.
        st.bgmFile = in.below(8) == 0 ? "" : file.name;
        // Besides 0, 1 and 2, a random 16-bit value tries commands Bgm does not know.
        const auto commands = std::array<std::int16_t, 4>{0, 1, 2, static_cast<std::int16_t>(in.word())};
        const std::int16_t cmd = commands[in.below(4)];
        // With no file name the model changes nothing, so Bgm must leave bgmOn as it was.
        if (!st.bgmFile.empty()) {
            if (cmd == sound::BgmStart) {
                // bgmOn goes off first, so an open refused because a random command holds the
                // device, or already holds "bgm", leaves it off.
                model.bgmOn = false;
                if (model.open(file.kind, "bgm") == sound::MediaOk) {
                    model.play();
                    model.bgmOn = true;
                }
            } else if (cmd == sound::BgmStop && model.bgmOn) {
                // A random close may already have closed it; either way the tune is now off.
                if (model.addresses("bgm")) model.stop(), model.close();
                model.bgmOn = false;
            } else if (cmd == sound::BgmKeepLooping && model.bgmOn && model.addresses("bgm") && !model.playing()) {
                model.seek();
                model.play();
            }
        }
        sound::Bgm(st, layer, cmd);
        const std::string what = "bgmOn after Bgm " + std::to_string(cmd) + " with \"" + st.bgmFile + '"';
        expect(st.bgmOn == model.bgmOn, what.c_str());
    }
};

}  // namespace

// The folder's extra files are made once per process. Each input gets a new layer, model and
// state, and only musicTrouble carries over between inputs.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzz::FuzzMixer& mixer = []() -> fuzz::FuzzMixer& {
        fuzz::FuzzMixer& m = fuzz::fuzzMixer();
        Mix_SetPostMix(nullptr, nullptr);  // the audio clock stands still
        m.write("empty.mid", kEmptyTune);
        m.write("junk.mid", "not a tune at all");
        // Gives open a folder's name to refuse.
        std::filesystem::create_directory(m.folder + "/sub");
        return m;
    }();
    static sound::OnceNotice musicTrouble;

    sound::MixerMediaLayer layer(mixer.device, mixer.folder, musicTrouble);
    Model model;
    game::GameState st;
    fuzz::FuzzInput in(data, size);
    Run run{layer, model, in};
    while (!in.empty()) {
        // About one step in four is the game's own operation.
        if (in.below(4) == 0) {
            run.bgm(st);
        } else {
            run.command();
        }
    }
    return 0;
}
