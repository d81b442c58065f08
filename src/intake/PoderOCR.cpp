/*
 * Recognises running text: AnalizaPoder starts one Tesseract session for Spanish and feeds it each
 * image in list order as 8-bit greyscale. It joins the page texts and writes them atomically to a
 * new "POD" text file, whose path it returns.
 */
#include "intake/PoderOCR.h"

#include "outside/files/Rficheros.h"
#include "outside/privados/FicherosPrivados.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>
#include <memory>
#include <tesseract/baseapi.h>

namespace {

const char* const kIdioma = "spa";
// Scans come at this resolution; telling it spares Tesseract a guess on every page.
constexpr int kResolucionEscaneo = 300;

QString ReconoceImagen(tesseract::TessBaseAPI& ocr, const QString& fichero)
{
    QImage imagen;
    if (!imagen.load(fichero))
        return {};
    imagen.convertTo(QImage::Format_Grayscale8);
    // One byte per pixel after the greyscale conversion; bytesPerLine gives the padded row width.
    ocr.SetImage(imagen.constBits(), imagen.width(), imagen.height(), 1, int(imagen.bytesPerLine()));
    ocr.SetSourceResolution(kResolucionEscaneo);
    // unique_ptr<char[]> releases Tesseract's text buffer with delete[].
    const std::unique_ptr<char[]> texto(ocr.GetUTF8Text());
    return texto ? QString::fromUtf8(texto.get()) : QString();
}

bool EscribeTexto(const QString& fichero, const QString& texto)
{
    QSaveFile salida(fichero);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial file.
    return salida.open(QIODevice::WriteOnly) && salida.write(texto.toUtf8()) >= 0 && salida.commit();
}

} // namespace

TClassPoderOCR::TClassPoderOCR(QStringList imagenes, QString carpeta)
        : imagenes_(std::move(imagenes)), carpeta_(std::move(carpeta))
{
}

QString TClassPoderOCR::AnalizaPoder() const
{
    tesseract::TessBaseAPI ocr;
    // A failed start of the language data yields no file.
    if (ocr.Init(nullptr, kIdioma) != 0)
        return {};
    QString texto;
    for (const QString& imagen : imagenes_)
        texto += ReconoceImagen(ocr, imagen);
    ocr.End();
    // Text that is only whitespace counts as nothing recognised, and no file is written.
    if (texto.trimmed().isEmpty())
        return {};
    if (!carpeta_.isEmpty())
        CreaCarpetaPrivada(carpeta_);
    const QString fichero = FicheroTemporal_(carpeta_, QStringLiteral("POD"), QStringLiteral("txt"));
    if (fichero.isEmpty())
        return {};
    if (!EscribeTexto(fichero, texto)) {
        // A file that could not be written is removed, so no empty file is left behind.
        QFile::remove(fichero);
        return {};
    }
    return fichero;
}
