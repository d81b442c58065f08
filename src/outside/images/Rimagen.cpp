/*
 * Image routines built on Qt image I/O, QPdfDocument and the jpegturbo wrapper. Errors go through
 * fail, which prefixes the native path and always returns false, so callers can write `return
 * fail(...)`. PDF conversion opens the document once, renders each page at the requested
 * resolution, lays it on white with FormateaImagen and saves it with GuardaImagenEn; it deletes
 * the files already written if any page fails. JPEG rotation reads the whole file, rotates it
 * losslessly and replaces the file through QSaveFile.
 */
#include "outside/images/Rimagen.h"

#include "outside/images/JpegTurbo.h"
#include "outside/images/VisorImagen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QSaveFile>
#include <QTransform>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// Good enough for identity documents to stay legible after several saves.
constexpr int kJpegQuality = 90;
// Beyond this one A4 page alone needs more than half a gigabyte of memory.
constexpr int kMaxResolution = 1200;

bool fail(QString* error, const QString& fichero, const QString& reason)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(fichero), reason);
    return false;
}

QImage failImage(QString* error, const QString& fichero, const QString& reason)
{
    fail(error, fichero, reason);
    return {};
}

bool readWhole(const QString& fichero, QByteArray& data, QString* error)
{
    QFile file(fichero);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, fichero, QStringLiteral("no se puede leer (%1)").arg(file.errorString()));
    data = file.readAll();
    return true;
}

bool isPdf(const QString& fichero)
{
    return QFileInfo(fichero).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

std::optional<jpegturbo::Turn> turnOf(int grados)
{
    // Brings any angle into 0..359 before matching. For example, -90 gives 270 (Right), 450 gives
    // 90 (Left), and 0 or 360 give nullopt.
    switch (((grados % 360) + 360) % 360) {
    case 90:
        return jpegturbo::Turn::Left;
    case 180:
        return jpegturbo::Turn::Half;
    case 270:
        return jpegturbo::Turn::Right;
    default:
        return std::nullopt;
    }
}

bool isRightAngle(int grados)
{
    // C++ remainder keeps the sign, so -90 % 90 is 0 and negative right angles pass; 45 fails.
    return grados % 90 == 0;
}

// Any format Qt reads, from bytes already in memory.
QImage readWithQt(const QByteArray& data, const QString& fichero, QString* error)
{
    // Reading from memory lets QImageReader detect the format from the content rather than from
    // the file extension.
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull())
        return failImage(error, fichero, QStringLiteral("no es una imagen legible (%1)").arg(reader.errorString()));
    return image;
}

bool validBox(const QSize& box, const QString& fichero, QString* error)
{
    if (box.width() < 1 || box.height() < 1)
        return fail(error, fichero, QStringLiteral("tamaño de destino no válido"));
    return true;
}

ImagenAcotada loadScaled(const QString& fichero, const QSize& box, bool enlarge)
{
    ImagenAcotada result;
    // Only a box of at least 1x1 reaches LeeImagenAcotada. Otherwise the result holds only the
    // reason.
    if (validBox(box, fichero, &result.motivo))
        result = LeeImagenAcotada(fichero, box, enlarge);
    return result;
}

QString pdfReason(QPdfDocument::Error code)
{
    switch (code) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("el fichero no existe");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("no es un PDF válido o está dañado");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("el PDF está protegido con contraseña");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("el PDF usa un cifrado no admitido");
    default:
        return QStringLiteral("no se puede abrir el PDF");
    }
}

bool openPdf(QPdfDocument& document, const QString& pdf, QString* error)
{
    const QPdfDocument::Error code = document.load(pdf);
    if (code != QPdfDocument::Error::None)
        return fail(error, pdf, pdfReason(code));
    // Refusing an empty document guarantees that page 0 exists for the thumbnail and that the
    // conversion writes at least one file.
    if (document.pageCount() < 1)
        return fail(error, pdf, QStringLiteral("el PDF no tiene páginas"));
    return true;
}

// The JPEG and the recognisers need the page on white paper, whatever background it is drawn on.
QImage renderPage(QPdfDocument& document, int page, const QSize& size, const QString& pdf, QString* error)
{
    const QImage image = document.render(page, size);
    if (image.isNull())
        return failImage(error, pdf, QStringLiteral("no se puede dibujar la página %1").arg(page + 1));
    return FormateaImagen(image);
}

QSize pagePixels(const QPdfDocument& document, int page, int ppp)
{
    // Page sizes are in points, 1/72 inch. An A4 page of 595x842 pt at 300 ppp gives
    // 2479.2x3508.3, which rounds to 2479x3508. The 1x1 floor keeps a degenerate page renderable.
    return (document.pagePointSize(page) * ppp / 72.0).toSize().expandedTo(QSize(1, 1));
}

