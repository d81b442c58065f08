#pragma once
// The reference tables of the practice suite (provinces and countries, municipalities, land
// registries, postal codes) and its finca table: file names, columns and index tags, registered once
// with the table routines so that CreaTabla and the demo database use the same structures.
#include "outside/dataset/FieldType.h"

#include <QString>

#include <span>

inline const QString kTablaProvincias = QStringLiteral("PROVIN.DBF");
inline const QString kTablaMunicipios = QStringLiteral("MUNICIPI.DBF");
inline const QString kTablaRegistros = QStringLiteral("REGISTRO.DBF");
inline const QString kTablaPostal = QStringLiteral("POSTAL.DBF");
inline const QString kCarpetaPostales = QStringLiteral("Postales");
inline const QString kTablaPostal18 = QStringLiteral("POSTAL18.DBF");
inline const QString kTablaFincas = QStringLiteral("FINCAS.DBF");

// One field of the finca record, in the order shared by the record and the finca table.
struct CampoFinca {
    const char* nombre; // the record's field name
    char tipo;          // dBase type of the table column: C, N or L
    int longitud;
    int decimales;

    // The table's column name: dBase IV names hold 10 characters, and the record and the table are
    // copied into each other by position, so only CODFINCA, REFERENCIA and IDUFIR need theirs whole.
    QString columna() const;
    // The kind of the record's field: N without decimals integer, N with decimals float.
    TFieldType tipoDataSet() const;
};

// The 60 fields of the finca record.
std::span<const CampoFinca> CamposFinca();

// Registers the structures of the tables above (and of Postales/POSTAL18.DBF). Safe to call again.
void RegistraTablasReferencia();
