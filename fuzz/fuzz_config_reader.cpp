// Fuzz target: reads arbitrary bytes as a Config.si file, with and without a screen to keep the
// window on, then writes the model back and reads the written file again.
#include "settings/config.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace quillmox;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    ConfigModel model;
    LoadConfigFromBytes(bytes, model);

    ConfigModel onScreen;
    const ScreenArea screen{1024, 768, 728};
    LoadConfigFromBytes(bytes, onScreen, screen);
    BringOnScreenForSave(onScreen, screen);

    // What the writer makes of a model the reader produced must read back as the same model
    // (apart from the load counter, which every load raises, and the encoding: a file read as UTF-8
    // whose texts are all ASCII is written as plain ASCII and reads back as cp1251).
    const std::string written = ConfigFileBytes(model);
    ConfigModel reread = model;
    LoadConfigFromBytes(written, reread);
    reread.Count = model.Count;
    reread.Encoding = model.Encoding;
    if (!(reread == model)) std::abort();
    return 0;
}
