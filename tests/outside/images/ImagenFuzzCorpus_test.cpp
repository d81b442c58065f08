// The fuzz target's entry over its corpus, so every build decodes damaged and hostile pictures the
// way fuzzing starts from them.
#include "../../../fuzz/ImagenFuzzEntry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(ImagenFuzzCorpus, DamagedPicturesGiveAPictureInTheBoxOrAReason)
{
    for (const QByteArray& entrada : testsupport::fuzzInputs("imagen"))
        imagenfuzz::run(reinterpret_cast<const std::uint8_t*>(entrada.constData()), std::size_t(entrada.size()));
}
