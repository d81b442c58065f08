#include "intake/ImagenSane.h"

#include <gtest/gtest.h>

namespace {

TramaSane Trama(ClaseTrama formato, int profundidad, int pixeles, int bytesPorLinea, QByteArray datos,
                bool ultima = true)
{
    TramaSane trama;
    trama.parametros.clase = formato;
    trama.parametros.profundidad = profundidad;
    trama.parametros.pixelesPorLinea = pixeles;
    trama.parametros.bytesPorLinea = bytesPorLinea;
    trama.parametros.lineas = -1;
    trama.parametros.ultima = ultima;
    trama.datos = std::move(datos);
    return trama;
}

QByteArray Muestras16(std::initializer_list<quint16> valores)
{
    QByteArray datos;
    for (quint16 v : valores)
        datos.append(reinterpret_cast<const char*>(&v), sizeof v);
    return datos;
}

TEST(ImagenSane, GreyFramesOfEveryDepth)
{
    struct Caso {
        const char* nombre;
        TramaSane trama;
        QList<int> grises; // first line, left to right
    };
    const Caso casos[] = {
        // A set bit is black in a one-bit grey frame; padding bits after the last pixel are ignored.
        {"1 bit", Trama(ClaseTrama::Gris, 1, 3, 1, QByteArray("\xA0", 1)), {0, 255, 0}},
        {"8 bits", Trama(ClaseTrama::Gris, 8, 3, 3, QByteArray("\x00\x80\xFF", 3)), {0, 128, 255}},
        {"16 bits", Trama(ClaseTrama::Gris, 16, 2, 4, Muestras16({0x1234, 0xFF00})), {0x12, 0xFF}},
        {"padded line", Trama(ClaseTrama::Gris, 8, 2, 4, QByteArray("\x10\x20\x99\x99", 4)), {0x10, 0x20}},
    };
    for (const Caso& c : casos) {
        const QImage imagen = ImagenDeTramas({c.trama});
        ASSERT_EQ(imagen.size(), QSize(int(c.grises.size()), 1)) << c.nombre;
        for (int x = 0; x < imagen.width(); ++x)
            EXPECT_EQ(qGray(imagen.pixel(x, 0)), c.grises[x]) << c.nombre << " x=" << x;
    }
}

TEST(ImagenSane, ColourInOneFrameOrThreePasses)
{
    const QImage unaTrama =
        ImagenDeTramas({Trama(ClaseTrama::RGB, 8, 2, 6, QByteArray("\x10\x20\x30\x40\x50\x60", 6))});
    ASSERT_EQ(unaTrama.size(), QSize(2, 1));
    EXPECT_EQ(unaTrama.pixel(1, 0), qRgb(0x40, 0x50, 0x60));

    const QImage dieciseis = ImagenDeTramas({Trama(ClaseTrama::RGB, 16, 1, 6, Muestras16({0xAA00, 0xBB00, 0xCC00}))});
    EXPECT_EQ(dieciseis.pixel(0, 0), qRgb(0xAA, 0xBB, 0xCC));

    // Three passes may come in any order.
    const QImage tresPasadas =
        ImagenDeTramas({Trama(ClaseTrama::Azul, 8, 1, 1, "\x03", false),
                        Trama(ClaseTrama::Rojo, 8, 1, 1, "\x01", false), Trama(ClaseTrama::Verde, 8, 1, 1, "\x02")});
    EXPECT_EQ(tresPasadas.pixel(0, 0), qRgb(1, 2, 3));
}

TEST(ImagenSane, LinesComeFromTheBytesReceived)
{
    // Two whole lines and half of a third, from a device that did not know the height.
    const QImage imagen = ImagenDeTramas({Trama(ClaseTrama::Gris, 8, 2, 2, QByteArray("\x01\x02\x03\x04\x05", 5))});
    EXPECT_EQ(imagen.size(), QSize(2, 2));
}

TEST(ImagenSane, FramesThatMakeNoPictureGiveANullImage)
{
    const TramaSane casos[] = {
        Trama(ClaseTrama::Gris, 8, 4, 2, QByteArray(8, '\0')), // lines shorter than their pixels
        Trama(ClaseTrama::RGB, 8, 2, 6, QByteArray(5, '\0')),  // not one whole line
        Trama(ClaseTrama::Gris, 4, 2, 1, QByteArray(1, '\0')), // a depth SANE does not define
        Trama(ClaseTrama::Rojo, 8, 1, 1, QByteArray(1, '\0')), // one pass of three
    };
    for (const TramaSane& trama : casos)
        EXPECT_TRUE(ImagenDeTramas({trama}).isNull());
    EXPECT_TRUE(ImagenDeTramas({}).isNull());
}

} // namespace
