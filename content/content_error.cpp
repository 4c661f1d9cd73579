/*
 * Turns recorded content problems into text for printing, one line per problem.
 */
#include "content/content_error.h"

namespace content {

std::string ContentError::ToString() const {
    std::string out = file;
    // A problem without a place drops that part along with its separator, giving "file: message".
    if (!where.empty()) out += ": " + where;
    out += ": " + message;
    return out;
}

void ContentErrors::Add(std::string file, std::string where, std::string message) {
    errors_.push_back({std::move(file), std::move(where), std::move(message)});
}

std::string ContentErrors::Joined() const {
    std::string out;
    for (const ContentError& e : errors_) out += e.ToString() + "\n";
    return out;
}

}  // namespace content
