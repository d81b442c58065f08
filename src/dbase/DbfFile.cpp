/*
 * Reads and writes a dBase table file: the 32-byte file header, the column descriptors after it,
 * and the fixed-length records that follow. open() and create() both end in readHeader(), which
 * checks the version and lengths, decodes the descriptors (in the level-3 or the level-7 layout)
 * and picks the code page from the language driver name or id. Record access goes through
 * recordOffset(), and every write passes through writeExact(), which refuses a table opened for
 * reading. The record count and the header date are read from the file on each call, not kept.
 */
#include "dbase/DbfFile.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"
#include "dbase/HexText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <utility>

namespace dbase {

namespace {

constexpr std::size_t kFileHeaderSize = 32;
// Marks the end of the column descriptors; readFieldDescriptors() stops when a descriptor slot
// starts with it.
constexpr char kFieldListEnd = 0x0D;
// Written after the last record; recordsInFile() does not count it, since it is less than a whole
// record.
constexpr char kEndOfFile = 0x1A;
// Its low three bits (3) are among those readHeader() accepts.
constexpr std::uint8_t kCreatedVersion = 0x03;
constexpr std::size_t kMaxFieldNameLength = 10;

// The two descriptor layouts: dBase III/IV/5 and level 7.
struct DescriptorLayout {
    std::size_t firstOffset;
    std::size_t size;
    std::size_t nameLength;
    std::size_t typeOffset;
    std::size_t lengthOffset;
    std::size_t decimalsOffset;
};
// Level 3/4/5: descriptors from byte 32, 32 bytes each, an 11-byte name, then type, length and
// decimals at 11, 16 and 17.
constexpr DescriptorLayout kLevel3Descriptor{32, 32, 11, 11, 16, 17};
// Level 7: descriptors from byte 68, 48 bytes each, a 32-byte name, then type, length and decimals
// at 32, 33 and 34.
constexpr DescriptorLayout kLevel7Descriptor{68, 48, 32, 32, 33, 34};
// The level-7 language driver name sits in bytes 32-63 of the header, before the first descriptor
// at 68.
constexpr std::size_t kDriverNameOffset = 32;
constexpr std::size_t kDriverNameLength = 32;

std::uint16_t readU16(const std::string& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset])
                                      | static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

// The top byte is widened before the 24-bit shift so the result does not depend on shifting into
// the sign bit of an int.
std::uint32_t readU32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void putU16(std::string& bytes, std::size_t offset, std::uint16_t value)
{
    bytes[offset] = static_cast<char>(value & 0xFF);
    bytes[offset + 1] = static_cast<char>(value >> 8);
}

// Text up to the first NUL of a fixed-size slot.
std::string cString(const std::string& bytes, std::size_t offset, std::size_t length)
{
    // substr clips a slot that runs past the end; a slot with no NUL yields the whole slot, since
    // find() then answers npos.
    const std::string slot = bytes.substr(offset, length);
    return slot.substr(0, slot.find('\0'));
}

bool sameName(std::string_view a, std::string_view b)
{
    // Lengths must match too (four-iterator equal); letters are compared through std::toupper, so
    // only single-byte case folding applies.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
    });
}

std::string systemError(const std::string& action)
{
    return action + ": " + systemReason();
}

void validateNewField(const std::string& file, const Field& f)
{
    // Throws, so each check below that calls it never falls through to the next case.
    const auto bad = [&](const std::string& reason) { throw DbaseError(file, "column \"" + f.name + "\": " + reason); };
    const bool nameOk = !f.name.empty() && f.name.size() <= kMaxFieldNameLength
        && std::isalpha(static_cast<unsigned char>(f.name[0])) && std::all_of(f.name.begin(), f.name.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
           });
    if (!nameOk)
        bad("a column name is 1 to 10 letters, digits or '_', starting with a letter");
    switch (f.type) {
    case 'C':
        if (f.length < 1 || f.length > 254 || f.decimals != 0)
            bad("a character column is 1 to 254 long, without decimals");
        break;
    case 'N':
    case 'F':
        // Decimals need a digit and the point as well: N length 5 with 3 decimals passes (5 >=
        // 3+2), with 4 decimals it is refused.
        if (f.length < 1 || f.length > 20 || (f.decimals > 0 && f.decimals + 2 > f.length))
            bad("a numeric column is 1 to 20 long, with room for the point and the decimals");
        break;
    case 'D':
        if (f.length != 8 || f.decimals != 0)
            bad("a date column is 8 long");
        break;
    case 'L':
        if (f.length != 1 || f.decimals != 0)
            bad("a logical column is 1 long");
        break;
    default:
        bad(std::string("new tables take only columns of type C, N, F, D or L, not '") + f.type + "'");
    }
}

