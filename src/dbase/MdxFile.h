#pragma once
// The .MDX file itself: its header and tag table, block reads through a droppable cache,
// block writes, and new blocks appended at the end.
#include "dbase/Environment.h"
#include "dbase/MdxIndex.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace dbase {

using Block = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kPageBytes = 512;
inline constexpr std::uint32_t kHeaderBytes = 2048; // file header and tag table: pages 0-3
inline constexpr std::uint32_t kTagTableOffset = 544;
inline constexpr std::uint32_t kTagEntryBytes = 32;
inline constexpr std::uint32_t kMaxTags = 47;

inline std::uint32_t readU32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
inline std::uint16_t readU16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | p[1] << 8);
}
void writeU32(std::uint8_t* p, std::uint32_t v);
void writeU16(std::uint8_t* p, std::uint16_t v);

class MdxFile {
public:
    // Opens an existing index and checks its header.
    MdxFile(std::string path, MdxIndex::Access access);
    // Starts a new file holding `header` (kHeaderBytes) under a name of its own made from
    // `pattern` (ending in XXXXXX), created exclusively with the permission bits `mode`.
    static std::unique_ptr<MdxFile> createNew(std::string pattern, Block header, unsigned mode);
    ~MdxFile();
    // Opens the file at the path again (after it was replaced), dropping the cache.
    void reopen();
    MdxFile(const MdxFile&) = delete;
    MdxFile& operator=(const MdxFile&) = delete;

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    // Whether the name now leads to another file than the one open (a reindex replaced it). The
    // file found at the name is remembered as lastSeen().
    bool replacedAtPath();
    const FileStatus& lastSeen() const { return lastSeen_; }
    // Grows with every write through this object and every reopening.
    std::uint64_t ownChanges() const { return ownChanges_; }
    std::uint32_t blockBytes() const { return blockBytes_; }
    const Block& header() const { return header_; }
    std::uint32_t tagCount() const { return readU16(&header_[28]); }
    // Page of a tag's header block, from the tag table.
    std::uint32_t tagHeaderPage(std::uint32_t tag) const;
    void setTagHeaderPage(std::uint32_t tag, std::uint32_t page);

    // A node or tag-header block; fails when it does not lie inside the file. The reference holds
    // until the next call on this object.
    const Block& readBlock(std::uint32_t page);
    // The same as the file holds it now, past the cache, into `block` (whose memory is reused).
    void readBlockNow(std::uint32_t page, Block& block);
    void writeBlock(std::uint32_t page, const Block& block);
    // One byte as the file holds it now, past the cache.
    std::uint8_t readByteNow(std::uint64_t offset) const;
    // Forgets the cached blocks, keeping the header as read.
    void dropBlocks()
    {
        if (!cache_.empty())
            cache_.clear();
    }
    // Writes a new block after everything else in the file and answers its page.
    std::uint32_t appendBlock(const Block& block);
    // Claims `count` new blocks after everything else in the file and answers the first page;
    // fill them with writeNewBlocks().
    std::uint32_t reserveBlocks(std::uint32_t count);
    // Consecutive reserved blocks from `page` on, in one write.
    void writeNewBlocks(std::uint32_t page, std::span<const std::uint8_t> blocks);
    // Records the page count and today's date in the header, when they changed (written last).
    void writeHeader();
    void sync();
    void dropCache();

    [[noreturn]] void fail(const std::string& reason) const;

private:
    MdxFile(std::string path, int fd);
    void openAndRead();
    void readHeader();
    void refreshSize();
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t size);
    void stampDate(std::size_t offset);

    std::string path_;
    MdxIndex::Access access_ = MdxIndex::Access::ReadWrite;
    int fd_ = -1;
    Block header_;
    std::uint32_t blockBytes_ = 0;
    std::uint64_t fileSize_ = 0;
    bool headerChanged_ = false;
    std::unordered_map<std::uint32_t, Block> cache_;
    FileStatus opened_;
    FileStatus lastSeen_;
    std::uint64_t ownChanges_ = 0;
};

} // namespace dbase
