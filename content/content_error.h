#pragma once

#include <string>
#include <vector>

namespace content {

/// One problem found in a content file: the file, where in it, and what is wrong.
struct ContentError {
    /// File name relative to the content folder (e.g. "levels/level_03.json").
    std::string file;
    /// Where in the file: a JSON pointer ("/objects/12/mainValue") or "line:column".
    std::string where;
    /// What is wrong, in plain words.
    std::string message;
    /// "file: where: message", the form printed on standard error.
    std::string ToString() const;
};

/// The problems of one load, in the order they were found.
class ContentErrors {
public:
    /// Records a problem.
    void Add(std::string file, std::string where, std::string message);
    /// True when nothing was recorded.
    bool empty() const { return errors_.empty(); }
    /// Number of problems recorded.
    std::size_t size() const { return errors_.size(); }
    /// Every problem, in order.
    const std::vector<ContentError>& list() const { return errors_; }
    /// Every problem on its own line.
    std::string Joined() const;

private:
    std::vector<ContentError> errors_;
};

}  // namespace content
