/*
 * File helpers that join paths, name new files, and copy, move, list and delete files, accepting
 * paths with either slash and turning them to '/' first. Moves go through mueve, which resolves
 * the target with destinoLibre, tries a rename and falls back to mueveCopiando across devices.
 * Copies go through copiaEntera, which writes via QSaveFile so that a failed copy leaves the
 * target as it was. mueve, copiaEntera and mueveCopiando return an error text, empty on success.
 * The public functions turn that text into a bool, and MueveUnArchivo and MueveArchivosA also show
 * it in a Mensaje_Error dialog titled tituloMover; listing goes through entradas, which reads one
 * folder level only.
 */
#include "outside/files/Rficheros.h"

#include "outside/messages/Rmensaje.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>
#include <filesystem>
#include <system_error>

namespace {

// Title of the error dialogs shown by the move functions.
const QString tituloMover = QStringLiteral("Mover archivos");

QString conBarras(QString ruta)
{
    // Only backslashes change; drive letters and doubled slashes are kept.
    return ruta.replace(QChar('\\'), QChar('/'));
}

bool esSeparador(QChar c)
{
    return c == QChar('/') || c == QChar('\\');
}

QString conPunto(const QString& extension)
{
    // "txt" becomes ".txt", while empty or already dotted extensions are kept.
    return extension.isEmpty() || extension.startsWith(QChar('.')) ? extension : QChar('.') + extension;
}

std::filesystem::path rutaNativa(const QString& ruta)
{
    // Passes through UTF-16 so non-ASCII names reach std::filesystem without a local 8-bit
    // conversion.
    return std::filesystem::path(ruta.toStdU16String());
}

// Copies into a QSaveFile, so the target is replaced only by a complete copy. Unbuffered, because a
// short write in QSaveFile's final flush is not reported by commit(). The reason of a failure, or empty.
QString copiaEntera(const QString& origen, const QString& destino)
{
    QFile entrada(origen);
    if (!entrada.open(QIODevice::ReadOnly))
        return QStringLiteral("No se puede leer %1: %2").arg(origen, entrada.errorString());
    QSaveFile salida(destino);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return QStringLiteral("No se puede escribir %1: %2").arg(destino, salida.errorString());
    // Copies in 1 MiB blocks, so a large file is never held whole in memory.
    constexpr qint64 bloque = 1 << 20;
    while (!entrada.atEnd()) {
        const QByteArray datos = entrada.read(bloque);
        // An empty read counts as a failure only when the file reports an error.
        if (datos.isEmpty() && entrada.error() != QFile::NoError)
            return QStringLiteral("No se puede leer %1: %2").arg(origen, entrada.errorString());
        // Returning before commit leaves the target as it was, because an uncommitted QSaveFile
        // discards its temporary file.
        if (salida.write(datos) != datos.size())
            return QStringLiteral("No se puede escribir %1: %2").arg(destino, salida.errorString());
    }
    if (!salida.commit())
        return QStringLiteral("No se puede escribir %1: %2").arg(destino, salida.errorString());
    return {};
}

// Where a file sent to `destino` lands: the target, or, for a folder (or a path ending in '/'), the
// folder with the file's own name; on a clash the copy name when a suffix is given. Sets `error` when
// it cannot land anywhere.
QString destinoLibre(const QString& origen, const QString& destino, bool sobrescribir, const QString& sufijo,
                     QString& error)
{
    QString ruta = conBarras(destino);
    if (ruta.isEmpty()) {
        error = QStringLiteral("No se ha indicado dónde dejar %1").arg(origen);
        return {};
    }
    // Sending "a/foto.jpg" to "b/" gives "b/foto.jpg".
    if (ruta.endsWith(QChar('/')) || QFileInfo(ruta).isDir())
        ruta = SlashSep(ruta, QFileInfo(origen).fileName());
    const QFileInfo info(ruta);
    if (!QFileInfo(info.absolutePath()).isDir()) {
        error = QStringLiteral("No existe la carpeta %1").arg(info.absolutePath());
        return {};
    }
    // A target that is the source file itself is returned as it is, so a move onto itself is not
    // taken as a clash.
    if (!info.exists() || sobrescribir || info.canonicalFilePath() == QFileInfo(origen).canonicalFilePath())
        return ruta;
    if (sufijo.isEmpty()) {
        error = QStringLiteral("Ya existe el fichero %1").arg(ruta);
        return {};
    }
    // With suffix "_Copia_" and "b/foto.jpg" taken, the name becomes "b/foto_Copia_N.jpg", N being
    // one above the highest number already there, starting at 1.
    return SiguienteNombreSinRepetir(info.absolutePath(), info.completeBaseName() + sufijo, info.suffix(), 1);
}

// Copy, check the size, and only then delete the source. A source that cannot be deleted leaves the
// file in both places, which loses nothing.
QString mueveCopiando(const QString& origen, const QString& destino)
{
    if (QString error = copiaEntera(origen, destino); !error.isEmpty())
        return error;
    // The size check catches a copy shorter than its source, and the mismatched copy is removed.
    if (QFileInfo(destino).size() != QFileInfo(origen).size()) {
        QFile::remove(destino);
        return QStringLiteral("La copia de %1 en %2 no está completa").arg(origen, destino);
    }
    if (!QFile::remove(origen))
        return QStringLiteral("%1 se ha copiado en %2 pero no se puede borrar").arg(origen, destino);
    return {};
}

// Moves one file; the reason of a failure, or empty. `final` receives the path it ended up at.
QString mueve(const QString& origen, const QString& destino, bool sobrescribir, const QString& sufijo, QString& final)
{
    const QString desde = conBarras(origen);
    // Only a regular file is moved; folders are refused.
    if (!QFileInfo(desde).isFile())
        return QStringLiteral("No se encuentra el fichero %1").arg(desde);
    QString error;
    const QString hasta = destinoLibre(desde, destino, sobrescribir, sufijo, error);
    if (hasta.isEmpty())
        return error;
    // `final` is set before the rename, so it holds the target even when the move then fails.
    final = hasta;
    // When source and target are the same file there is nothing to do, and this counts as success.
    if (QFileInfo(hasta).canonicalFilePath() == QFileInfo(desde).canonicalFilePath())
        return {};
    std::error_code codigo;
    std::filesystem::rename(rutaNativa(desde), rutaNativa(hasta), codigo);
    if (!codigo)
        return {};
    // A rename cannot cross file systems; only that error falls back to copy and delete, and any
    // other is reported.
    if (codigo == std::errc::cross_device_link)
        return mueveCopiando(desde, hasta);
    return QStringLiteral("No se puede mover %1 a %2: %3")
        .arg(desde, hasta, QString::fromLocal8Bit(codigo.message().c_str()));
}

// Entries of one folder level matching any of the patterns, sorted by name, case ignored.
QStringList entradas(const QString& carpeta, const QStringList& patrones, QDir::Filters clase, bool rutaCompleta)
{
    // An empty folder means the current directory; hidden entries are listed, while "." and ".."
    // are excluded.
    QDir dir(carpeta.isEmpty() ? QStringLiteral(".") : conBarras(carpeta));
    dir.setNameFilters(patrones);
    dir.setFilter(clase | QDir::Hidden | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name | QDir::IgnoreCase);
    QStringList nombres = dir.entryList();
    if (rutaCompleta) {
        for (QString& nombre : nombres)
            nombre = dir.filePath(nombre);
    }
    return nombres;
}

// "C:/x/*.JP*G" read as the folder and one pattern; "*.*" means every name, with a dot or not.
int anadeEntradas(const QString& mascara, QDir::Filters clase, QStringList& lista, bool rutaCompleta)
{
    const QString ruta = conBarras(mascara);
    const qsizetype barra = ruta.lastIndexOf(QChar('/'));
    // With no slash, barra is -1, so the folder is empty (the current directory) and the whole
    // mask is the pattern.
    QString patron = ruta.mid(barra + 1);
    if (patron == QStringLiteral("*.*"))
        patron = QStringLiteral("*");
    const QStringList nuevas = entradas(ruta.left(barra + 1), {patron}, clase, rutaCompleta);
    // Appends to whatever the list already holds and returns how many were added.
    lista += nuevas;
    return int(nuevas.size());
}

QStringList imagenesEn(const QString& carpeta, int tipos)
{
    // `tipos` is a bit set of the Imagenes* flags; "*.jp*g" catches .jpg and .jpeg, and "*.tif*"
    // catches .tif and .tiff.
    static const std::pair<int, const char*> patrones[] = {
        {ImagenesBMP, "*.bmp"}, {ImagenesTIF, "*.tif*"}, {ImagenesJPG, "*.jp*g"}, {ImagenesPNG, "*.png"}};
    QStringList filtros;
    for (const auto& [tipo, patron] : patrones) {
        if (tipos & tipo)
            filtros.append(QString::fromLatin1(patron));
    }
    // With no flag set nothing is listed, because an empty name-filter list would make QDir list
    // every file.
    return filtros.isEmpty() ? QStringList() : entradas(carpeta, filtros, QDir::Files, true);
}

bool esRaizOVacia(const QString& carpeta)
{
    // Guards the delete functions against a blank path or a file system root.
    return carpeta.trimmed().isEmpty() || QDir(conBarras(carpeta)).isRoot();
}

} // namespace

