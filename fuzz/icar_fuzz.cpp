// libFuzzer target: the identity-document reader's result file from arbitrary bytes.
#include "IcarFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return icarfuzz::run(data, size);
}
