#pragma once
// File routines shared by every subsystem.
//
// Paths written by the other platform's habits ("FINCAS\FD12.rtf") are accepted: a backslash is a
// separator here, so no file name of ours may contain one. Masks match names ignoring case, as the
// office's other programs do, with "*" and "?" as wildcards.
#include "outside/config/FicheroIni.h" // LeeIni belongs to this family of routines

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

// a and b with exactly one '/' between them; a lone part comes back as it is (a ending in '/').
QString SlashSep(const QString& a, const QString& b);

// Creates an empty file named prefix + a unique part + "." + extension in the folder (the temporary
// folder when empty) and returns its path; two callers never get the same one. Empty when the folder
// cannot take it.
QString FicheroTemporal_(const QString& carpeta, const QString& prefijo, const QString& extension);

// prefix + counter + "." + extension in the folder, the counter at least `digitos` wide and one above
// the highest already there ("IMAGEN000013.jpg" after "IMAGEN000012.JPG").
QString SiguienteNombreSinRepetir(const QString& carpeta, const QString& prefijo, const QString& extension,
                                  int digitos);

// Copies the file whole or not at all: the target appears only once every byte is written. False when
// the source is missing or the target exists and may not be overwritten.
bool CopiaFichero(const QString& origen, const QString& destino, bool sobrescribir);

// Moves a file to `destino` (a file path, or a folder that keeps the file's name). On a clash, with
// `sobrescribir` the old target is replaced; otherwise, with a suffix, the file takes the name
// "name" + suffix + N + ".ext" (N one above the highest such copy), and without one the move fails.
// Across file systems the file is copied, checked and only then deleted. A failure is told to the
// user with `ventana` as owner; the source is kept. `destinoFinal` receives where the file ended up.
bool MueveUnArchivo(QWidget* ventana, const QString& origen, const QString& destino, bool sobrescribir,
                    const QString& sufijoCopia, QString* destinoFinal = nullptr);
// The flag goes before the suffix; swapped, both would convert silently and overwrite.
bool MueveUnArchivo(QWidget*, const QString&, const QString&, const char*, bool) = delete;

// Moves the listed files (relative names are taken from `origen`) into the folder `destino`, never
// overwriting (a clash uses the suffix), and changes each moved entry to its new path. Failures are
// told in one message; their entries keep the old path. True when every file moved.
bool MueveArchivosA(QWidget* ventana, QStringList& lista, const QString& origen, const QString& destino,
                    const QString& sufijoCopia);

// Image kinds for CopiaImagenesA, to be or-ed together.
enum TiposImagen { ImagenesBMP = 1, ImagenesTIF = 2, ImagenesJPG = 4, ImagenesPNG = 8 };

// Copies (or with `borrarOrigen` moves) the images of the kinds `tipos` of one folder level into
// `destino`. On a clash, with `renombrarSiExiste` the file takes a "_Copia_" name, otherwise it
// replaces the target. True when every image was transferred.
bool CopiaImagenesA(const QString& origen, const QString& destino, bool borrarOrigen, bool renombrarSiExiste,
                    int tipos);

// Deletes the folder with everything in it. Refuses an empty path, the root and a symbolic link (the
// folder it points to is never emptied through it).
bool BorrarCarpeta(const QString& carpeta);
// Deletes the files of the folder, keeping its sub-folders. Refuses an empty path.
bool BorrarFicherosCarpeta(const QString& carpeta);

// Appends the files (or folders) of one folder level that match the mask ("C:/x/*.JP*G", "*.*" is
// every name) to the list, sorted by name, as full paths or bare names; returns how many were added.
int FindFileNoRecursivo(const QString& mascara, QStringList& lista, bool rutaCompleta);
int FindCarpetaNoRecursivo(const QString& mascara, QStringList& lista, bool rutaCompleta);

// Full paths of the .jpg and .jpeg files of one folder level, sorted by name.
QStringList ImagenesJPGEn(const QString& carpeta);

// "JPG" for "C:\\x.y\\foto.JPG"; empty when the name has no extension.
QString ExtraeExtensionSinPunto(const QString& fichero);

// Opens the file with the program associated with its kind; false when it cannot.
bool AbrirFichero(const QString& fichero);

// Told of the bytes received so far and the total (-1 while unknown); setting `cancelar` stops.
using ProgresoDescarga = std::function<void(qint64 recibidos, qint64 total, bool& cancelar)>;

// Whether files may be fetched from this address: https, or plain http to 127.0.0.1 only (the
// tests' local server).
bool DireccionDeDescargaSegura(const QUrl& direccion);

// The file's SHA-256 in lower-case hexadecimal; empty when it cannot be read.
QByteArray HuellaSha256(const QString& fichero);

// How a download ended: the file written, the server has no file at that address (HTTP 404 or 410),
// or any other failure.
enum class FinDescarga { Descargado, NoExiste, Fallida };

// Downloads an http(s) address into the file, replacing it only when the whole body arrived. An HTTP
// error, a connection that fails, a body shorter than announced and a cancel leave the file as it was,
// with the reason in `motivo`.
FinDescarga DescargaFichero(const QString& direccion, const QString& fichero, const ProgresoDescarga& progreso = {},
                            QString* motivo = nullptr);
// The same with a progress window and its cancel button, owned by `propietario`.
FinDescarga DescargaFichero(QWidget* propietario, const QString& direccion, const QString& fichero,
                            QString* motivo = nullptr);
// Whether the download wrote the file.
bool DescargarFichero(const QString& direccion, const QString& fichero, const ProgresoDescarga& progreso = {},
                      QString* motivo = nullptr);
bool DescargarFichero(QWidget* propietario, const QString& direccion, const QString& fichero,
                      QString* motivo = nullptr);