QString SlashSep(const QString& a, const QString& b)
{
    QString izquierda = conBarras(a);
    QString derecha = conBarras(b);
    if (izquierda.isEmpty())
        return derecha;
    // Trailing separators are trimmed but a lone "/" is kept, and leading ones on the second part
    // are dropped: "C:/x/" and "/a.txt" give "C:/x/a.txt", and "/" and "a" give "/a". An empty
    // second part leaves a trailing '/', which callers use to mark a folder for destinoLibre.
    while (izquierda.size() > 1 && esSeparador(izquierda.back()))
        izquierda.chop(1);
    while (!derecha.isEmpty() && esSeparador(derecha.front()))
        derecha.remove(0, 1);
    return izquierda == QStringLiteral("/") ? izquierda + derecha : izquierda + QChar('/') + derecha;
}

QString FicheroTemporal_(const QString& carpeta, const QString& prefijo, const QString& extension)
{
    // An empty folder means the system temporary folder.
    const QString dondeCrear = carpeta.isEmpty() ? QDir::tempPath() : carpeta;
    QTemporaryFile fichero(SlashSep(dondeCrear, prefijo + QStringLiteral("XXXXXX") + conPunto(extension)));
    // The file is kept after the QTemporaryFile goes out of scope; an empty result means it could
    // not be created.
    fichero.setAutoRemove(false);
    return fichero.open() ? fichero.fileName() : QString();
}

