#pragma once
// The land registry of the finca record, looked up in the finca module's registry table.
#include <QString>

// Looks up the registry "place number" in DMEscanerFincas->TRegistros and, when found, writes its
// code and name into the finca record (CODREGISTRO, NOMBREREGISTRO), which must be in edit or insert.
// Place and number both empty: false without opening anything.
bool BuscaRegistro(const QString& plaza, const QString& numero);