// Also fills in each field's offset. Record byte 0 is the deletion mark, so offsets start at 1 and
// the final offset is the record length. Header length is 32 + 32 per column + 1 for the end
// marker, e.g. 3 columns give 129. The record count (bytes 4-7) stays zero.
std::string newHeader(std::vector<Field>& fields, bool productionIndex, const CodePage& codePage)
{
    const std::size_t headerLength = kFileHeaderSize + kLevel3Descriptor.size * fields.size() + 1;
    std::string header(headerLength, '\0');
    std::uint32_t offset = 1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Field& f = fields[i];
        f.offset = offset;
        offset += f.length;
        const std::size_t at = kFileHeaderSize + i * kLevel3Descriptor.size;
        std::string name = f.name;
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        // Names are at most 10 bytes, so the 11-byte slot keeps at least one NUL after them.
        header.replace(at, name.size(), name);
        header[at + kLevel3Descriptor.typeOffset] = f.type;
        // Validated lengths are at most 254, so one byte holds them.
        header[at + kLevel3Descriptor.lengthOffset] = static_cast<char>(f.length);
        header[at + kLevel3Descriptor.decimalsOffset] = static_cast<char>(f.decimals);
    }
    header[0] = static_cast<char>(kCreatedVersion);
    putU16(header, 8, static_cast<std::uint16_t>(headerLength));
    putU16(header, 10, static_cast<std::uint16_t>(offset));
    header[28] = productionIndex ? 1 : 0;
    header[29] = static_cast<char>(codePage.ldid());
    header[headerLength - 1] = kFieldListEnd;
    const Date d = DbfFile::today();
    // Bytes 1-3 are the last update date, with the year stored as an offset from 1900.
    header[1] = static_cast<char>(d.year - 1900);
    header[2] = static_cast<char>(d.month);
    header[3] = static_cast<char>(d.day);
    return header;
}

// A new table is its owner's; its folder's group gets what the folder gives the group (a shared
// folder's stations share its tables), and others nothing, whatever the folder gives them.
unsigned modeForNewTable(const std::string& path)
{
    FileStatus folder;
    // Only the group read/write bits of the folder are taken, e.g. folder 0775 gives 0660; when
    // the folder's status cannot be read the group gets nothing (0600).
    const unsigned group = Environment::current().status(folderOf(path), folder) == 0 ? folder.mode & 060u : 0u;
    return 0600u | group;
}

} // namespace

const Field& RecordLayout::field(std::string_view name) const
{
    // Lookup ignores letter case, like every name comparison here.
    const auto index = fieldIndex(name);
    if (!index)
        throw DbaseError(file, "the table has no column \"" + std::string(name) + "\"");
    return fields[*index];
}

std::optional<std::size_t> RecordLayout::fieldIndex(std::string_view name) const
{
    // Linear scan answering the first match; create() refuses duplicate names, so a new table has
    // at most one.
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (sameName(fields[i].name, name))
            return i;
    }
    return std::nullopt;
}

DbfFile::DbfFile(int fd, std::string path, Access access) : fd_(fd), access_(access)
{
    layout_.file = std::move(path);
}

DbfFile::DbfFile(DbfFile&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), access_(other.access_), version_(other.version_),
          headerLength_(other.headerLength_), productionIndex_(other.productionIndex_), ldid_(other.ldid_),
          driverName_(std::move(other.driverName_)), layout_(std::move(other.layout_))
{
}

DbfFile& DbfFile::operator=(DbfFile&& other) noexcept
{
    if (this != &other) {
        // Moving `other` into a temporary and swapping descriptors leaves this object's old
        // descriptor in the temporary, whose destructor closes it.
        DbfFile moved(std::move(other));
        std::swap(fd_, moved.fd_);
        access_ = moved.access_;
        version_ = moved.version_;
        headerLength_ = moved.headerLength_;
        productionIndex_ = moved.productionIndex_;
        ldid_ = moved.ldid_;
        driverName_ = std::move(moved.driverName_);
        layout_ = std::move(moved.layout_);
    }
    return *this;
}

