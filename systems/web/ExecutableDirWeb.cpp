// The program's folder on the web side is the one its script was loaded
// from: a file system path under node (where the tests run, beside their
// files), the page's folder URL in a browser.

#include "platform/ExecutableDir.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(char*, petari_script_directory, (), {
  var dir = typeof scriptDirectory === "string" ? scriptDirectory : "";
  while (dir.length > 1 && (dir.endsWith("/") || dir.endsWith(String.fromCharCode(92)))) {
    dir = dir.slice(0, -1);
  }
  var size = lengthBytesUTF8(dir) + 1;
  var text = _malloc(size);
  stringToUTF8(dir, text, size);
  return text;
});
// clang-format on

}  // namespace

namespace platform {

std::string executableDir() {
    char* dir = petari_script_directory();
    if (!dir) return {};
    std::string result(dir);
    std::free(dir);
    return result;
}

}  // namespace platform
