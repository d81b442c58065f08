/*
 * Unpacks a ZIP archive with libzip in two passes. First, compruebaEntradas validates every entry
 * name and adds up the declared sizes, refusing the whole archive before anything is written. Then
 * extrae creates each folder or streams each file into place. Every refusal or failure is thrown
 * as FalloZip with a Spanish reason, which ExtraeZip turns into a false result. The byte limit is
 * checked both on declared sizes and on the bytes actually read, with restantes carried across all
 * files.
 */
#include "reference/ExtraeZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <zip.h>

#include <sys/stat.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Every failure below, carrying the reason for the caller.
struct FalloZip : std::runtime_error {
    explicit FalloZip(const QString& motivo) : std::runtime_error(motivo.toStdString()) {}
};

struct CierraZip {
    // zip_discard closes the archive without writing anything back, which suits an archive opened
    // read-only.
    void operator()(zip_t* archivo) const { zip_discard(archivo); }
};
using Zip = std::unique_ptr<zip_t, CierraZip>;

struct CierraEntrada {
    void operator()(zip_file_t* entrada) const { zip_fclose(entrada); }
};

struct Entrada {
    zip_uint64_t indice;
    QString nombre; // with '/' as separator
    bool carpeta;
};

// What went wrong, in Spanish: the library's own text is English.
QString textoDeError(zip_error_t* error)
{
    switch (zip_error_code_zip(error)) {
    case ZIP_ER_NOENT:
        return QStringLiteral("el fichero no existe");
    case ZIP_ER_OPEN:
        return QStringLiteral("no se puede abrir");
    case ZIP_ER_READ:
        return QStringLiteral("error de lectura");
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF:
        return QStringLiteral("el archivo está cortado");
    case ZIP_ER_NOZIP:
        return QStringLiteral("no es un archivo ZIP");
    case ZIP_ER_INCONS:
        return QStringLiteral("el archivo ZIP está dañado");
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
        return QStringLiteral("el contenido comprimido está dañado");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("método de compresión no admitido");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        return QStringLiteral("el archivo está cifrado");
    case ZIP_ER_MEMORY:
        return QStringLiteral("no hay memoria suficiente");
    default:
        return QStringLiteral("error de ZIP %1").arg(zip_error_code_zip(error));
    }
}

Zip abre(const QString& archivo)
{
    int codigo = 0;
    // ZIP_CHECKCONS asks for extra consistency checks while opening. A failed open gives only an
    // error code, so the code is wrapped in a zip_error_t to reuse textoDeError.
    zip_t* zip = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &codigo);
    if (!zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, codigo);
        const QString motivo = QStringLiteral("%1: %2").arg(archivo, textoDeError(&error));
        zip_error_fini(&error);
        throw FalloZip(motivo);
    }
    return Zip(zip);
}

bool esAbsoluto(const QString& nombre)
{
    // A drive prefix such as "C:" counts, with or without a slash after it. Backslashes have
    // already become '/', so "\x" arrives as "/x".
    const bool unidad = nombre.size() >= 2 && nombre[0].isLetter() && nombre[1] == u':';
    return nombre.startsWith(u'/') || unidad;
}

bool esEnlace(zip_t* zip, zip_uint64_t indice)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t atributos = 0;
    if (zip_file_get_external_attributes(zip, indice, 0, &sistema, &atributos) != 0)
        return false;
    // Unix archivers keep the file mode in the upper 16 bits of the external attributes. Entries
    // from other systems, or without attributes, are not treated as links.
    return sistema == ZIP_OPSYS_UNIX && S_ISLNK(atributos >> 16);
}

Entrada compruebaEntrada(zip_t* zip, zip_uint64_t indice)
{
    const char* crudo = zip_get_name(zip, indice, 0);
    if (!crudo)
        throw FalloZip(QStringLiteral("entrada %1 ilegible: %2").arg(indice).arg(textoDeError(zip_get_error(zip))));
    const QString nombre = QString::fromUtf8(crudo).replace(u'\\', u'/');
    const auto rechaza = [&](const char* motivo) {
        throw FalloZip(QStringLiteral("la entrada \"%1\" %2").arg(nombre, QString::fromUtf8(motivo)));
    };
    if (nombre.isEmpty())
        rechaza("no tiene nombre");
    if (esAbsoluto(nombre))
        rechaza("es una ruta absoluta");
    // Only a whole ".." part is refused: "a/../b" is refused, "a..b/c" is not.
    if (nombre.split(u'/').contains(QStringLiteral("..")))
        rechaza("sale de la carpeta de destino");
    if (esEnlace(zip, indice))
        rechaza("es un enlace simbólico");
    // A trailing '/' marks a folder entry.
    return {indice, nombre, nombre.endsWith(u'/')};
}

qint64 tamanoDeclarado(zip_t* zip, zip_uint64_t indice)
{
    zip_stat_t datos;
    zip_stat_init(&datos);
    if (zip_stat_index(zip, indice, 0, &datos) != 0 || !(datos.valid & ZIP_STAT_SIZE))
        throw FalloZip(QStringLiteral("entrada %1 ilegible: %2").arg(indice).arg(textoDeError(zip_get_error(zip))));
    // Capped so that a huge declared size still fits in qint64.
    return qint64(std::min<zip_uint64_t>(datos.size, std::numeric_limits<qint64>::max()));
}