DbfFile::~DbfFile()
{
    close();
}

void DbfFile::close()
{
    if (fd_ >= 0)
        Environment::current().closeFile(std::exchange(fd_, -1));
}

DbfFile DbfFile::open(const std::string& path, Access access)
{
    const int fd = Environment::current().openFile(
        path, access == Access::ReadWrite ? Environment::Access::ReadWrite : Environment::Access::ReadOnly);
    if (fd < 0)
        throw DbaseError(path, systemError("cannot open the table"));
    // If readHeader() throws, `file` is destroyed on the way out and its destructor closes the
    // descriptor.
    DbfFile file(fd, path, access);
    file.readHeader();
    return file;
}

DbfFile DbfFile::create(const std::string& path, std::vector<Field> fields, bool productionIndex,
                        const CodePage& codePage)
{
    // Every column is checked, duplicates included, before anything touches the disk, so a refused
    // definition creates no file.
    if (fields.empty())
        throw DbaseError(path, "a table needs at least one column");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        validateNewField(path, fields[i]);
        for (std::size_t j = 0; j < i; ++j) {
            if (sameName(fields[i].name, fields[j].name))
                throw DbaseError(path, "the column \"" + fields[i].name + "\" appears twice");
        }
    }
    // An empty table: the header, the end-of-file byte and no records.
    const std::string header = newHeader(fields, productionIndex, codePage) + kEndOfFile;
    // Exclusive creation, so an existing file is never overwritten.
    const int fd = Environment::current().createExclusive(path, modeForNewTable(path));
    if (fd < 0)
        throw DbaseError(path, systemError("cannot create the table"));
    DbfFile file(fd, path, Access::ReadWrite);
    file.writeExact(header.data(), header.size(), 0, "the header");
    // Read back so the layout comes from the bytes on disk through the same path as open(), not
    // from the vector given.
    file.readHeader();
    return file;
}

void DbfFile::readHeader()
{
    const std::uint64_t size = fileSize();
    if (size < kFileHeaderSize)
        throw DbaseError(path(), "the file is too short to be a table (" + std::to_string(size) + " bytes)");
    std::string start(kFileHeaderSize, '\0');
    readExact(start.data(), start.size(), 0, "the header");
    version_ = static_cast<std::uint8_t>(start[0]);
    // Only the low three bits give the level; any other value is refused before the rest of the
    // header is trusted.
    const int levelBits = version_ & 0x07;
    if (levelBits != 3 && levelBits != 4)
        throw DbaseError(path(), "not a dBase table (version byte " + hexByte(version_) + ")");
    headerLength_ = readU16(start, 8);
    layout_.recordLength = readU16(start, 10);
    // Must cover at least the 32-byte header and fit within the file, so the descriptor read below
    // stays inside it.
    if (headerLength_ <= kFileHeaderSize || headerLength_ > size)
        throw DbaseError(path(),
                         "bad header: header length " + std::to_string(headerLength_) + " does not fit a file of "
                             + std::to_string(size) + " bytes");
    productionIndex_ = start[28] == 1;
    ldid_ = static_cast<std::uint8_t>(start[29]);

    std::string header(headerLength_, '\0');
    readExact(header.data(), header.size(), 0, "the header");
    readFieldDescriptors(header);
    if (level() == 7) {
        driverName_ = cString(header, kDriverNameOffset, kDriverNameLength);
        // A level-7 table names its driver in the header; when that name is empty the LDID byte
        // decides, as it always does for earlier levels.
        layout_.codePage =
            driverName_.empty() ? CodePage::fromLdid(ldid_, path()) : CodePage::fromDriverName(driverName_, path());
    } else {
        layout_.codePage = CodePage::fromLdid(ldid_, path());
    }
    const std::uint32_t count = recordCount();
    // A header that counts more records than the file holds is refused; extra bytes beyond the
    // counted records are accepted.
    if (recordsInFile() < count)
        throw DbaseError(path(),
                         "the file is truncated: the header counts " + std::to_string(count)
                             + " records but the file holds only " + std::to_string(recordsInFile()));
}

