#pragma once
// The (key, record number) entries of one tag while its index is rebuilt, put in the tag's
// order within a memory budget: entries that outgrow it are sorted in runs written to a
// temporary file, and the runs are merged when the entries are read back.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

class EntrySorter {
public:
    // The tag's order of two keys (<0, 0, >0).
    using KeyOrder = std::function<int(std::string_view, std::string_view)>;
    using Visitor = std::function<void(std::string_view key, std::uint32_t recordNumber)>;

    // Bytes one entry takes in memory, to share a budget between sorters.
    static std::size_t memoryPerEntry(std::size_t keyLength);

    // When the entries outgrow `budgetBytes` they go to a sort file named from `spillPath`
    // plus a unique ending, created exclusively and removed from its folder at once. Every key added must be
    // `keyLength` bytes long.
    EntrySorter(std::string spillPath, std::size_t keyLength, std::size_t budgetBytes, KeyOrder order);
    ~EntrySorter();
    EntrySorter(const EntrySorter&) = delete;
    EntrySorter& operator=(const EntrySorter&) = delete;

    void add(std::string_view key, std::uint32_t recordNumber);
    std::size_t count() const { return count_; }
    bool spilled() const { return fd_ >= 0; }

    // Every entry in order, equal keys by record number; with `firstOfEachKey` only the first
    // entry of each key value. No more entries may be added once this is called; it can be
    // called again.
    void visit(bool firstOfEachKey, const Visitor& visitor);

private:
    struct Run {
        std::uint64_t offset;
        std::size_t entries;
    };
    class RunReader;

    std::string_view entryKey(std::uint32_t index) const;
    std::uint32_t entryRecord(std::uint32_t index) const;
    bool before(std::string_view keyA, std::uint32_t recordA, std::string_view keyB, std::uint32_t recordB) const;
    void sortBuffer();
    void spillBuffer();
    void writeSpill(const char* data, std::size_t size);
    void visitBuffer(const Visitor& visitor) const;
    void mergeRuns(const Visitor& visitor) const;
    [[noreturn]] void fail(const std::string& reason) const;

    std::string spillPath_;
    std::size_t keyLength_;
    std::size_t entryBytes_;
    std::size_t capacity_; // entries held in memory before a run is spilled
    std::size_t budgetBytes_;
    KeyOrder order_;
    std::string buffer_;                // entries: key bytes, then the record number
    std::vector<std::uint32_t> sorted_; // buffer entries in order, once sorted
    bool finished_ = false;
    std::size_t count_ = 0;
    int fd_ = -1;
    std::uint64_t spillSize_ = 0;
    std::vector<Run> runs_;
};

} // namespace dbase
