#pragma once
// The finca record and the suite's finca table share 60 fields in one order: the two are copied
// into each other by position, so the order below binds both. The table's structure (columns and
// the three index tags) is registered with the table routines, as the other tables are.
#include "outside/dataset/FieldType.h"

#include <QString>

#include <span>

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
// The position of a field of the record (case-insensitive); throws DataSetError for an unknown one.
int PosicionCampoFinca(const QString& nombre);

// Registers the structure of FINCAS.DBF. Safe to call again.
void RegistraEstructuraFincas();