void DbfFile::readFieldDescriptors(const std::string& header)
{
    const DescriptorLayout& d = level() == 7 ? kLevel7Descriptor : kLevel3Descriptor;
    std::uint32_t offset = 1;
    std::size_t at = d.firstOffset;
    for (;; at += d.size) {
        // The end marker may sit in a partial slot at the very end of the header, so it is tested
        // before the full-slot bound.
        if (at < header.size() && header[at] == kFieldListEnd)
            break;
        if (at + d.size > header.size())
            throw DbaseError(path(), "bad header: the column list has no end marker");
        Field f;
        f.name = cString(header, at, d.nameLength);
        f.type = header[at + d.typeOffset];
        f.length = static_cast<std::uint8_t>(header[at + d.lengthOffset]);
        f.decimals = static_cast<std::uint8_t>(header[at + d.decimalsOffset]);
        f.offset = offset;
        // Some writers leave a descriptor of length 0 after the columns that the record length does
        // not count: it describes nothing.
        if (f.length == 0 && f.decimals == 0 && !layout_.fields.empty())
            continue;
        if (f.name.empty())
            throw DbaseError(path(),
                             "bad header: column " + std::to_string(layout_.fields.size() + 1) + " has no name");
        offset += f.length;
        layout_.fields.push_back(std::move(f));
    }
    if (layout_.fields.empty())
        throw DbaseError(path(), "bad header: the table has no columns");
    // The narrow reading did not add up; widening is tried once, and the check after the length
    // test decides whether either reading fits.
    if (offset != layout_.recordLength)
        offset = widenLongCharacterColumns(offset);
    for (std::size_t i = 0; i < layout_.fields.size(); ++i) {
        // Checked after widening, because a 256-byte character column reads as length 0 with
        // decimals 1 until widened.
        if (layout_.fields[i].length == 0)
            throw DbaseError(path(), "bad header: column " + std::to_string(i + 1) + " has no length");
    }
    if (offset != layout_.recordLength)
        throw DbaseError(path(),
                         "the record length " + std::to_string(layout_.recordLength)
                             + " in the header does not match the columns (" + std::to_string(offset) + ")");
}

// A character column longer than 255 bytes keeps the high byte of its length where the decimals go
// (256 bytes: length 0, decimals 1). Taken so only when the record length then adds up, so a file
// that reads as it is keeps its reading. Answers the record length the columns then give
// (`narrow`, the length as read, when they stay as they are).
std::uint32_t DbfFile::widenLongCharacterColumns(std::uint32_t narrow)
{
    // Trial sum only; nothing is changed unless it equals the header's record length. Example: a C
    // column read as length 44, decimals 1, counts 44 + 256 = 300.
    std::uint32_t wide = 1;
    for (const Field& f : layout_.fields)
        wide += f.length + (f.type == 'C' ? 256u * f.decimals : 0u);
    if (wide != layout_.recordLength)
        return narrow;
    std::uint32_t offset = 1;
    for (Field& f : layout_.fields) {
        // Only character columns are widened; decimals of numeric columns stay as read.
        if (f.type == 'C') {
            f.length = std::uint16_t(f.length + 256u * f.decimals);
            f.decimals = 0;
        }
        f.offset = offset;
        offset += f.length;
    }
    return offset;
}

// Read from bytes 4-7 on each call, so a count written by another process since opening is seen.
std::uint32_t DbfFile::recordCount() const
{
    unsigned char bytes[4];
    readExact(bytes, sizeof bytes, 4, "the record count");
    return readU32(bytes);
}

Date DbfFile::lastUpdate() const
{
    unsigned char bytes[3];
    readExact(bytes, sizeof bytes, 1, "the header date");
    // The stored year byte covers 1900 to 2155.
    return Date{1900 + bytes[0], bytes[1], bytes[2]};
}

std::uint32_t DbfFile::recordsInFile() const
{
    const std::uint64_t size = fileSize();
    if (size <= headerLength_)
        return 0;
    // Integer division drops the end-of-file byte and any torn tail; the count is clipped to what
    // 32 bits hold. The record length is at least 1, since column offsets start at 1 and must add
    // up to it.
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>((size - headerLength_) / layout_.recordLength, UINT32_MAX));
}

