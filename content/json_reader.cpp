/*
 * Parses JSON text and pulls typed, range-checked values out of its objects, adding problems to a
 * shared error list. Text from a file or from memory passes a nesting scan before the parser sees
 * it. An ObjectReader then borrows one object node, and its typed reads share a lookup that also
 * notes the key as read. The destructor compares those notes with the keys present, so unknown
 * fields are reported when the reader goes out of scope. The document and the error list must
 * therefore outlive the reader, and the list is complete only after the reader is gone.
 */
#include "content/json_reader.h"

#include <cmath>
#include <sstream>

#include "platform/files/file_system.h"

namespace content {

namespace {

// Line and column (both from 1) of a byte offset into text.
std::string LineColumn(std::string_view text, std::size_t byte) {
    // The byte position counts from 1, as the parser's error gives it, so the loop steps over just
    // the bytes before the faulty one. With an opening brace, a newline, a space and x, byte 4
    // gives 2:2. Columns count bytes, so a multi-byte character adds more than one.
    std::size_t line = 1, column = 1;
    // A position past the end, as for text that stops too early, is held to the text's size so the
    // loop stays inside it.
    const std::size_t end = std::min(byte, text.size());
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

// The parser's own message without its "[json.exception...] parse error at line..." prefix.
std::string ParseReason(const std::string& what) {
    const std::size_t colon = what.rfind(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Offset of the first bracket nested deeper than kMaxJsonDepth, or npos. Content files are a
// few levels deep; a file nested thousands deep is refused before the parser recurses on it.
std::size_t TooDeepAt(std::string_view text) {
    // Tracks strings so that brackets inside them do not count as nesting. The escaped flag covers
    // one character after a backslash, which keeps an escaped quote from ending the string early.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        if (c == '[' || c == '{') {
            // Depth rises before the test, so 64 open brackets pass and the 65th is the one
            // returned.
            if (++depth > kMaxJsonDepth) return i;
        }
        if (c == ']' || c == '}') --depth;
    }
    return std::string_view::npos;
}

// Default stream formatting keeps six significant digits, so 0.5 shows as 0.5 and 1234567 as
// 1.23457e+06.
std::string Show(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::optional<nlohmann::json> ParseJsonText(std::string_view text, const std::string& name,
                                            ContentErrors& errors) {
    if (const std::size_t at = TooDeepAt(text); at != std::string_view::npos) {
        // TooDeepAt counts from 0 while LineColumn counts from 1, hence the added one.
        errors.Add(
            name, LineColumn(text, at + 1),
            "malformed JSON: nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
        return std::nullopt;
    }
    // parse_error derives from json::exception, so its handler must stand first; otherwise the
    // general one would catch it and the position would be lost.
    try {
        return nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        errors.Add(name, LineColumn(text, e.byte), "malformed JSON: " + ParseReason(e.what()));
    } catch (const nlohmann::json::exception& e) {
        // A number past the double range and the like: the parser gives no position.
        errors.Add(name, "", "malformed JSON: " + ParseReason(e.what()));
    }
    return std::nullopt;
}

std::optional<nlohmann::json> ParseJsonFile(const std::string& path, const std::string& name,
                                            ContentErrors& errors) {
    std::string why;
    const auto bytes = platform::files::ReadRegularFile(path, kMaxContentFileBytes, why);
    if (!bytes) {
        errors.Add(name, "", "cannot read file " + path + ": " + why);
        return std::nullopt;
    }
    // The view borrows the bytes without copying them. That holds because the parsed document owns
    // its own data by the time the bytes are released.
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return ParseJsonText(text, name, errors);
}

std::string PointerToken(std::string_view key) {
    // One pass over the key means an inserted "~" is not escaped again: "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') {
            out += "~0";
        } else if (c == '/') {
            out += "~1";
        } else {
            out += c;
        }
    }
    return out;
}

// Keeps a pointer to the node, not a copy. For a node of another kind the pointer stays null, so
// this one error stands for the whole object and later reads give defaults without adding
// "missing" errors.
ObjectReader::ObjectReader(const nlohmann::json& node, std::string path, std::string file,
                           ContentErrors& errors)
    : path_(std::move(path)), file_(std::move(file)), errors_(&errors) {
    if (node.is_object()) {
        node_ = &node;
    } else {
        errors_->Add(file_, path_.empty() ? "/" : path_, "expected an object");
    }
}

ObjectReader::~ObjectReader() {
    if (!node_) return;
    for (const auto& [key, value] : node_->items()) {
        if (!read_.contains(key)) errors_->Add(file_, PathOf(key), "unknown field");
    }
}

void ObjectReader::IgnoreRest() {
    if (!node_) return;
    for (const auto& [key, value] : node_->items()) read_.insert(key);
}

bool ObjectReader::Has(std::string_view key) const {
    return node_ && node_->contains(key);
}

std::string ObjectReader::PathOf(std::string_view key) const {
    return path_ + "/" + PointerToken(key);
}

std::string ObjectReader::PathOf(std::string_view key, std::size_t index) const {
    return PathOf(key) + "/" + std::to_string(index);
}

void ObjectReader::Fail(std::string_view key, std::string message) {
    errors_->Add(file_, PathOf(key), std::move(message));
}

const nlohmann::json* ObjectReader::Field(std::string_view key, bool required) {
    if (!node_) return nullptr;
    // Noted before the lookup and before the caller checks the kind, so a field with a bad value
    // is not reported a second time as unknown.
    read_.emplace(key);
    auto it = node_->find(key);
    if (it == node_->end()) {
        if (required) Fail(key, "missing required field");
        return nullptr;
    }
    return &*it;
}

bool ObjectReader::CheckRange(std::string_view key, double value, Range range) {
    // Both bounds are allowed values. NaN and infinity are refused whatever the range.
    if (std::isfinite(value) && value >= range.min && value <= range.max) return true;
    Fail(key,
         "value " + Show(value) + " is outside [" + Show(range.min) + ", " + Show(range.max) + "]");
    return false;
}

float ObjectReader::Number(std::string_view key, Range range) {
    const nlohmann::json* v = Field(key, true);
    // A missing field gives the value nearest 0 that the range allows: 1 for [1, 5], -1 for [-5,
    // -1], 0 for [-1, 1].
    if (!v) return static_cast<float>(std::max(range.min, std::min(0.0, range.max)));
    if (!v->is_number()) {
        Fail(key, "expected a number");
        return 0.0f;
    }
    const double d = v->get<double>();
    return CheckRange(key, d, range) ? static_cast<float>(d) : 0.0f;
}

float ObjectReader::Number(std::string_view key, float fallback, Range range) {
    // Has is true for a field written as null, so null fails the kind check below instead of
    // giving the fallback. The fallback itself is returned without a range check.
    if (!Has(key)) {
        read_.emplace(key);
        return fallback;
    }
    return Number(key, range);
}

int ObjectReader::Int(std::string_view key, Range range) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return 0;
    // Goes by how the number is written: 3 passes, 3.0 is refused.
    if (!v->is_number_integer()) {
        Fail(key, "expected a whole number");
        return 0;
    }
    // Range-checked as a double first: a huge unsigned number must not wrap into range.
    const double d = v->get<double>();
    // The range must lie within int, as the default of plus or minus 1e9 does, because the final
    // cast has no check of its own. 18446744073709551615 is refused here as about 1.8e19, where a
    // direct conversion to long long would give -1.
    return CheckRange(key, d, range) ? static_cast<int>(v->get<long long>()) : 0;
}

int ObjectReader::Int(std::string_view key, int fallback, Range range) {
    if (!Has(key)) {
        read_.emplace(key);
        return fallback;
    }
    return Int(key, range);
}

bool ObjectReader::Bool(std::string_view key) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return false;
    if (!v->is_boolean()) {
        Fail(key, "expected true or false");
        return false;
    }
    return v->get<bool>();
}

bool ObjectReader::Bool(std::string_view key, bool fallback) {
    if (!Has(key)) {
        read_.emplace(key);
        return fallback;
    }
    return Bool(key);
}

std::string ObjectReader::String(std::string_view key) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return {};
    if (!v->is_string()) {
        Fail(key, "expected a string");
        return {};
    }
    // Reads the size through a reference, so an overlong string is not copied first. The size is
    // in bytes.
    if (v->get_ref<const std::string&>().size() > kMaxStringLength) {
        Fail(key, "longer than " + std::to_string(kMaxStringLength) + " characters");
        return {};
    }
    return v->get<std::string>();
}

