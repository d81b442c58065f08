/*
 * Keeps at most one pending record change at the start of the journal file, as a single
 * little-endian record: a magic tag, the record number, the length of the record bytes, a
 * checksum, then the bytes before and the bytes after. begin() creates the file when it is absent
 * and always writes from offset 0, over whatever was there. pending() accepts what it finds only
 * when the magic, the length bounds, the file size and the checksum all agree. clear() blanks the
 * magic so that later pending() calls find nothing. The descriptor is opened on first need by
 * openExisting() and kept until destruction.
 */
#include "dbase/ChangeJournal.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"

#include <cerrno>
#include <cstring>

namespace dbase {
namespace {

// Layout: magic, record number, record length, checksum of all that follows the checksum and of
// the two numbers, then the record before and the record after.
constexpr char kMagic[4] = {'V', 'J', 'N', '1'};
// Bytes 0-3 magic, 4-7 record number, 8-11 length of one record image, 12-15 checksum; the two
// images follow from byte 16.
constexpr std::size_t kHeaderBytes = 16;
// Upper bound on a record image; pending() treats a larger length as no change rather than
// allocating for it.
constexpr std::uint32_t kMaxRecordBytes = 65535;

// Least significant byte first; `at` must leave four bytes inside `out`, which is sized before the
// call.
void putU32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + std::size_t(i)] = char(v >> (8 * i));
}

std::uint32_t getU32(const std::string& in, std::size_t at)
{
    std::uint32_t v = 0;
    // Walks from byte 3 down to byte 0, so byte 0 ends up least significant, matching putU32().
    for (int i = 3; i >= 0; --i)
        v = v << 8 | std::uint8_t(in[at + std::size_t(i)]);
    return v;
}

// FNV-1a, enough to tell a whole record from one a crash tore.
std::uint32_t checksum(const std::string& bytes, std::size_t from)
{
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = from; i < bytes.size(); ++i)
        hash = (hash ^ std::uint8_t(bytes[i])) * 16777619u;
    return hash;
}

// Covers bytes 4-11 (record number and length) and everything from byte 16, but skips the magic
// and the checksum slot itself. Because the magic is not covered, clear() can zero it without
// leaving a record that verifies.
std::uint32_t checksumOf(const std::string& bytes)
{
    std::string covered = bytes.substr(4, 8) + bytes.substr(kHeaderBytes);
    return checksum(covered, 0);
}

} // namespace

ChangeJournal::ChangeJournal(std::string path, unsigned mode) : path_(std::move(path)), mode_(mode) {}

ChangeJournal::~ChangeJournal()
{
    if (fd_ >= 0)
        Environment::current().closeFile(fd_);
}

bool ChangeJournal::openExisting()
{
    if (fd_ >= 0)
        return true;
    fd_ = Environment::current().openFile(path_, Environment::Access::ReadWrite);
    // A missing file means no journal yet (answer false); any other failure to open is an error.
    if (fd_ < 0 && errno != ENOENT)
        throw DbaseError(path_, "cannot open the change journal: " + systemReason());
    return fd_ >= 0;
}

std::optional<ChangeJournal::Change> ChangeJournal::pending()
{
    if (!openExisting())
        return std::nullopt;
    const std::uint64_t size = fileSize(fd_, path_);
    if (size < kHeaderBytes)
        return std::nullopt;
    std::string header(kHeaderBytes, '\0');
    readFully(fd_, header.data(), header.size(), 0, path_, "the change journal");
    const std::uint32_t length = getU32(header, 8);
    // The size check expects two images of `length` bytes each, so `after` must be as long as
    // `before`. A zero length is what a file blanked by clear() cannot reach here, since its magic
    // no longer matches first.
    if (std::memcmp(header.data(), kMagic, 4) != 0 || length == 0 || length > kMaxRecordBytes
        || size < kHeaderBytes + 2ull * length)
        return std::nullopt;
    std::string bytes = header + std::string(2 * std::size_t(length), '\0');
    readFully(fd_, bytes.data() + kHeaderBytes, 2 * std::size_t(length), kHeaderBytes, path_, "the change journal");
    // A crash that tore the write leaves a checksum that does not match, and the torn change is
    // then ignored.
    if (checksumOf(bytes) != getU32(bytes, 12))
        return std::nullopt;
    return Change{getU32(bytes, 4), bytes.substr(kHeaderBytes, length), bytes.substr(kHeaderBytes + length)};
}

void ChangeJournal::begin(const Change& change)
{
    if (!openExisting()) {
        // Exclusive creation; if another writer created the file in between (EEXIST), the file it
        // made is opened instead.
        fd_ = Environment::current().createExclusive(path_, mode_);
        if (fd_ < 0 && !(errno == EEXIST && openExisting()))
            throw DbaseError(path_, "cannot create the change journal: " + systemReason());
    }
    std::string bytes(kHeaderBytes, '\0');
    std::memcpy(bytes.data(), kMagic, 4);
    putU32(bytes, 4, change.recordNumber);
    // Only the length of `before` is stored; pending() reads the same length again for `after`.
    putU32(bytes, 8, std::uint32_t(change.before.size()));
    bytes += change.before;
    bytes += change.after;
    // The checksum goes in last because it covers the bytes already placed around its slot.
    putU32(bytes, 12, checksumOf(bytes));
    writeFully(fd_, bytes.data(), bytes.size(), 0, path_, "the change journal");
}

void ChangeJournal::clear()
{
    if (!openExisting())
        return;
    // Zeroing the four magic bytes is enough for pending() to report nothing; the file and the
    // rest of its bytes stay.
    const char none[4] = {};
    writeFully(fd_, none, sizeof none, 0, path_, "the change journal");
}

} // namespace dbase
