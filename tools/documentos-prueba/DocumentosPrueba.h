#pragma once
// Invented identity documents for measuring and testing the recogniser: card backs of both DNI
// layouts and of the N.I.E. card, and passport data pages, drawn with the OCR-B font and laid on a
// scanner bed with the faults of real scans. Every person is invented.
#include "identity/reconocimiento/CamposImpresos.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace documentosprueba {

enum class Clase { DNIAntiguo, DNINuevo, NIE, Pasaporte };

struct Documento {
    Clase clase = Clase::DNINuevo;
    QString apellidos; // as printed, with accents and Ñ
    QString nombre;
    QChar sexo; // 'M' or 'F'
    QDate nacimiento;
    QDate caducidad;
    QString numero; // the document-number field of the zone
    QString neto;   // the person's number (DNI, N.I.E., or the passport number)
    QString emisor = QStringLiteral("ESP");
    QString personal; // a passport's personal-number field (a DNI) or empty
    QStringList zona; // the lines of the machine-readable zone
    // Printed on a card's zone face, as printed (a passport page has none; an N.I.E. card no parents).
    DatosImpresos impresos;

    // What the zone's name line holds, as the recogniser must give it back.
    QString apellidosZona() const;
    QString nombreZona() const;
    // The printed fields as the recogniser must give them back: provinces as written, the rest
    // without accents.
    DatosImpresos impresosLeidos() const;
};

// The zone's transliteration of a printed name part: no accents, Ñ as N, spaces and hyphens as '<'.
QString Translitera(const QString& texto);

Documento InventaDocumento(Clase clase, QRandomGenerator& azar);
// A card's zone, or a passport's, built from the document's fields with their check digits.
QStringList ComponeZona(const Documento& documento);

// The face with the zone at `ppp` dots per inch (a card back, a passport data page).
QImage DibujaCaraConZona(const Documento& documento, int ppp);
// A card front, with no zone.
QImage DibujaAnverso(const Documento& documento, int ppp);

struct Escaneo {
    int ppp = 300;
    double grados = 0;      // skew
    bool invertido = false; // laid upside down
    bool enEsquina = false;
    double desenfoque = 0; // passes of a 3-pixel box blur
    double ruido = 0;      // standard deviation of added grey noise
    bool pocoContraste = false;
    int calidadJpeg = 90;
};

Escaneo EscaneoAlAzar(QRandomGenerator& azar);
// The face laid on an A4 scanner bed as the scan would give it, as a JPEG file's bytes.
QByteArray EscaneaEnCama(const QImage& cara, const Escaneo& escaneo, QRandomGenerator& azar);

// The OCR-B font, loaded once; false when the font package is missing.
bool CargaFuenteZona();

} // namespace documentosprueba
