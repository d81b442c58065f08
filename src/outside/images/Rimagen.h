#pragma once
// Image routines shared by the windows: loading a file scaled to a control, the edits of the
// client window (brightness, rotation), saving, turning JPEG files without re-compressing them,
// PDF pages to JPEG files, thumbnails and the full-size viewer.
//
// Angles are degrees to the left (counter-clockwise): 90 is "Rotar a la izquierda", 270 is
// "Rotar a la derecha", 180 half a turn; any multiple of 90, negative ones included, is accepted.
// Failures give false, a null image or an empty list, and the reason (file name and cause) in
// `error` when one is passed.
#include "outside/images/ImagenAcotada.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

// Resolution at which PDF pages become pictures for the recognisers.
inline constexpr int kResolucionPDF = 300;

// Writes the picture whole to a temporary name and renames it, so a failure leaves the old file.
// The format follows the extension (".jpg", ".png", ".bmp", ...).
bool GuardaImagenEn(const QImage& imagen, const QString& fichero, QString* error = nullptr);

// The file's picture scaled to fit `caja` keeping its proportions (smaller pictures are enlarged),
// read within the bounds of LeeImagenAcotada.
QImage CargaJPGProporcionado(const QString& fichero, const QSize& caja, QString* error = nullptr);

// A quick picture for the pending tray: fits `maximo` keeping proportions, never enlarged; read
// within the bounds of LeeImagenAcotada, or the first page of a PDF. Without a picture, the result
// tells a file refused for its size from one that cannot be read, and why (naming the file).
ImagenAcotada CargaMiniatura(const QString& fichero, const QSize& maximo);

// The form every edit of the client window works on: 24-bit RGB, transparency laid on white.
QImage FormateaImagen(const QImage& imagen);

// Brightness: `nivel` 0..255 (clamped), 128 leaves the picture as it is; every channel moves by
// nivel - 128. The result is in the form of FormateaImagen.
QImage Canales(const QImage& imagen, int nivel);

// The picture turned by a right angle (see above); a null image for any other angle.
QImage RotateScanline90(const QImage& imagen, int grados);

// Turns a JPEG file in place without re-compressing it (see jpegturbo::rotate for the edge strip
// that may be dropped). A damaged or non-JPEG file is left untouched.
bool GiraImagenJPG(const QString& fichero, int grados, QString* error = nullptr);

// Renders every page of a PDF at `ppp` dots per inch into JPEG files in `carpeta` (the PDF's own
// folder when empty), named after the PDF and the page number; existing files are never replaced.
// Returns the files in page order, or an empty list (and nothing left behind) on failure.
QStringList ConviertePDFAJPG(const QString& pdf, const QString& carpeta, int ppp = kResolucionPDF,
                             QString* error = nullptr);

// The list with each PDF replaced by its pages' JPEG files (ConviertePDFAJPG); other files are kept.
// On failure returns an empty list and removes the pages already written by this call.
QStringList ConvierteAJPG(const QStringList& lista, const QString& carpeta, QString* error = nullptr,
                          int ppp = kResolucionPDF);

// Shows the file's picture at full size in a modal viewer window; false when it cannot be read.
bool VerImagen(const QString& fichero, QWidget* owner = nullptr, QString* error = nullptr);
