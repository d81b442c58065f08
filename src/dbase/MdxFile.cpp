/*
 * Reads, checks and writes a dBase IV .MDX index through the current Environment. Opening reads
 * and validates the 2048-byte header. Blocks then come through readBlock, whose map cache is
 * emptied whole when full, or past the cache through readBlockNow. Every write goes through
 * writeAt, which counts it in ownChanges_ and grows the known file size. New blocks are placed
 * after both the header's page count and the file's end, and the page count and date reach the
 * file only when writeHeader writes the first 48 header bytes.
 */
#include "dbase/MdxFile.h"

#include "dbase/DbaseError.h"
#include "dbase/Environment.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace dbase {
namespace {

// At 256 cached blocks the whole map is cleared rather than one block evicted, so a long scan
// never holds more.
constexpr std::size_t kCachedBlocks = 256; // bounds the memory of long scans
// Largest block size accepted from the header, in 512-byte pages, i.e. 32768 bytes.
constexpr std::uint32_t kMaxBlockPages = 64;

} // namespace

// Little-endian, matching readU32.
void writeU32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = std::uint8_t(v >> (8 * i));
}
void writeU16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
}

MdxFile::MdxFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}

MdxFile::MdxFile(std::string path, MdxIndex::Access access) : path_(std::move(path)), access_(access)
{
    openAndRead();
}

void MdxFile::reopen()
{
    Environment::current().closeFile(fd_);
    fd_ = -1;
    cache_.clear();
    // Counting the reopen as a change tells users of ownChanges() that what they read before may
    // no longer match.
    ++ownChanges_;
    openAndRead();
}

void MdxFile::openAndRead()
{
    fd_ = Environment::current().openFile(
        path_, access_ == MdxIndex::Access::ReadWrite ? Environment::Access::ReadWrite : Environment::Access::ReadOnly);
    if (fd_ < 0)
        fail("cannot open the index: " + systemReason());
    try {
        if (Environment::current().status(fd_, opened_) != 0)
            fail("cannot read the index's status: " + systemReason());
        lastSeen_ = opened_;
        readHeader();
    } catch (...) {
        // fd_ is closed and reset here so the destructor does not close it again, and the caller
        // still gets the original exception.
        Environment::current().closeFile(fd_);
        fd_ = -1;
        throw;
    }
}

std::unique_ptr<MdxFile> MdxFile::createNew(std::string path, Block header, unsigned mode)
{
    const int fd = Environment::current().createTemporary(path, mode);
    if (fd < 0)
        throw DbaseError(path, "cannot create the index: " + systemReason());
    std::unique_ptr<MdxFile> file(new MdxFile(std::move(path), fd));
    file->header_ = std::move(header);
    // Block size comes from the supplied header; the page count at byte 32 is set to 4, the
    // header's own pages, so the first reserved block follows it.
    file->blockBytes_ = readU16(&file->header_[22]);
    writeU32(&file->header_[32], kHeaderBytes / kPageBytes);
    // The creation date occupies bytes 1-3.
    file->stampDate(1);
    file->writeAt(0, file->header_.data(), kHeaderBytes);
    file->fileSize_ = kHeaderBytes;
    // Left set so the next writeHeader rewrites the header with the final page count.
    file->headerChanged_ = true;
    return file;
}

MdxFile::~MdxFile()
{
    if (fd_ >= 0)
        Environment::current().closeFile(fd_);
}

void MdxFile::fail(const std::string& reason) const
{
    throw DbaseError(path_, reason);
}

bool MdxFile::replacedAtPath()
{
    // A name that no longer resolves counts as replaced, as does one that leads to another file.
    return Environment::current().status(path_, lastSeen_) != 0 || !lastSeen_.sameFileAs(opened_);
}

void MdxFile::refreshSize()
{
    fileSize_ = fileSize(fd_, path_);
}

void MdxFile::readHeader()
{
    refreshSize();
    if (fileSize_ < kHeaderBytes)
        fail("not an index: the file is shorter than its header");
    header_.assign(kHeaderBytes, 0);
    readFully(fd_, header_.data(), kHeaderBytes, 0, path_, "the index header");
    // Bytes 20-21 give the block size in pages and 22-23 in bytes; they must agree, e.g. 2 pages
    // with 1024 bytes.
    const std::uint32_t pages = readU16(&header_[20]);
    blockBytes_ = readU16(&header_[22]);
    if (header_[0] != 2)
        fail("not a dBase IV production index (version byte " + std::to_string(header_[0]) + ")");
    if (pages < 2 || pages > kMaxBlockPages || blockBytes_ != pages * kPageBytes)
        fail("bad block size in the index header (" + std::to_string(blockBytes_) + " bytes)");
    if (header_[26] != kTagEntryBytes)
        fail("unknown tag table layout in the index header");
    if (tagCount() > kMaxTags)
        fail("the index header names " + std::to_string(tagCount()) + " tags (at most 47)");
}

