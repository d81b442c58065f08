#pragma once
// The system's environment with chosen failures: the n-th write (counted from installation) and
// optionally every later one, or the creation of files whose name contains a given text.
#include "dbase/Environment.h"

#include <cerrno>
#include <string>

namespace dbasetest {

class FaultyEnvironment : public dbase::Environment {
public:
    int writes = 0;               // writes seen so far
    int failWrite = 0;            // 1-based write to fail, 0 = none
    bool failLaterWrites = false; // a full disk: every write after that fails too
    int failError = ENOSPC;
    std::string failCreating; // fail creating files whose name contains this

    ssize_t writeAt(int fd, const void* buffer, std::size_t size, std::uint64_t offset) override
    {
        ++writes;
        if (failWrite > 0 && (writes == failWrite || (failLaterWrites && writes > failWrite))) {
            errno = failError;
            return -1;
        }
        return Environment::writeAt(fd, buffer, size, offset);
    }
    int createTemporary(std::string& pattern, unsigned mode) override
    {
        if (!failCreating.empty() && pattern.find(failCreating) != std::string::npos) {
            errno = EACCES;
            return -1;
        }
        return Environment::createTemporary(pattern, mode);
    }
};

} // namespace dbasetest