// A page has no size in pixels of its own: it is drawn straight at the size that fills the box.
QImage pdfThumbnail(const QString& pdf, const QSize& box, QString* error)
{
    QPdfDocument document;
    if (!validBox(box, pdf, error) || !openPdf(document, pdf, error))
        return {};
    // At 72 ppp a page's pixels equal its points, and that size is what TamanoAjustado receives
    // together with the box.
    return renderPage(document, 0, TamanoAjustado(pagePixels(document, 0, 72), box, true), pdf, error);
}

// "<base>_<page>.jpg", or "<base>_<page>_2.jpg" and so on when that name is taken.
QString freePageName(const QDir& folder, const QString& base, int page)
{
    const QString stem = QStringLiteral("%1_%2").arg(base).arg(page);
    QString name = folder.filePath(stem + QStringLiteral(".jpg"));
    // Example: if report_1.jpg exists, report_1_2.jpg is tried, then report_1_3.jpg, until a free
    // name is found.
    for (int copy = 2; QFileInfo::exists(name); ++copy)
        name = folder.filePath(QStringLiteral("%1_%2.jpg").arg(stem).arg(copy));
    return name;
}

void removeFiles(const QStringList& files)
{
    // Removal failures are ignored, since this is cleanup after an error that is already being
    // reported.
    for (const QString& file : files)
        QFile::remove(file);
}

bool prepareFolder(const QString& carpeta, const QString& pdf, QDir& folder, QString* error)
{
    // mkpath(".") also succeeds when the folder already exists and creates any missing parents.
    folder = QDir(carpeta.isEmpty() ? QFileInfo(pdf).absolutePath() : carpeta);
    if (!folder.mkpath(QStringLiteral(".")))
        return fail(error, folder.path(), QStringLiteral("no se puede crear la carpeta"));
    return true;
}

} // namespace

bool GuardaImagenEn(const QImage& imagen, const QString& fichero, QString* error)
{
    if (imagen.isNull())
        return fail(error, fichero, QStringLiteral("no hay imagen que guardar"));
    // The suffix is lowercased, so "PHOTO.JPG" is written as "jpg". A file with no suffix gives an
    // empty format and is refused.
    const QByteArray format = QFileInfo(fichero).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format))
        return fail(error, fichero, QStringLiteral("formato de imagen no admitido"));
    QSaveFile file(fichero);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, fichero, QStringLiteral("no se puede escribir (%1)").arg(file.errorString()));
    QImageWriter writer(&file, format);
    if (format == "jpg" || format == "jpeg")
        writer.setQuality(kJpegQuality);
    if (!writer.write(imagen)) {
        // Discards the temporary file so that the existing file stays as it was.
        file.cancelWriting();
        return fail(error, fichero, QStringLiteral("no se puede escribir (%1)").arg(writer.errorString()));
    }
    if (!file.commit())
        return fail(error, fichero, QStringLiteral("no se puede escribir (%1)").arg(file.errorString()));
    return true;
}

QImage CargaJPGProporcionado(const QString& fichero, const QSize& caja, QString* error)
{
    ImagenAcotada result = loadScaled(fichero, caja, true);
    if (error)
        *error = result.motivo;
    return result.imagen;
}

ImagenAcotada CargaMiniatura(const QString& fichero, const QSize& maximo)
{
    if (!isPdf(fichero))
        return loadScaled(fichero, maximo, false);
    ImagenAcotada result;
    result.imagen = pdfThumbnail(fichero, maximo, &result.motivo);
    return result;
}

QImage FormateaImagen(const QImage& imagen)
{
    if (!imagen.hasAlphaChannel())
        return imagen.convertToFormat(QImage::Format_RGB888);
    // Painting onto an opaque white RGB32 canvas blends the transparent parts over white. The dots
    // per meter are copied so the resolution survives the change of format.
    QImage paper(imagen.size(), QImage::Format_RGB32);
    paper.setDotsPerMeterX(imagen.dotsPerMeterX());
    paper.setDotsPerMeterY(imagen.dotsPerMeterY());
    paper.fill(Qt::white);
    QPainter painter(&paper);
    painter.drawImage(0, 0, imagen);
    painter.end();
    return paper.convertToFormat(QImage::Format_RGB888);
}

