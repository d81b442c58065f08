#pragma once
// The machine-readable zone of identity cards (three lines of 30) and passports (two lines of 44):
// its check digits, the repair of characters that the check digits confirm, and the fields it holds.
#include "identity/reconocimiento/CamposImpresos.h"
#include "identity/reconocimiento/LineaLeida.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

enum class ClaseDocumentoZona { DNI, NIE, Pasaporte, Desconocido };

struct DatosZona {
    bool reconocido = false; // every check digit (and a Spanish number's letter) passed
    ClaseDocumentoZona clase = ClaseDocumentoZona::Desconocido;
    QStringList lineas;      // after repair; as read when not recognised
    QString emisor;          // issuing state
    QString numeroDocumento; // the document-number field, fillers dropped
    QString neto;            // the person's number: DNI or N.I.E. of a Spanish card, else the document number
    QString numeroPersonal;  // a passport's personal-number field when it holds a Spanish DNI or N.I.E.
    QString apellidos;       // components separated by spaces
    QString nombre;
    QChar sexo; // 'M', 'F' or null when unspecified or doubtful
    QDate nacimiento;
    QDate caducidad;
    QString nacionalidad; // empty when doubtful
    // No check digit guards these: the names are kept for the operator to confirm; a doubtful sex or
    // nationality is left empty.
    bool nombreDudoso = false; // the name line had characters read with low confidence, or was repaired
    bool sexoDudoso = false;
    bool nacionalidadDudosa = false;
    // What a card's zone face prints outside the zone, when the page reader looked at it.
    DatosImpresos impresos;
};

// 7-3-1 check digit of a zone field: digits count as themselves, letters A=10…Z=35, '<' as 0.
// -1 when the text holds any other character.
int DigitoControl(const QString& campo);

// Birth year from its two digits: this century up to `hoy`'s two-digit year, else the last one.
int SigloNacimiento(int yy, const QDate& hoy);

// Reads the zone from its lines (3 for a card, 2 for a passport, in reading order). Letters and
// digits misread as each other, and fillers read as letters, are repaired only where the check
// digits leave exactly one reading; otherwise the zone is not recognised. Neither is it when a
// character the check digits cannot tell from its twin (G and 6, S and 8) was read without
// confidence where the twin would fit as well, nor when a character the check digits guard was read
// with no confidence at all (two characters read in its place).
DatosZona InterpretaZona(const QList<LineaLeida>& lineas, const QDate& hoy = QDate::currentDate());
