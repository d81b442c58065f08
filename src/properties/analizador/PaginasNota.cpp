/*
 * Produces the text of each page of a registry note. A lone PDF is read page by page from its text
 * layer, and a page whose layer is nearly empty is rendered at 300 dots per inch and recognised
 * with Tesseract; otherwise each file is one page image sent to Tesseract. One Reconocedor serves
 * every page of a call, and the first failure ends the reading with "file: cause" in motivo.
 */
#include "properties/analizador/PaginasNota.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QPdfDocument>
#include <QPdfSelection>

#include <tesseract/baseapi.h>

#include <memory>

namespace {

constexpr int kPuntosPorPulgada = 300;
// A page with fewer characters than this in its text layer is a scan inside a PDF.
constexpr int kMinimoCaracteresCapa = 20;

class Reconocedor {
public:
    // Init returns 0 on success; after a failed init every lee returns nullopt, which the callers
    // report as recognition unavailable.
    Reconocedor() { listo_ = ocr_.Init(nullptr, "spa") == 0; }
    ~Reconocedor() { ocr_.End(); }
    Reconocedor(const Reconocedor&) = delete;
    Reconocedor& operator=(const Reconocedor&) = delete;

    std::optional<QString> lee(QImage imagen)
    {
        if (!listo_)
            return std::nullopt;
        // Converted to 8-bit grey so SetImage gets one byte per pixel, with Qt's row stride since
        // rows may be padded.
        imagen.convertTo(QImage::Format_Grayscale8);
        ocr_.SetImage(imagen.constBits(), imagen.width(), imagen.height(), 1, int(imagen.bytesPerLine()));
        ocr_.SetSourceResolution(kPuntosPorPulgada);
        // The text buffer belongs to the caller and is freed with delete[]; a null result is an
        // empty page, not a failure.
        const std::unique_ptr<char[]> texto(ocr_.GetUTF8Text());
        return texto ? QString::fromUtf8(texto.get()) : QString();
    }

private:
    tesseract::TessBaseAPI ocr_;
    bool listo_ = false;
};

std::optional<QStringList> falla(QString* motivo, const QString& fichero, const QString& causa)
{
    if (motivo)
        *motivo = QStringLiteral("%1: %2").arg(fichero, causa);
    return std::nullopt;
}

std::optional<QStringList> paginasPdf(const QString& fichero, Reconocedor& ocr, QString* motivo)
{
    QPdfDocument pdf;
    if (pdf.load(fichero) != QPdfDocument::Error::None)
        return falla(motivo, fichero, QStringLiteral("no es un PDF que se pueda leer"));
    QStringList paginas;
    for (int i = 0; i < pdf.pageCount() && i < kMaximoPaginasNota; ++i) {
        const QString capa = pdf.getAllText(i).text();
        if (capa.simplified().size() >= kMinimoCaracteresCapa) {
            paginas.append(capa);
            continue;
        }
        const QSizeF puntos = pdf.pagePointSize(i);
        // Points are 1/72 inch: an A4 page of 595 x 842 points renders at 2479 x 3508 pixels.
        const QSize tamano = (puntos * kPuntosPorPulgada / 72.0).toSize();
        // The area is computed in 64 bits so it cannot overflow before the limit check.
        if (tamano.isEmpty() || qint64(tamano.width()) * tamano.height() > kMaximoPixelesPagina)
            return falla(motivo, fichero, QStringLiteral("la página %1 tiene un tamaño que no se lee").arg(i + 1));
        const std::optional<QString> texto = ocr.lee(pdf.render(i, tamano));
        if (!texto)
            return falla(motivo, fichero, QStringLiteral("el reconocimiento de texto no está disponible"));
        paginas.append(*texto);
    }
    return paginas;
}

std::optional<QString> paginaImagen(const QString& fichero, Reconocedor& ocr, QString* motivo)
{
    QImageReader lector(fichero);
    // The size comes from the header before decoding, so an oversized or unreadable image is
    // refused undecoded.
    const QSize tamano = lector.size();
    if (!tamano.isValid() || qint64(tamano.width()) * tamano.height() > kMaximoPixelesPagina) {
        falla(motivo, fichero, QStringLiteral("no es una imagen que se pueda leer"));
        return std::nullopt;
    }
    QImage imagen;
    if (!lector.read(&imagen)) {
        falla(motivo, fichero, lector.errorString());
        return std::nullopt;
    }
    const std::optional<QString> texto = ocr.lee(std::move(imagen));
    if (!texto)
        falla(motivo, fichero, QStringLiteral("el reconocimiento de texto no está disponible"));
    return texto;
}

} // namespace

std::optional<QStringList> TextoDePaginas(const QStringList& ficheros, QString* motivo)
{
    Reconocedor ocr;
    // Only a lone file with a pdf suffix, in any case, is read as a PDF; otherwise every file, up
    // to kMaximoPaginasNota, is one page image.
    if (ficheros.size() == 1 && QFileInfo(ficheros.first()).suffix().compare(u"pdf", Qt::CaseInsensitive) == 0)
        return paginasPdf(ficheros.first(), ocr, motivo);
    QStringList paginas;
    for (const QString& fichero : ficheros.mid(0, kMaximoPaginasNota)) {
        const std::optional<QString> texto = paginaImagen(fichero, ocr, motivo);
        if (!texto)
            return std::nullopt;
        paginas.append(*texto);
    }
    return paginas;
}
