#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_error.h"

namespace content {

/// Largest content file read, in bytes: a level or the tuning is a few kilobytes.
inline constexpr std::size_t kMaxContentFileBytes = 16u << 20;
/// Deepest nesting of arrays and objects a content file may have.
inline constexpr int kMaxJsonDepth = 64;
/// Longest string a content field may hold.
inline constexpr std::size_t kMaxStringLength = 256;
/// Most items a content list may hold unless its field says otherwise.
inline constexpr std::size_t kMaxListItems = 2000;

/// Reads a whole file and parses it as JSON; a missing file, anything but a regular file of at
/// most kMaxContentFileBytes, or malformed JSON (also a number past the double range or nesting
/// past kMaxJsonDepth) is recorded with the file name (and the line and column of the fault)
/// and gives nothing. Never throws.
std::optional<nlohmann::json> ParseJsonFile(const std::string& path, const std::string& name,
                                            ContentErrors& errors);

/// Parses JSON text; malformed text is recorded as "name: line:column: ..." and gives nothing.
std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& name,
                                            ContentErrors& errors);

/// Inclusive range check for a number read from content.
struct Range {
    /// Smallest allowed value.
    double min = -1e9;
    /// Largest allowed value.
    double max = 1e9;
};

/// Strict reader of one JSON object: each read names the field's JSON pointer path in its
/// error, a missing required field or a value of the wrong kind is an error, and Finish()
/// reports every field that was never read as unknown. Reads after an error give defaults,
/// so one pass lists every problem of a file.
class ObjectReader {
public:
    /// Reads `node`, found at `path` in `file`; a node that is not an object is an error.
    ObjectReader(const nlohmann::json& node, std::string path, std::string file,
                 ContentErrors& errors);
    /// Reports every field that no read asked for.
    ~ObjectReader();
    ObjectReader(const ObjectReader&) = delete;
    ObjectReader& operator=(const ObjectReader&) = delete;

    /// True when the node is an object.
    bool valid() const { return node_ != nullptr; }
    /// True when the field is present.
    bool Has(std::string_view key) const;
    /// A required number within a range.
    float Number(std::string_view key, Range range = {});
    /// An optional number within a range.
    float Number(std::string_view key, float fallback, Range range);
    /// A required whole number within a range.
    int Int(std::string_view key, Range range = {});
    /// An optional whole number within a range.
    int Int(std::string_view key, int fallback, Range range);
    /// A required truth value.
    bool Bool(std::string_view key);
    /// An optional truth value.
    bool Bool(std::string_view key, bool fallback);
    /// A required string of at most kMaxStringLength bytes.
    std::string String(std::string_view key);
    /// An optional string.
    std::string String(std::string_view key, std::string fallback);
    /// A required name out of `names`; gives its position in the list.
    int Enum(std::string_view key, const std::vector<std::string>& names);
    /// A required list of three numbers, each within [-1e6, 1e6].
    glm::vec3 Vec3(std::string_view key);
    /// An optional list of three numbers.
    glm::vec3 Vec3(std::string_view key, glm::vec3 fallback);
    /// An optional RGBA colour as a list of four numbers in [0, 1].
    glm::vec4 Color(std::string_view key, glm::vec4 fallback);
    /// A required array (nullptr when missing or not an array) of `minSize` to `maxSize` items.
    const nlohmann::json* Array(std::string_view key, std::size_t minSize = 0,
                                std::size_t maxSize = kMaxListItems);
    /// An optional array (nullptr when absent) of at most `maxSize` items.
    const nlohmann::json* OptionalArray(std::string_view key, std::size_t maxSize = kMaxListItems);
    /// A required object node (nullptr when missing or not an object).
    const nlohmann::json* Object(std::string_view key);
    /// An optional object node (nullptr when absent).
    const nlohmann::json* OptionalObject(std::string_view key);
    /// The path of a field of this object.
    std::string PathOf(std::string_view key) const;
    /// The path of item `index` of an array field of this object.
    std::string PathOf(std::string_view key, std::size_t index) const;
    /// Records an error at a field of this object.
    void Fail(std::string_view key, std::string message);
    /// Counts every field as read, so none is reported as unknown (after a fatal problem).
    void IgnoreRest();
    /// The file this reader reads.
    const std::string& file() const { return file_; }
    /// The error list.
    ContentErrors& errors() const { return *errors_; }

private:
    const nlohmann::json* Field(std::string_view key, bool required);
    bool CheckRange(std::string_view key, double value, Range range);

    const nlohmann::json* node_ = nullptr;
    std::string path_;
    std::string file_;
    ContentErrors* errors_;
    std::set<std::string, std::less<>> read_;
};

/// Escapes a key for a JSON pointer ("~" as "~0", "/" as "~1").
std::string PointerToken(std::string_view key);

}  // namespace content