std::string ObjectReader::String(std::string_view key, std::string fallback) {
    if (!Has(key)) {
        read_.emplace(key);
        return fallback;
    }
    return String(key);
}

int ObjectReader::Enum(std::string_view key, const std::vector<std::string>& names) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return 0;
    // A value that is not a string falls through to the same error as an unknown name. The 0
    // returned then is also the position of the first name, so only the error list tells them
    // apart.
    if (v->is_string()) {
        const std::string s = v->get<std::string>();
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == s) return static_cast<int>(i);
        }
    }
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "\"" : ", \"") + n + "\"";
    Fail(key, "expected one of " + list);
    return 0;
}

glm::vec3 ObjectReader::Vec3(std::string_view key) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return glm::vec3(0.0f);
    // The order matters: the kind and size are settled before any item is indexed, since indexing
    // a const array past its end is undefined.
    if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !(*v)[2].is_number()) {
        Fail(key, "expected a list of three numbers");
        return glm::vec3(0.0f);
    }
    glm::vec3 out(0.0f);
    for (int i = 0; i < 3; ++i) {
        const double d = (*v)[static_cast<std::size_t>(i)].get<double>();
        // One component out of range drops the whole vector and ends the loop, so at most one
        // range error is added, at the list's path and not the item's.
        if (!CheckRange(key, d, {-1e6, 1e6})) return glm::vec3(0.0f);
        out[i] = static_cast<float>(d);
    }
    return out;
}

