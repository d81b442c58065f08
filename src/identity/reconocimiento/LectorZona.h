#pragma once
// Finds the machine-readable zone on a scanned page, wherever it lies (any place on the bed, a few
// degrees of skew, upside down), and reads it with Tesseract.
#include "identity/reconocimiento/ZonaMRZ.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <memory>

class LectorZona {
public:
    // Loads the recogniser's models; error() tells when they could not be loaded.
    LectorZona();
    ~LectorZona();
    LectorZona(const LectorZona&) = delete;
    LectorZona& operator=(const LectorZona&) = delete;

    QString error() const;

    // The zone of the page. When no reading passes every check digit, the result is not recognised
    // and holds the lines of the last attempt (none when no zone was found). With `impresos`, the
    // fields printed above a recognised card zone are read too.
    DatosZona Lee(const QImage& pagina, bool impresos = false, const QDate& hoy = QDate::currentDate());

private:
    struct Motor;
    std::unique_ptr<Motor> motor_;
};

// The picture of a file for the recogniser, refusing files that are not pictures or too large
// to be a scanned document; `error` names the file and the reason.
QImage CargaImagenDocumento(const QString& fichero, QString* error = nullptr);
