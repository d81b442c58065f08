#pragma once
// One .DBF file: its header, its columns and its records as raw bytes, read and written in place
// with pread/pwrite on one descriptor (tables can hold a million rows; nothing is loaded whole).
// Nothing is cached across calls except the layout, which no writer changes while the table is shared.
#include "dbase/CodePage.h"
#include "dbase/Date.h"
#include "dbase/Field.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dbase {

// Where each column sits in a record, and how to turn its bytes into text.
struct RecordLayout {
    std::string file; // for error messages
    std::vector<Field> fields;
    std::uint16_t recordLength = 0;
    CodePage codePage = CodePage::windows1252();

    // Case-insensitive; throws DbaseError naming the file when the table has no such column.
    const Field& field(std::string_view name) const;
    std::optional<std::size_t> fieldIndex(std::string_view name) const;
};

class DbfFile {
public:
    enum class Access { ReadOnly, ReadWrite };

    static constexpr char kLive = ' ';
    static constexpr char kDeleted = '*';

    static DbfFile open(const std::string& path, Access access);
    // A new empty table in the layout of dBase IV without memo (version 0x03). Field offsets are
    // computed here. Refuses to overwrite an existing file.
    static DbfFile create(const std::string& path, std::vector<Field> fields, bool productionIndex,
                          const CodePage& codePage);

    DbfFile(DbfFile&& other) noexcept;
    DbfFile& operator=(DbfFile&& other) noexcept;
    DbfFile(const DbfFile&) = delete;
    DbfFile& operator=(const DbfFile&) = delete;
    ~DbfFile();
    void close();

    const std::string& path() const { return layout_.file; }
    int fileDescriptor() const { return fd_; }
    bool writable() const { return access_ == Access::ReadWrite; }

    std::uint8_t version() const { return version_; }
    int level() const { return (version_ & 0x07) == 4 ? 7 : 3; }
    std::uint16_t headerLength() const { return headerLength_; }
    bool hasProductionIndex() const { return productionIndex_; }
    std::uint8_t languageDriverId() const { return ldid_; }
    const std::string& languageDriverName() const { return driverName_; }
    const RecordLayout& layout() const { return layout_; }

    // Read from the file on every call: another process may have appended.
    std::uint32_t recordCount() const;
    Date lastUpdate() const;
    // Records that fit in the file, counted or not (a crashed append leaves one past the count).
    std::uint32_t recordsInFile() const;

    // recordNumber is 1-based; the record must lie inside the file.
    std::string readRecord(std::uint32_t recordNumber) const;
    // `count` consecutive records in one read, for walks over the whole table.
    std::string readRecords(std::uint32_t first, std::uint32_t count) const;
    // The same into `records`, whose memory is reused from one call to the next.
    void readRecordsInto(std::uint32_t first, std::uint32_t count, std::string& records) const;
    // One or more consecutive records from `first` on.
    void writeRecords(std::uint32_t first, std::string_view records);
    // Records after the last one, followed by the end-of-file marker.
    void writeAppendedRecords(std::uint32_t first, std::string_view records);
    void writeDeletionFlag(std::uint32_t recordNumber, char flag);
    // Header bytes 1-7: date of last update and record count.
    void writeRecordCount(std::uint32_t count, const Date& updated);
    void writeLastUpdate(const Date& updated);
    // Header byte 28: the table has a production index to keep in step.
    void markProductionIndex();

    static Date today();

private:
    DbfFile(int fd, std::string path, Access access);
    void readHeader();
    void readFieldDescriptors(const std::string& header);
    std::uint32_t widenLongCharacterColumns(std::uint32_t narrow);
    std::uint64_t recordOffset(std::uint32_t recordNumber) const;
    std::uint64_t fileSize() const;
    void readExact(void* buffer, std::size_t length, std::uint64_t offset, const char* what) const;
    void writeExact(const void* buffer, std::size_t length, std::uint64_t offset, const char* what);
    void requireWholeRecords(std::string_view records) const;
    void requireWritable() const;

    int fd_ = -1;
    Access access_ = Access::ReadOnly;
    std::uint8_t version_ = 0;
    std::uint16_t headerLength_ = 0;
    bool productionIndex_ = false;
    std::uint8_t ldid_ = 0;
    std::string driverName_;
    RecordLayout layout_;
};

} // namespace dbase