glm::vec3 ObjectReader::Vec3(std::string_view key, glm::vec3 fallback) {
    if (!Has(key)) {
        read_.emplace(key);
        return fallback;
    }
    return Vec3(key);
}

glm::vec4 ObjectReader::Color(std::string_view key, glm::vec4 fallback) {
    const nlohmann::json* v = Field(key, false);
    if (!v) return fallback;
    bool ok = v->is_array() && v->size() == 4;
    // Once ok is false no item is touched, which keeps short lists and other kinds from being
    // indexed.
    for (std::size_t i = 0; ok && i < 4; ++i) {
        ok = (*v)[i].is_number() && (*v)[i].get<double>() >= 0.0 && (*v)[i].get<double>() <= 1.0;
    }
    if (!ok) {
        Fail(key, "expected a colour: a list of four numbers in [0, 1]");
        return fallback;
    }
    return {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>(), (*v)[3].get<float>()};
}

// Checks the list and its length but not its items. The pointer leads into the document, and
// PathOf with an index names an item for the caller's own errors.
const nlohmann::json* ObjectReader::Array(std::string_view key, std::size_t minSize,
                                          std::size_t maxSize) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return nullptr;
    if (!v->is_array()) {
        Fail(key, "expected a list");
        return nullptr;
    }
    if (v->size() < minSize) {
        Fail(key, minSize == 1 ? "the list is empty"
                               : "expected at least " + std::to_string(minSize) + " items");
        return nullptr;
    }
    if (v->size() > maxSize) {
        Fail(key, "more than " + std::to_string(maxSize) + " items");
        return nullptr;
    }
    return v;
}

const nlohmann::json* ObjectReader::OptionalArray(std::string_view key, std::size_t maxSize) {
    if (!Has(key)) {
        read_.emplace(key);
        return nullptr;
    }
    // The minimum of 0 lets an empty list through as a non-null pointer. Null therefore means
    // absent or already reported.
    return Array(key, 0, maxSize);
}

// Marks only the key itself as read. Fields inside the returned node need an ObjectReader of their
// own, with PathOf(key) as its path, to be checked for unknown names.
const nlohmann::json* ObjectReader::Object(std::string_view key) {
    const nlohmann::json* v = Field(key, true);
    if (!v) return nullptr;
    if (!v->is_object()) {
        Fail(key, "expected an object");
        return nullptr;
    }
    return v;
}

const nlohmann::json* ObjectReader::OptionalObject(std::string_view key) {
    if (!Has(key)) {
        read_.emplace(key);
        return nullptr;
    }
    return Object(key);
}

}  // namespace content
