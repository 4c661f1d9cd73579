// Pictures the GPU tests leave for a person to look at: $RUNNER_TEST_BIN_DIR/artifacts/<name>.png
// (the current folder's artifacts/ when the variable is not set).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/pixel_image.h"

namespace testsupport {

/// Saves `image` as artifacts/<name>.png (".png" is added unless `name` ends with it).
inline void SaveArtifact(const platform::PixelImage& image, std::string name) {
    const char* dir = std::getenv("RUNNER_TEST_BIN_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(dir && *dir ? dir : ".") / "artifacts";
    std::filesystem::create_directories(folder);
    if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) name += ".png";
    const std::vector<std::uint8_t> png = image.EncodeToPNG();
    std::ofstream(folder / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace testsupport
