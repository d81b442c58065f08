#pragma once
// The columns and index tags each of the program's tables should have, by file name, and the
// upgrade that brings an existing table to them.
//
// The upgrade builds the new table in a work folder beside the old one ("<file>.actualizando"),
// moving the rows value by value (columns matched by name; columns the program does not know stay
// as they were), with every tag of both versions. The old files are copied aside
// ("<file>.anterior") before the new ones are renamed over them, index first; the next upgrade
// of the same table finishes or undoes an interrupted one from what those folders hold, so a
// crash at any moment leaves a table that opens.
#include "dbase/Field.h"
#include "dbase/MdxIndex.h"

#include <QString>

#include <optional>
#include <vector>

struct EstructuraTabla {
    std::vector<dbase::Field> campos;
    std::vector<dbase::TagSpec> indices;
};

// `fichero` is the table's file name ("SCNCLI.DBF"), compared without regard to case.
void RegistraEstructuraTabla(const QString& fichero, std::vector<dbase::Field> campos,
                             std::vector<dbase::TagSpec> indices);
std::optional<EstructuraTabla> EstructuraRegistrada(const QString& fichero);

// Writes a new production index for the table at `ruta`: with the tags of its registered structure
// when it is one of the program's tables, otherwise with the tag list of its index when that can be
// read. Answers where the tags came from ("registered structure" or "index"); throws
// dbase::DbaseError when neither can give them.
QString ReconstruyeIndiceTabla(const QString& ruta);

// Brings the existing table at `ruta` to its registered structure. Answers whether it changed it;
// a table without a registered structure, or already current, is left alone.
bool ActualizaEstructuraTabla(const QString& ruta);
