#pragma once
// Every operating-system call of the engine goes through one Environment: files opened, created,
// read and written at an offset, flushed, renamed and removed, byte ranges locked. Another platform
// implements these few calls; a test installs one that fails a chosen write.
//
// The calls keep the POSIX convention (-1 and errno on failure), so the engine's messages carry the
// system's reason whichever implementation runs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace dbase {

struct FileStatus {
    std::uint64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    unsigned mode = 0;           // permission bits
    std::int64_t modifiedNs = 0; // time of the last change of the contents
    bool sameFileAs(const FileStatus& other) const { return device == other.device && inode == other.inode; }
};

class Environment {
public:
    enum class Access { ReadOnly, ReadWrite };
    enum class LockType { Shared, Exclusive, Unlock };

    virtual ~Environment() = default;

    virtual int openFile(const std::string& path, Access access);
    // New files take the group of their folder (shared folders: every station's files there belong
    // to it) when the user may give it, else the user's own group.
    // A new file that must not exist yet, never through a link; `mode` before the umask.
    virtual int createExclusive(const std::string& path, unsigned mode);
    // A new file with a name of its own: `pattern` ends in "XXXXXX", which is replaced (mkstemp), in
    // the folder `pattern` names. Created 0600, then given `mode`.
    virtual int createTemporary(std::string& pattern, unsigned mode);
    virtual int closeFile(int fd);
    virtual ssize_t readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset);
    virtual ssize_t writeAt(int fd, const void* buffer, std::size_t size, std::uint64_t offset);
    virtual int sync(int fd);
    virtual int status(int fd, FileStatus& status);
    virtual int status(const std::string& path, FileStatus& status);
    virtual int rename(const std::string& from, const std::string& to);
    virtual int remove(const std::string& path);
    // A byte-range lock of the open file description (not of the process), without waiting:
    // -1 with EAGAIN or EACCES when another holder has the range.
    virtual int lockRange(int fd, std::uint64_t start, std::uint64_t length, LockType type);

    // The environment in use: the system's, unless a test installed another.
    static Environment& current();

    // Puts `environment` in use until this object ends.
    class Override {
    public:
        explicit Override(Environment& environment);
        ~Override();
        Override(const Override&) = delete;
        Override& operator=(const Override&) = delete;

    private:
        Environment* previous_;
    };
};

// Whole transfers through the current environment, retried on interruptions and short counts;
// failures throw DbaseError naming `file` and what was being read or written.
void readFully(int fd, void* buffer, std::size_t size, std::uint64_t offset, const std::string& file,
               const std::string& what);
void writeFully(int fd, const void* buffer, std::size_t size, std::uint64_t offset, const std::string& file,
                const std::string& what);
std::uint64_t fileSize(int fd, const std::string& file);
// The folder a file is in ("." for a bare name).
std::string folderOf(const std::string& path);
// The system's reason for the last failed call.
std::string systemReason();

} // namespace dbase
