#pragma once
// The reference tables of the practice suite (provinces and countries, municipalities, land
// registries, postal codes): file names, columns and index tags, registered once with the table
// routines so that CreaTabla and the demo database use the same structures.
#include <QString>

inline const QString kTablaProvincias = QStringLiteral("PROVIN.DBF");
inline const QString kTablaMunicipios = QStringLiteral("MUNICIPI.DBF");
inline const QString kTablaRegistros = QStringLiteral("REGISTRO.DBF");
inline const QString kTablaPostal = QStringLiteral("POSTAL.DBF");
inline const QString kCarpetaPostales = QStringLiteral("Postales");
inline const QString kTablaPostal18 = QStringLiteral("POSTAL18.DBF");

// Registers the structures of the tables above (and of Postales/POSTAL18.DBF). Safe to call again.
void RegistraTablasReferencia();
