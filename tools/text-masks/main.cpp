// make_text_masks <output.cpp>: renders the game's fixed texts with the
// desktop's text painter and writes them as one-bit masks in C++ source.

#include <cstdio>
#include <exception>
#include <fstream>

#include "systems/sdl/TtfTextPainter.h"
#include "tools/text-masks/TextMasksSource.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_text_masks <output.cpp>\n");
        return 2;
    }
    try {
        const auto font = tools::findMaskFont();
        if (!font) {
            std::fprintf(stderr, "make_text_masks: fontconfig does not choose VL Gothic for Japanese; "
                                 "install fonts-vlgothic\n");
            return 1;
        }
        gfx::TtfTextPainter painter(*font);
        std::ofstream out(argv[1], std::ios::binary);
        out << tools::textMasksSource(painter);
        if (!out.flush()) {
            std::fprintf(stderr, "make_text_masks: cannot write %s\n", argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_text_masks: %s\n", e.what());
        return 1;
    }
}
