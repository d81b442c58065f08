#pragma once
// The per-client containers of identity-document images, kept in the folder GetPathImagenesXML:
//   principal  "D<code>.XML"       rows DNIA (front), DNIR (back) and FICHA (client summary);
//   archive    "D<code>_Arch.XML"  one row per archived document;
//   second     "D<code>_2.XML"     an older file holding a second document, merged into the archive.
// A client without a code keeps them in the subfolder "Prev" under its net document number. Once it
// has a code they are written under the code only: another client may have the same number, and a
// "Prev" container found by number is read, never written over, for a client with a code.
//
// A document number is reduced to its net form (letters and digits) before it names a file, and a
// number without any is refused, so no number can lead outside the containers' folder.
#include <QString>

#include <functional>

class TClientDataSet;

// Columns of the in-memory tables; called once on an empty, closed dataset.
void DefineContenedorPrincipal(TClientDataSet& tabla);
void DefineContenedorArchivados(TClientDataSet& tabla);

// "Prev/<prefijo><net number><final>" in the containers' folder; empty when the number has no
// letter or digit.
QString ContenedorEnPrev(const QString& prefijo, const QString& numero, const QString& final);

// The container of a client by code, else by either number in "Prev". When none exists the principal
// name is where a new one goes ("D<code>" with a code above 0, else "Prev/D<first number>", empty when
// that number is refused); the archive and second-document names are empty.
QString ArchivoXML_DNI(int codigo, const QString& numero1, const QString& numero2);
QString ArchivoXML_DNIArchivados(int codigo, const QString& numero1, const QString& numero2);
QString ArchivoXML_DNI2(int codigo, const QString& numero1, const QString& numero2);

// Writes the principal container of a document: its two images (each only when its file exists), and,
// with GetReconocerTodo, the client summary that `escribeFicha` writes to a file and names. Saved with
// GetNorvel as "D<code>.XML" (in "Prev" by number without a code), and as "SCN<dni>.XML" for the
// suite to take in with GetAnadirDocumentosABD (not for a client with a code and no number, which the
// suite could not take in by number). Nothing at all happens when both image names are empty. The
// table is closed and the summary file deleted on every way out; errors (a refused number, a folder
// that cannot take the file) reach the caller.
void GuardaContenedorPrincipal(TClientDataSet& tabla, int codigo, const QString& anverso, const QString& reverso,
                               const QString& dni, const std::function<QString()>& escribeFicha);

// Loads the client's principal and archive containers into the tables (both closed first) and merges
// a second-document container into the archive. The names found are returned (empty when none). A
// missing container leaves its table closed; a damaged one too, and is set aside (see CargaContenedor).
void CargaContenedores(TClientDataSet& principal, TClientDataSet& archivados, int codigo, const QString& dni,
                       const QString& dni2, QString& nombrePrincipal, QString& nombreArchivados);

// Loads a container file into the table; false when the file is missing or cannot be read. A file
// that cannot be read is renamed "<name>.danado", so that saving the client does not write over it.
bool CargaContenedor(TClientDataSet& tabla, const QString& fichero);

// Appends the second-document container as one archive row "Documento2" with the next order number,
// the first row's date and the images of its first (front) and second (back) rows. The archive table
// is created when closed. False, and nothing changes, when the file is missing, damaged or empty.
bool IncorporaDocumento2(TClientDataSet& archivados, const QString& fichero2);

// Saves the archive table (when open) as the client's "D<code>_Arch.XML" (in "Prev" under the net
// number without a code); then deletes the client's second-document container, which the archive
// now holds.
void GuardaContenedorArchivados(TClientDataSet& archivados, int codigo, const QString& dni, const QString& dni2);
