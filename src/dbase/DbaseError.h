#pragma once
// Every failure of the engine: the file it concerns and a reason a person understands.
#include <stdexcept>
#include <string>

namespace dbase {

class DbaseError : public std::runtime_error {
public:
    DbaseError(std::string file, const std::string& reason)
            : std::runtime_error(file + ": " + reason), file_(std::move(file))
    {
    }
    const std::string& file() const { return file_; }

private:
    std::string file_;
};

} // namespace dbase
