/*
 * Implements the default Environment directly on POSIX calls, each returning the raw result so
 * callers see -1 and errno. It also keeps the process-wide pointer that an Override swaps in and
 * restores. readFully, writeFully and fileSize look up Environment::current() on every call, so an
 * installed environment sees their transfers too. They retry interrupted and short transfers and
 * turn any other failure into a DbaseError carrying the file name and the system's reason.
 */
#include "dbase/Environment.h"

#include "dbase/DbaseError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dbase {
namespace {

Environment& systemEnvironment()
{
    // A function-local static, built on the first call to current() that finds no override
    // installed.
    static Environment system;
    return system;
}

// Set and restored only by Override; current() falls back to the system environment while it is
// null.
Environment* installed = nullptr;

void fillStatus(const struct stat& st, FileStatus& status)
{
    status.size = std::uint64_t(st.st_size);
    status.device = std::uint64_t(st.st_dev);
    status.inode = std::uint64_t(st.st_ino);
    // Keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    status.mode = unsigned(st.st_mode & 07777);
    // For example, 2 seconds and 5 nanoseconds give 2000000005.
    status.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A file made in a shared folder belongs to the folder's group, as the other stations' files there
// do, whatever the group of the user who made it. A user outside that group cannot give it: the file
// then keeps the user's group, as before.
void takeFolderGroup(int fd, const std::string& path)
{
    struct stat folderStatus {};
    struct stat fileStatus {};
    if (::stat(folderOf(path).c_str(), &folderStatus) == 0 && ::fstat(fd, &fileStatus) == 0
        && fileStatus.st_gid != folderStatus.st_gid) {
        // A failed fchown is ignored: the file keeps the user's group, and errno is restored to
        // its value before the attempt.
        const int saved = errno;
        if (::fchown(fd, uid_t(-1), folderStatus.st_gid) != 0)
            errno = saved;
    }
}

} // namespace

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // For example, "dir/t.dbf" gives "dir", "/t.dbf" gives "/", and "t.dbf" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

int Environment::openFile(const std::string& path, Access access)
{
    return ::open(path.c_str(), (access == Access::ReadWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
}

int Environment::createExclusive(const std::string& path, unsigned mode)
{
    // With O_CREAT, O_EXCL fails when the name already exists in any form, a symbolic link
    // included. O_CLOEXEC keeps the descriptor out of programs this process executes.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd >= 0)
        takeFolderGroup(fd, path);
    return fd;
}

int Environment::createTemporary(std::string& pattern, unsigned mode)
{
    // mkostemp rewrites the trailing XXXXXX of pattern in place, so the caller learns the real
    // name (EntrySorter removes it at once), and creates the file with mode 0600.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        takeFolderGroup(fd, pattern);
    if (fd >= 0 && ::fchmod(fd, mode_t(mode)) != 0) {
        // errno from fchmod is saved across close and unlink, so the caller's systemReason reports
        // the fchmod failure.
        const int error = errno;
        ::close(fd);
        ::unlink(pattern.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

int Environment::closeFile(int fd)
{
    return ::close(fd);
}

ssize_t Environment::readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    return ::pread(fd, buffer, size, off_t(offset));
}

ssize_t Environment::writeAt(int fd, const void* buffer, std::size_t size, std::uint64_t offset)
{
    return ::pwrite(fd, buffer, size, off_t(offset));
}

int Environment::sync(int fd)
{
    return ::fsync(fd);
}

int Environment::status(int fd, FileStatus& status)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return -1;
    fillStatus(st, status);
    return 0;
}

int Environment::status(const std::string& path, FileStatus& status)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    fillStatus(st, status);
    return 0;
}

int Environment::rename(const std::string& from, const std::string& to)
{
    return ::rename(from.c_str(), to.c_str());
}

int Environment::remove(const std::string& path)
{
    return ::unlink(path.c_str());
}

int Environment::lockRange(int fd, std::uint64_t start, std::uint64_t length, LockType type)
{
    struct flock lock {};
    // Unlock releases the range instead of taking it.
    lock.l_type = type == LockType::Shared ? F_RDLCK : type == LockType::Exclusive ? F_WRLCK : F_UNLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = off_t(start);
    // Per fcntl, a length of 0 covers everything from start to the end of the file and beyond.
    lock.l_len = off_t(length);
    lock.l_pid = 0; // required for open-file-description locks
    // F_OFD_SETLK returns at once with an error rather than waiting for a conflicting holder.
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

Environment& Environment::current()
{
    return installed ? *installed : systemEnvironment();
}

Environment::Override::Override(Environment& environment) : previous_(installed)
{
    installed = &environment;
}

Environment::Override::~Override()
{
    installed = previous_;
}

std::string systemReason()
{
    // Reads errno, so it must be called before any other call can change it.
    return std::strerror(errno);
}

void readFully(int fd, void* buffer, std::size_t size, std::uint64_t offset, const std::string& file,
               const std::string& what)
{
    Environment& env = Environment::current();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = env.readAt(fd, static_cast<char*>(buffer) + done, size - done, offset + done);
        // Interrupted transfers are retried at the same position; every other error is thrown.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw DbaseError(file, "cannot read " + what + ": " + systemReason());
        // Zero bytes before size is reached means the file is shorter than offset plus size.
        if (n == 0)
            throw DbaseError(file, "the file ends inside " + what);
        done += std::size_t(n);
    }
}

void writeFully(int fd, const void* buffer, std::size_t size, std::uint64_t offset, const std::string& file,
                const std::string& what)
{
    Environment& env = Environment::current();
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = env.writeAt(fd, static_cast<const char*>(buffer) + done, size - done, offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        // A write that moves zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0)
            throw DbaseError(file, "cannot write " + what + ": " + (n < 0 ? systemReason() : "nothing written"));
        done += std::size_t(n);
    }
}

std::uint64_t fileSize(int fd, const std::string& file)
{
    FileStatus status;
    if (Environment::current().status(fd, status) != 0)
        throw DbaseError(file, "cannot read the file size: " + systemReason());
    return status.size;
}

} // namespace dbase