QImage Canales(const QImage& imagen, int nivel)
{
    // Example: nivel 200 gives shift 72, so a channel of 250 becomes 322, clamped to 255. nivel 0
    // gives shift -128, and 128 gives shift 0, which leaves the picture unchanged.
    const int shift = std::clamp(nivel, 0, 255) - 128;
    std::array<uchar, 256> table{};
    for (int value = 0; value < 256; ++value)
        table[static_cast<size_t>(value)] = static_cast<uchar>(std::clamp(value + shift, 0, 255));

    QImage result = FormateaImagen(imagen);
    // Only width*3 bytes per row are changed, because RGB888 rows may carry padding up to
    // bytesPerLine.
    const qsizetype channels = static_cast<qsizetype>(result.width()) * 3;
    for (int y = 0; y < result.height(); ++y) {
        uchar* line = result.scanLine(y);
        std::transform(line, line + channels, line, [&table](uchar value) { return table[value]; });
    }
    return result;
}

QImage RotateScanline90(const QImage& imagen, int grados)
{
    if (!isRightAngle(grados))
        return {};
    // QTransform turns clockwise on screen; right angles are copied pixel for pixel.
    return imagen.transformed(QTransform().rotate(-(grados % 360)));
}

bool GiraImagenJPG(const QString& fichero, int grados, QString* error)
{
    // The angle is checked before any file access, so a bad angle never reads the file.
    if (!isRightAngle(grados))
        return fail(error, fichero, QStringLiteral("ángulo de giro no válido (%1)").arg(grados));
    QByteArray data;
    if (!readWhole(fichero, data, error))
        return false;
    if (!jpegturbo::looksLikeJpeg(data))
        return fail(error, fichero, QStringLiteral("no es un fichero JPEG"));
    const std::optional<jpegturbo::Turn> turn = turnOf(grados);
    // Multiples of 360 count as success and leave the file untouched.
    if (!turn)
        return true;
    QString reason;
    const QByteArray rotated = jpegturbo::rotate(data, *turn, &reason);
    if (rotated.isEmpty())
        return fail(error, fichero, QStringLiteral("no se puede girar (%1)").arg(reason));
    QSaveFile file(fichero);
    // A short write skips commit, so QSaveFile drops the temporary file and the original stays in
    // place.
    if (!file.open(QIODevice::WriteOnly) || file.write(rotated) != rotated.size() || !file.commit())
        return fail(error, fichero, QStringLiteral("no se puede escribir (%1)").arg(file.errorString()));
    return true;
}

QStringList ConviertePDFAJPG(const QString& pdf, const QString& carpeta, int ppp, QString* error)
{
    // Resolutions from 1 to 1200 ppp are accepted.
    if (ppp < 1 || ppp > kMaxResolution) {
        fail(error, pdf, QStringLiteral("resolución no válida (%1 ppp)").arg(ppp));
        return {};
    }
    QDir folder;
    QPdfDocument document;
    if (!prepareFolder(carpeta, pdf, folder, error) || !openPdf(document, pdf, error))
        return {};
    const QString base = QFileInfo(pdf).completeBaseName();
    QStringList pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QImage image = renderPage(document, page, pagePixels(document, page, ppp), pdf, error);
        // Page numbers in names start at 1. The name is chosen just before saving, so the files of
        // earlier pages are already counted as taken.
        const QString name = freePageName(folder, base, page + 1);
        // renderPage or GuardaImagenEn has already filled `error`. Only the pages of this call are
        // removed.
        if (image.isNull() || !GuardaImagenEn(image, name, error)) {
            removeFiles(pages);
            return {};
        }
        pages << name;
    }
    return pages;
}

QStringList ConvierteAJPG(const QStringList& lista, const QString& carpeta, QString* error, int ppp)
{
    QStringList result;
    QStringList written;
    for (const QString& fichero : lista) {
        // Non-PDF entries keep their place in the list, and PDF pages are inserted where the PDF
        // was.
        if (!isPdf(fichero)) {
            result << fichero;
            continue;
        }
        // A failing call already removes its own pages, and `written` holds those of the earlier
        // PDFs in the list.
        const QStringList pages = ConviertePDFAJPG(fichero, carpeta, ppp, error);
        if (pages.isEmpty()) {
            removeFiles(written);
            return {};
        }
        result << pages;
        written << pages;
    }
    return result;
}

bool VerImagen(const QString& fichero, QWidget* owner, QString* error)
{
    QByteArray data;
    if (!readWhole(fichero, data, error))
        return false;
    const QImage image = readWithQt(data, fichero, error);
    if (image.isNull())
        return false;
    VisorImagen viewer(image, QFileInfo(fichero).fileName(), owner);
    // Blocks until the viewer is closed. The result is true however it is closed.
    viewer.exec();
    return true;
}
