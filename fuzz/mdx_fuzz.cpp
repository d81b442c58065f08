// libFuzzer target: production index files from arbitrary bytes.
#include "MdxFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return mdxfuzz::run(data, size);
}
