// Fuzz target: any bytes as a level layout and as the tuning file. The reader must give a located
// error or a layout, never crash, hang or allocate without bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "content/content_loader.h"
#include "content/json_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    content::ContentErrors errors;
    const auto doc = content::ParseJsonText(text, "fuzz.json", errors);
    if (!doc) return 0;
    content::ReadLayout(*doc, "fuzz.json", errors);
    content::ReadTuning(*doc, "fuzz.json", errors);
    return 0;
}