std::uint32_t MdxFile::tagHeaderPage(std::uint32_t tag) const
{
    // Each tag entry is 32 bytes, counted from offset 544, and begins with the page; tag 2 is at
    // 608.
    return readU32(&header_[kTagTableOffset + kTagEntryBytes * tag]);
}

void MdxFile::setTagHeaderPage(std::uint32_t tag, std::uint32_t page)
{
    writeU32(&header_[kTagTableOffset + kTagEntryBytes * tag], page);
    // Only these 4 bytes are written, at once, without marking the header changed.
    writeAt(kTagTableOffset + kTagEntryBytes * tag, &header_[kTagTableOffset + kTagEntryBytes * tag], 4);
}

const Block& MdxFile::readBlock(std::uint32_t page)
{
    if (const auto it = cache_.find(page); it != cache_.end())
        return it->second;
    Block block;
    readBlockNow(page, block);
    // A full cache is emptied before the insertion, which also invalidates references handed out
    // earlier.
    if (cache_.size() >= kCachedBlocks)
        cache_.clear();
    return cache_.emplace(page, std::move(block)).first->second;
}

void MdxFile::readBlockNow(std::uint32_t page, Block& block)
{
    const std::uint64_t offset = std::uint64_t(page) * kPageBytes;
    // An out-of-range page first re-measures the file, which may have grown since; it is an error
    // only if it still does not fit. With 1024-byte blocks, page 10 starts at 5120 and needs a
    // file of at least 6144 bytes.
    if (page < kHeaderBytes / kPageBytes || offset + blockBytes_ > fileSize_)
        refreshSize();
    if (page < kHeaderBytes / kPageBytes || offset + blockBytes_ > fileSize_)
        fail("block at page " + std::to_string(page) + " lies outside the index (" + std::to_string(fileSize_)
             + " bytes)");
    block.resize(blockBytes_);
    readFully(fd_, block.data(), blockBytes_, offset, path_, "page " + std::to_string(page));
}

std::uint8_t MdxFile::readByteNow(std::uint64_t offset) const
{
    std::uint8_t byte = 0;
    readFully(fd_, &byte, 1, offset, path_, "the index");
    return byte;
}

void MdxFile::writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size)
{
    ++ownChanges_;
    writeFully(fd_, data, size, offset, path_, "the index");
    fileSize_ = std::max<std::uint64_t>(fileSize_, offset + size);
}

void MdxFile::writeBlock(std::uint32_t page, const Block& block)
{
    writeAt(std::uint64_t(page) * kPageBytes, block.data(), block.size());
    if (cache_.size() >= kCachedBlocks)
        cache_.clear();
    // The cache is written through so later readBlock calls see the new bytes.
    cache_[page] = block;
}

std::uint32_t MdxFile::reserveBlocks(std::uint32_t count)
{
    // A crash may have left blocks past the page count: never write over them.
    refreshSize();
    const std::uint64_t endPage = (fileSize_ + kPageBytes - 1) / kPageBytes;
    // E.g. a 6000-byte file ends at page 12; with a count of 10 in the header, blocks start at 12,
    // and three 2-page blocks raise the count to 18.
    const std::uint64_t page = std::max<std::uint64_t>(readU32(&header_[32]), endPage);
    const std::uint64_t end = page + std::uint64_t(count) * (blockBytes_ / kPageBytes);
    if (end > UINT32_MAX)
        fail("the index is full");
    // Only the in-memory header changes here; writeHeader puts it on disk.
    writeU32(&header_[32], std::uint32_t(end));
    headerChanged_ = true;
    return std::uint32_t(page);
}

std::uint32_t MdxFile::appendBlock(const Block& block)
{
    const std::uint32_t page = reserveBlocks(1);
    writeBlock(page, block);
    return page;
}

void MdxFile::writeNewBlocks(std::uint32_t page, std::span<const std::uint8_t> blocks)
{
    // Reserved pages lay past the end of the file, so none of them is in the cache.
    writeAt(std::uint64_t(page) * kPageBytes, blocks.data(), blocks.size());
}

void MdxFile::stampDate(std::size_t offset)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // One byte each: years since 1900, month 1-12, day of month.
    const std::uint8_t date[3] = {std::uint8_t(local.tm_year), std::uint8_t(local.tm_mon + 1),
                                  std::uint8_t(local.tm_mday)};
    if (std::memcmp(&header_[offset], date, 3) != 0) {
        std::memcpy(&header_[offset], date, 3);
        headerChanged_ = true;
    }
}

void MdxFile::writeHeader()
{
    stampDate(44);
    if (!headerChanged_)
        return;
    // Only the first 48 bytes, which hold the page count and the date at 44, are rewritten here.
    writeAt(0, header_.data(), 48);
    headerChanged_ = false;
}

void MdxFile::sync()
{
    if (Environment::current().sync(fd_) != 0)
        fail("cannot flush the index to disk: " + systemReason());
}

void MdxFile::dropCache()
{
    cache_.clear();
    // Re-reading the header from disk also re-measures the file size.
    readHeader();
}

} // namespace dbase
