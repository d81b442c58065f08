#pragma once
// The change of one record under way in a table with an index, kept in a small file beside the
// table (<name>.JNL): the record's number and its bytes before and after. It is written before the
// index or the record changes and cleared once both agree, all under the index lock. A writer that
// finds one left behind (its writer died, or a write failed) settles that record's keys first.
#include <cstdint>
#include <optional>
#include <string>

namespace dbase {

class ChangeJournal {
public:
    struct Change {
        std::uint32_t recordNumber = 0;
        std::string before;
        std::string after;
    };

    // `mode`: permission bits for the file when it has to be made (those of the table).
    ChangeJournal(std::string path, unsigned mode);
    ~ChangeJournal();
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    const std::string& path() const { return path_; }
    // The change left behind, if any; a record torn by a crash is no change (nothing else had
    // been written yet).
    std::optional<Change> pending();
    void begin(const Change& change);
    void clear();

private:
    bool openExisting();

    std::string path_;
    unsigned mode_;
    int fd_ = -1;
};

} // namespace dbase
