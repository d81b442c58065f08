#pragma once
// A SANE configuration of the tests' own: only the "test" backend, with the test.conf lines the test
// chooses. SANE takes SANE_CONFIG_DIR once per process, so all the tests of a program share one
// folder; the backend reads test.conf at each acquisition, so each test writes its own lines.
#include "TestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dlfcn.h>

class SanePrueba {
public:
    // 80 × 128 mm at 127 ppp is 400 × 640 pixels: whole JPEG blocks, so lossless turns keep every pixel.
    static constexpr const char* kColor = "mode Color\ndepth 8\ntest-picture \"Color pattern\"\n"
                                          "br_x 80.0\nbr_y 128.0\n";

    explicit SanePrueba(const QByteArray& lineas = kColor) { configura(lineas); }

    void configura(const QByteArray& lineas)
    {
        testsupport::writeText(carpeta() + "/test.conf", "number_of_devices 2\n" + lineas);
    }

    static const QString& carpeta()
    {
        static const QString ruta = creaCarpeta();
        return ruta;
    }

private:
    // The test backend leaks its read buffer when a sheet is cancelled half-way, and SANE unloads it
    // before the leak check runs, leaving a report no suppression can name. Kept loaded, its frames
    // have a module name that scripts/lsan.supp names.
    static void MantieneCargadoElBackend()
    {
        for (const char* nombre : {"/usr/lib/x86_64-linux-gnu/sane/libsane-test.so.1", "libsane-test.so.1"}) {
            if (dlopen(nombre, RTLD_LAZY | RTLD_NODELETE))
                return;
        }
    }

    static QString creaCarpeta()
    {
        static QTemporaryDir carpeta;
        EXPECT_TRUE(carpeta.isValid());
        testsupport::writeText(carpeta.filePath("dll.conf"), "test\n");
        qputenv("SANE_CONFIG_DIR", QFile::encodeName(carpeta.path()));
        MantieneCargadoElBackend();
        return carpeta.path();
    }
};
