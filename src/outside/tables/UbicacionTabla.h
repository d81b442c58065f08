#pragma once
// Where a table's files are: the folder of a database (an alias of the configuration or a folder)
// and the table's .DBF and .MDX in it. Tables made on Windows may be named in either case.
#include <QString>

// The folder of an alias, or the folder itself when the text names an existing one. Throws
// TablaError naming the alias when the configuration does not know it.
QString CarpetaDeBaseDeDatos(const QString& aliasOCarpeta);

// The file of a table in a folder: ".DBF" is added to a name without extension; an existing file
// whose name differs only in case is taken; otherwise the joined path (which need not exist).
QString FicheroEnCarpeta(const QString& carpeta, const QString& tabla);

// The production index beside a table file (<name>.MDX, in whatever case it exists).
QString IndiceDeTabla(const QString& rutaTabla);