std::string DbfFile::readRecord(std::uint32_t recordNumber) const
{
    return readRecords(recordNumber, 1);
}

std::string DbfFile::readRecords(std::uint32_t first, std::uint32_t count) const
{
    std::string records;
    readRecordsInto(first, count, records);
    return records;
}

void DbfFile::readRecordsInto(std::uint32_t first, std::uint32_t count, std::string& records) const
{
    // Reuses the caller's buffer; the record is numbered from 1, and recordOffset() refuses 0.
    records.resize(std::size_t(count) * layout_.recordLength);
    readExact(records.data(), records.size(), recordOffset(first), ("record " + std::to_string(first)).c_str());
}

void DbfFile::writeRecords(std::uint32_t first, std::string_view records)
{
    requireWholeRecords(records);
    writeExact(records.data(), records.size(), recordOffset(first), "records");
}

// Rewrites the end-of-file byte after the new records. The header's record count is not touched
// here; writeRecordCount() does that.
void DbfFile::writeAppendedRecords(std::uint32_t first, std::string_view records)
{
    requireWholeRecords(records);
    std::string bytes(records);
    bytes += kEndOfFile;
    writeExact(bytes.data(), bytes.size(), recordOffset(first), "new records");
}

void DbfFile::writeDeletionFlag(std::uint32_t recordNumber, char flag)
{
    // The deletion mark is byte 0 of the record.
    writeExact(&flag, 1, recordOffset(recordNumber), "the deletion mark");
}

void DbfFile::writeRecordCount(std::uint32_t count, const Date& updated)
{
    // Bytes 1-7 in one write: the update date, then the count least significant byte first.
    const unsigned char bytes[7] = {
        static_cast<unsigned char>(updated.year - 1900), static_cast<unsigned char>(updated.month),
        static_cast<unsigned char>(updated.day),         static_cast<unsigned char>(count & 0xFF),
        static_cast<unsigned char>(count >> 8 & 0xFF),   static_cast<unsigned char>(count >> 16 & 0xFF),
        static_cast<unsigned char>(count >> 24)};
    writeExact(bytes, sizeof bytes, 1, "the header");
}

void DbfFile::writeLastUpdate(const Date& updated)
{
    const unsigned char bytes[3] = {static_cast<unsigned char>(updated.year - 1900),
                                    static_cast<unsigned char>(updated.month), static_cast<unsigned char>(updated.day)};
    writeExact(bytes, sizeof bytes, 1, "the header");
}

void DbfFile::markProductionIndex()
{
    const char flag = 1;
    writeExact(&flag, 1, 28, "the header");
    productionIndex_ = true;
}

Date DbfFile::today()
{
    // localtime_r is the POSIX reentrant form, so the date is the local calendar day.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::uint64_t DbfFile::recordOffset(std::uint32_t recordNumber) const
{
    if (recordNumber == 0)
        throw DbaseError(path(), "record numbers start at 1");
    // 64-bit arithmetic so a large record number times the record length cannot overflow. Example:
    // header 129, record length 41, record 3 starts at 129 + 2 * 41 = 211.
    return headerLength_ + std::uint64_t(recordNumber - 1) * layout_.recordLength;
}

std::uint64_t DbfFile::fileSize() const
{
    return dbase::fileSize(fd_, path());
}

void DbfFile::readExact(void* buffer, std::size_t length, std::uint64_t offset, const char* what) const
{
    readFully(fd_, buffer, length, offset, path(), what);
}

void DbfFile::writeExact(const void* buffer, std::size_t length, std::uint64_t offset, const char* what)
{
    // Every write passes here, so a read-only table fails before any byte is written.
    requireWritable();
    writeFully(fd_, buffer, length, offset, path(), what);
}

void DbfFile::requireWholeRecords(std::string_view records) const
{
    // An empty write is refused as well as a partial record, so callers always write at least one
    // whole record.
    if (records.empty() || records.size() % layout_.recordLength != 0)
        throw DbaseError(path(),
                         std::to_string(records.size()) + " bytes are not whole records of "
                             + std::to_string(layout_.recordLength));
}

void DbfFile::requireWritable() const
{
    if (access_ != Access::ReadWrite)
        throw DbaseError(path(), "the table is open for reading only");
}

} // namespace dbase
