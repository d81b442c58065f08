/*
 * Turns scanned page images into one PDF in the given folder, each page sized in points from its
 * image's resolution and covered by that image. The PDF goes through QSaveFile, so it takes its
 * name only when every page was written and the commit succeeded; only then are the page images
 * removed.
 */
#include "PdfLote.h"

#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"

#include <QFile>
#include <QImageReader>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace {

constexpr int kDigitosImagen = 6;

QPageSize TamanoHoja(const QImage& hoja)
{
    const double pulgadas = 1 / 0.0254;
    // Dots per metre divided by 39.37 gives dots per inch, with 300 when the image records none;
    // e.g. 2480 px at 300 dpi gives 2480/300*72 = 595.2 points.
    const double ppp = hoja.dotsPerMeterX() > 0 ? hoja.dotsPerMeterX() / pulgadas : 300;
    return QPageSize(QSizeF(hoja.width() / ppp * 72, hoja.height() / ppp * 72), QPageSize::Point);
}

bool EscribePaginas(QPdfWriter& pdf, const QStringList& paginas, QString& error)
{
    QPainter pintor;
    for (const QString& pagina : paginas) {
        QImageReader lector(pagina);
        const QImage hoja = lector.read();
        if (hoja.isNull()) {
            error = QStringLiteral("%1: %2").arg(pagina, lector.errorString());
            return false;
        }
        pdf.setPageSize(TamanoHoja(hoja));
        pdf.setPageMargins({});
        // The first page starts the painter on the writer and later pages call newPage; the size
        // and margins are set first, so each page takes its own sheet's size.
        if (pintor.isActive() ? !pdf.newPage() : !pintor.begin(&pdf)) {
            error = QStringLiteral("no se puede escribir el PDF");
            return false;
        }
        pintor.drawImage(QRect(QPoint(0, 0), pintor.viewport().size()), hoja);
    }
    return pintor.end();
}

} // namespace

QString JuntaEnPDF(const QStringList& paginas, const QString& carpeta, QString& error)
{
    const QString nombre = SiguienteNombreSinRepetir(carpeta, PREFIJO_IMAGEN, QStringLiteral("pdf"), kDigitosImagen);
    QSaveFile fichero(nombre);
    if (!fichero.open(QIODevice::WriteOnly)) {
        error = QStringLiteral("%1: %2").arg(nombre, fichero.errorString());
        return {};
    }
    {
        QPdfWriter pdf(&fichero);
        pdf.setCreator(QStringLiteral("Velmora"));
        // Returning here leaves the save file uncommitted, so QSaveFile discards it and the page
        // images stay.
        if (!EscribePaginas(pdf, paginas, error))
            return {};
    }
    if (!fichero.commit()) {
        error = QStringLiteral("%1: %2").arg(nombre, fichero.errorString());
        return {};
    }
    for (const QString& pagina : paginas)
        QFile::remove(pagina);
    return nombre;
}
