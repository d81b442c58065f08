#pragma once
// Opens an index made of arbitrary bytes and works every tag: scans both ways, seeks, a
// structure check and a change. Any outcome but a DbaseError or a clean pass is a bug.
#include "dbase/DbaseError.h"
#include "dbase/MdxIndex.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace mdxfuzz {

// The columns of the sample table the seeds come from: TEST1 C(50), TEST2 N(10).
inline std::vector<dbase::Field> sampleFields()
{
    return {{"TEST1", 'C', 50, 0, 1}, {"TEST2", 'N', 10, 0, 51}};
}

inline void workEveryTag(dbase::MdxIndex& index)
{
    const std::string record = " " + std::string(50, 'x') + "        42";
    for (std::size_t t = 0; t < index.tags().size(); ++t) {
        auto cursor = index.cursor(t);
        for (bool more = cursor.first(); more; more = cursor.next()) {}
        for (bool more = cursor.last(); more; more = cursor.previous()) {}
        index.seek(t, index.searchKey(t, "4"), dbase::SeekMode::Soft);
    }
    const dbase::RecordSource none = [](const dbase::RecordVisitor&) {};
    index.check(none);
    index.insertRecord(7, record);
    index.removeRecord(7, record, none);
}

inline int run(const std::uint8_t* data, std::size_t size)
{
    char path[] = "/tmp/mdx-fuzz-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0)
        return 0;
    const bool written = ::write(fd, data, size) == ssize_t(size);
    ::close(fd);
    try {
        if (written) {
            auto index = dbase::MdxIndex::open(path, sampleFields());
            workEveryTag(index);
        }
    } catch (const dbase::DbaseError&) {
        // a clear refusal is the expected answer to a broken file
    }
    std::remove(path);
    return 0;
}

} // namespace mdxfuzz
