#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "content/content_data.h"
#include "content/content_error.h"

namespace content {

/// Name of the tuning file inside the content folder.
inline constexpr const char* kTuningFile = "tuning.json";

/// The content folder compiled into the game (the source tree's content/data).
std::string DefaultContentFolder();

/// Reads tuning.json's document; every problem goes to `errors` with the field's path.
Tuning ReadTuning(const nlohmann::json& doc, const std::string& file, ContentErrors& errors);

/// Reads one level layout document; every problem goes to `errors` with the field's path.
LevelLayout ReadLayout(const nlohmann::json& doc, const std::string& file, ContentErrors& errors);

/// Loads and checks every content file of a folder: tuning, then every layout it lists, then
/// the rules that tie them together (level indices within the layouts). Gives the content only
/// when no file had a problem; otherwise `errors` lists every problem found.
std::optional<GameContent> LoadContent(const std::string& folder, ContentErrors& errors);

}  // namespace content