QString demasiadosBytes(const LimitesZip& limites)
{
    return QStringLiteral("el archivo desempaquetado ocupa más de %1 bytes").arg(limites.bytes);
}

std::vector<Entrada> compruebaEntradas(zip_t* zip, const LimitesZip& limites)
{
    const zip_int64_t cuantas = zip_get_num_entries(zip, 0);
    if (cuantas > limites.entradas)
        throw FalloZip(
            QStringLiteral("el archivo tiene %1 entradas; se admiten %2").arg(cuantas).arg(limites.entradas));
    std::vector<Entrada> entradas;
    qint64 bytes = 0;
    for (zip_int64_t i = 0; i < cuantas; ++i) {
        entradas.push_back(compruebaEntrada(zip, zip_uint64_t(i)));
        // Each entry adds at most limites.bytes + 1, so the sum cannot overflow. With the default
        // 2^30 limit, an entry declaring 2^40 bytes adds 2^30 + 1 and the archive is refused at
        // once.
        bytes += std::min(tamanoDeclarado(zip, zip_uint64_t(i)), limites.bytes + 1);
        if (bytes > limites.bytes)
            throw FalloZip(demasiadosBytes(limites));
    }
    return entradas;
}

// Every part of the entry's path that is already there, from the folder down, is looked at without
// following it.
void compruebaSinEnlaces(const QDir& destino, const QString& nombre)
{
    // For "a/b/c.dbf" this checks the folder, then folder/a, folder/a/b and folder/a/b/c.dbf.
    // Parts that do not exist yet are not links and pass.
    QString ruta = destino.path();
    const auto compruebaRuta = [&] {
        if (QFileInfo(ruta).isSymLink())
            throw FalloZip(QStringLiteral("%1 es un enlace simbólico; no se escribe a través de él").arg(ruta));
    };
    compruebaRuta();
    for (const QString& parte : nombre.split(u'/', Qt::SkipEmptyParts)) {
        ruta += u'/' + parte;
        compruebaRuta();
    }
}

void creaCarpeta(const QString& ruta)
{
    if (!QDir().mkpath(ruta))
        throw FalloZip(QStringLiteral("no se puede crear la carpeta %1").arg(ruta));
}

void escribeFichero(zip_t* zip, const Entrada& entrada, const QString& ruta, qint64& restantes,
                    const LimitesZip& limites)
{
    // Parent folders are created first, for file entries listed without their folder entries.
    creaCarpeta(QFileInfo(ruta).absolutePath());
    const std::unique_ptr<zip_file_t, CierraEntrada> origen(zip_fopen_index(zip, entrada.indice, 0));
    if (!origen)
        throw FalloZip(QStringLiteral("%1: %2").arg(entrada.nombre, textoDeError(zip_get_error(zip))));
    // QSaveFile writes to a temporary file and replaces the target only at commit. A throw before
    // commit discards the partial file and leaves any old one as it was.
    QSaveFile destino(ruta);
    if (!destino.open(QIODevice::WriteOnly))
        throw FalloZip(QStringLiteral("%1: %2").arg(ruta, destino.errorString()));
    std::vector<char> bloque(1 << 16);
    for (;;) {
        const zip_int64_t leidos = zip_fread(origen.get(), bloque.data(), bloque.size());
        if (leidos < 0)
            throw FalloZip(
                QStringLiteral("%1: %2").arg(entrada.nombre, textoDeError(zip_file_get_error(origen.get()))));
        if (leidos == 0)
            break;
        // restantes is shared by all files of the archive, so the real unpacked total is held to
        // the limit whatever the sizes declared.
        restantes -= leidos;
        if (restantes < 0)
            throw FalloZip(demasiadosBytes(limites));
        if (destino.write(bloque.data(), leidos) != leidos)
            throw FalloZip(QStringLiteral("%1: %2").arg(ruta, destino.errorString()));
    }
    if (!destino.commit())
        throw FalloZip(QStringLiteral("%1: %2").arg(ruta, destino.errorString()));
}

void extrae(const QString& archivo, const QString& carpeta, const LimitesZip& limites)
{
    const Zip zip = abre(archivo);
    const QDir destino(QDir(carpeta).absolutePath());
    qint64 restantes = limites.bytes;
    // The whole entry list is validated before the first write.
    for (const Entrada& entrada : compruebaEntradas(zip.get(), limites)) {
        // Links are checked per entry just before it is written, against what is on disk at that
        // moment.
        compruebaSinEnlaces(destino, entrada.nombre);
        const QString ruta = QDir::cleanPath(destino.absoluteFilePath(entrada.nombre));
        if (entrada.carpeta)
            creaCarpeta(ruta);
        else
            escribeFichero(zip.get(), entrada, ruta, restantes, limites);
    }
}

} // namespace

// Only FalloZip is caught. motivo is cleared on success, so a reused string never keeps an old
// reason.
bool ExtraeZip(const QString& archivo, const QString& carpeta, QString* motivo, const LimitesZip& limites)
{
    try {
        extrae(archivo, carpeta, limites);
    } catch (const FalloZip& fallo) {
        if (motivo)
            *motivo = QString::fromStdString(fallo.what());
        return false;
    }
    if (motivo)
        motivo->clear();
    return true;
}