QString SiguienteNombreSinRepetir(const QString& carpeta, const QString& prefijo, const QString& extension, int digitos)
{
    const QString punto = conPunto(extension);
    const QRegularExpression forma(
        QStringLiteral("^%1(\\d+)%2$").arg(QRegularExpression::escape(prefijo), QRegularExpression::escape(punto)),
        QRegularExpression::CaseInsensitiveOption);
    qlonglong mayor = 0;
    // Files, folders and hidden entries all count as taken names.
    for (const QString& nombre : QDir(conBarras(carpeta)).entryList(QDir::Files | QDir::Dirs | QDir::Hidden)) {
        const QRegularExpressionMatch encaje = forma.match(nombre);
        // Only the highest number matters and gaps are not reused: with _1 and _7 present, the
        // next name is _8.
        if (encaje.hasMatch())
            mayor = qMax(mayor, encaje.captured(1).toLongLong());
    }
    // The number is zero-padded to at least `digitos` digits, so 3 with digitos 3 gives "003".
    return SlashSep(carpeta, prefijo + QStringLiteral("%1").arg(mayor + 1, digitos, 10, QChar('0')) + punto);
}

bool CopiaFichero(const QString& origen, const QString& destino, bool sobrescribir)
{
    const QString desde = conBarras(origen);
    const QString hasta = conBarras(destino);
    // Nothing is copied when the source is not a regular file, when the target is a folder, or
    // when the target exists and overwriting is off.
    if (!QFileInfo(desde).isFile() || QFileInfo(hasta).isDir() || (QFileInfo::exists(hasta) && !sobrescribir))
        return false;
    return copiaEntera(desde, hasta).isEmpty();
}

