// libFuzzer target: ZOVAR's answer to a person query from arbitrary bytes.
#include "ZovarFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return zovarfuzz::run(data, size);
}
