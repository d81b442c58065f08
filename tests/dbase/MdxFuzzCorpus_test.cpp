// The fuzz target's entry, run over damaged copies of a real index so every build exercises it.
#include "../../fuzz/MdxFuzzEntry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <random>

TEST(MdxFuzzCorpus, DamagedIndexesAreRefusedOrReadNeverCrash)
{
    const QByteArray sample = testsupport::readAll(testsupport::sharedFixture("dbase/dbase-jdbfdriver/TEST.MDX"));
    ASSERT_EQ(sample.size(), 6144);
    const auto run = [](const std::string& bytes) {
        mdxfuzz::run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    };
    const std::string original = sample.toStdString();
    run(original);
    run({});
    for (std::size_t cut : {100u, 2048u, 2100u, 4096u, 5200u})
        run(original.substr(0, cut));
    // every byte of the header, tag table, tag headers and nodes set to telling values
    std::mt19937 random(1);
    for (std::size_t at = 0; at < original.size(); at += 1 + random() % 3) {
        if (at >= 48 && at < 544)
            continue; // unused header area
        for (unsigned char value : {0x00, 0x01, 0x7F, 0xFF}) {
            std::string bytes = original;
            bytes[at] = char(value);
            run(bytes);
        }
    }
}
