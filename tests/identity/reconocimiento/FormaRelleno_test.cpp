// The filler's chevron told from an X by its shape, sharp and blurred.
#include "identity/reconocimiento/FormaRelleno.h"

#include "tools/documentos-prueba/DocumentosPrueba.h"

#include <QFont>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The glyph drawn in the zone's type at `alto` pixels, blurred `pasadas` times, cut to its ink.
QImage Glifo(QChar c, int alto, int pasadas)
{
    QImage lienzo(alto * 2, alto * 2, QImage::Format_Grayscale8);
    lienzo.fill(235);
    {
        QPainter pintor(&lienzo);
        QFont fuente(QStringLiteral("OCR B"));
        fuente.setPixelSize(alto);
        pintor.setFont(fuente);
        pintor.setPen(QColor(40, 40, 40));
        pintor.drawText(lienzo.rect(), Qt::AlignCenter, QString(c));
    }
    for (int n = 0; n < pasadas; ++n)
        lienzo = lienzo.scaled(lienzo.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .scaled(lienzo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QRect tinta;
    for (int y = 0; y < lienzo.height(); ++y)
        for (int x = 0; x < lienzo.width(); ++x)
            if (lienzo.pixelColor(x, y).value() < 140)
                tinta |= QRect(x, y, 1, 1);
    return lienzo.copy(tinta);
}

TEST(FormaRelleno, ElChevronNoEsUnaX)
{
    ASSERT_TRUE(documentosprueba::CargaFuenteZona());
    for (const int alto : {20, 28}) {
        for (const int pasadas : {0, 1}) {
            EXPECT_TRUE(EsChevron(Glifo(u'<', alto, pasadas))) << alto << ' ' << pasadas;
            EXPECT_FALSE(EsChevron(Glifo(u'X', alto, pasadas))) << alto << ' ' << pasadas;
            EXPECT_FALSE(EsChevron(Glifo(u'K', alto, pasadas))) << alto << ' ' << pasadas;
        }
    }
    EXPECT_FALSE(EsChevron(QImage()));
}

} // namespace
