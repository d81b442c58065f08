// The fuzz target's entry over its corpus, so every build reads damaged result files the way
// fuzzing starts from them.
#include "../../fuzz/IcarFuzzEntry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(IcarFuzzCorpus, DamagedResultFilesAreReadOrLeftNeverCrash)
{
    for (const QByteArray& entrada : testsupport::fuzzInputs("icar"))
        icarfuzz::run(reinterpret_cast<const std::uint8_t*>(entrada.constData()), std::size_t(entrada.size()));
}
