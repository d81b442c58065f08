// libFuzzer target: tray pictures from arbitrary bytes.
#include "ImagenFuzzEntry.h"

#include <QCoreApplication>

// Qt finds its image format plugins through the application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication aplicacion(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    return imagenfuzz::run(data, size);
}