bool MueveUnArchivo(QWidget* ventana, const QString& origen, const QString& destino, bool sobrescribir,
                    const QString& sufijoCopia, QString* destinoFinal)
{
    // A failure is shown to the user here, and `destinoFinal` is written only on success.
    QString final;
    const QString error = mueve(origen, destino, sobrescribir, sufijoCopia, final);
    if (!error.isEmpty()) {
        Mensaje_Error(ventana, error, tituloMover);
        return false;
    }
    if (destinoFinal != nullptr)
        *destinoFinal = final;
    return true;
}

bool MueveArchivosA(QWidget* ventana, QStringList& lista, const QString& origen, const QString& destino,
                    const QString& sufijoCopia)
{
    QStringList errores;
    for (QString& entrada : lista) {
        // Relative entries are taken from `origen`; absolute ones are used as they are.
        const QString desde = QDir::isRelativePath(conBarras(entrada)) ? SlashSep(origen, entrada) : entrada;
        QString final;
        // The trailing '/' sends each entry into the folder `destino`; an existing name is never
        // overwritten, only renamed when a suffix is given.
        const QString error = mueve(desde, SlashSep(destino, {}), false, sufijoCopia, final);
        if (error.isEmpty())
            entrada = final;
        else
            errores.append(error);
    }
    if (!errores.isEmpty())
        Mensaje_Error(ventana, errores.join(QChar('\n')), tituloMover);
    return errores.isEmpty();
}

bool CopiaImagenesA(const QString& origen, const QString& destino, bool borrarOrigen, bool renombrarSiExiste, int tipos)
{
    // Renaming on a clash means no overwriting; without it, an existing image is overwritten.
    const QString sufijo = renombrarSiExiste ? QStringLiteral("_Copia_") : QString();
    bool todas = true;
    for (const QString& imagen : imagenesEn(origen, tipos)) {
        QString final;
        QString error;
        if (borrarOrigen) {
            error = mueve(imagen, SlashSep(destino, {}), !renombrarSiExiste, sufijo, final);
        } else {
            final = destinoLibre(imagen, SlashSep(destino, {}), !renombrarSiExiste, sufijo, error);
            if (!final.isEmpty())
                error = copiaEntera(imagen, final);
        }
        // A failure does not stop the loop, and no message is shown; the result only tells whether
        // every image went through.
        todas = todas && error.isEmpty();
    }
    return todas;
}

bool BorrarCarpeta(const QString& carpeta)
{
    // Besides root or blank paths, a path that is itself a symbolic link is refused.
    return !esRaizOVacia(carpeta) && !QFileInfo(QDir::cleanPath(conBarras(carpeta))).isSymLink()
        && QDir(conBarras(carpeta)).removeRecursively();
}

bool BorrarFicherosCarpeta(const QString& carpeta)
{
    if (esRaizOVacia(carpeta))
        return false;
    bool todos = true;
    for (const QString& fichero : entradas(carpeta, {QStringLiteral("*")}, QDir::Files, true))
        todos = QFile::remove(fichero) && todos;
    return todos;
}

int FindFileNoRecursivo(const QString& mascara, QStringList& lista, bool rutaCompleta)
{
    return anadeEntradas(mascara, QDir::Files, lista, rutaCompleta);
}

int FindCarpetaNoRecursivo(const QString& mascara, QStringList& lista, bool rutaCompleta)
{
    return anadeEntradas(mascara, QDir::Dirs, lista, rutaCompleta);
}

QStringList ImagenesJPGEn(const QString& carpeta)
{
    return imagenesEn(carpeta, ImagenesJPG);
}

QString ExtraeExtensionSinPunto(const QString& fichero)
{
    // Only the last path segment is examined, so a dot in a folder name does not count: "a.b/c"
    // has no extension and "x.tar.gz" gives "gz".
    const QString nombre = conBarras(fichero).section(QChar('/'), -1);
    const qsizetype punto = nombre.lastIndexOf(QChar('.'));
    return punto < 0 ? QString() : nombre.mid(punto + 1);
}

bool AbrirFichero(const QString& fichero)
{
    const QFileInfo info(conBarras(fichero));
    // Only an existing file is handed to the desktop's default handler.
    return info.isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
