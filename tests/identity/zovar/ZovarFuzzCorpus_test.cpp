// The fuzz target's entry over its corpus, so every build reads damaged answers the way fuzzing
// starts from them.
#include "../../../fuzz/ZovarFuzzEntry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(ZovarFuzzCorpus, DamagedAnswersAreReadNeverCrash)
{
    for (const QByteArray& entrada : testsupport::fuzzInputs("zovar"))
        zovarfuzz::run(reinterpret_cast<const std::uint8_t*>(entrada.constData()), std::size_t(entrada.size()));
}
