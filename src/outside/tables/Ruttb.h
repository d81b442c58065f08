#pragma once
// The table routines shared with the practice suite: creating, indexing, searching, filtering,
// posting and numbering tables, deleting them, resolving aliases and checking the engine.
#include "outside/tables/EstructuraTabla.h"
#include "outside/tables/Tabla.h"

#include <QString>
#include <QVariantList>

#include <memory>

// A table on `fichero` in the folder of an alias (or a folder), with `indice` selected and opened
// when `abrir`; the caller owns it. With an existing file, an empty index and both flags false it
// first brings the table to its registered structure (EstructuraTabla.h).
std::unique_ptr<TTabla> CreaTabla(const QString& aliasOCarpeta, const QString& fichero, const QString& indice,
                                  bool exclusiva, bool abrir);

// Selects the index (empty: the order of the file).
void TBIndexa(const QString& indice, TTabla& tabla);
// Selects the index held in `indice` and hands back in it the one selected before.
void TBIndexa(TTabla& tabla, QString& indice);

// `columnasYValores` alternates column names and values ({"APELLIDOS", "GARCIA", "NOMBRE", "ANA"}),
// the columns of the selected index's key in order. Exact: stands on a record whose columns equal
// the values; not exact: on the nearest record in index order. Answers whether one was found.
bool TBBusca(TTabla& tabla, const QVariantList& columnasYValores, bool exacta);

// Comparisons of a column with a number, True/False or a quoted text, joined by AND
// ("ENT_MENOR=False AND COD_PROV = 28"); an empty expression removes the filter.
void TBFiltra(TTabla& tabla, const QString& expresion);

void TBPost(TTabla& tabla);

// Gives the record being appended the next free value of `campo` (the highest through `indice`
// plus one, above 0 in a table of positive codes) and, with `post`, writes it.
void TBIncrementaCamposConPost(TTabla& tabla, const QString& campo, const QString& indice, bool post);

// Deletes the table and its production index; a table that does not exist is not an error.
void EliminaTabla(const QString& aliasOCarpeta, const QString& fichero);

// The folder of an alias of the configuration; throws TablaError for an unknown alias.
QString RutaDelAlias(const QString& alias);

// True when the engine can create, write, index and read a table in the temporary folder.
bool BDEInstalado();
