/*
 * Copies both faces of an identity card into the ZOVAR folder of a given day and prunes old day
 * folders. GuardaCarpetaZovarDia first checks that both images and the day folder exist. It names
 * the copies after the card's number or, when there is none, after the first unused "DNI_<n>". It
 * overwrites any earlier copies and then always calls EliminaCarpetaZovarDia. That function
 * deletes only subfolders whose six-digit YYMMDD name parses to a date old enough.
 */
#include "intake/CarpetaZovar.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/Perfiles.h"
#include "outside/files/Rficheros.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

constexpr int kMaximoSinNumero = 9999;

// The first "DNI_<n>" that no image of the day folder mentions; empty when all are taken.
QString NombreSinNumero(const QString& carpetaDia)
{
    QStringList imagenes;
    // Only JPEG-named images are listed, so files with other extensions play no part in deciding
    // which numbers are taken.
    FindFileNoRecursivo(SlashSep(carpetaDia, QStringLiteral("*.jp*g")), imagenes, false);
    for (int n = 1; n <= kMaximoSinNumero; ++n) {
        const QString nombre = PREFIJO_DNI_SIN_NUMERO + QString::number(n);
        // This is a substring test: a name counts as used when it appears anywhere in an image's
        // file name.
        const bool usado = std::any_of(imagenes.cbegin(), imagenes.cend(),
                                       [&](const QString& imagen) { return imagen.contains(nombre); });
        if (!usado)
            return nombre;
    }
    return {};
}

QString CopiaDeCara(const QString& carpetaDia, const QString& nombre, const QString& sufijo, const QString& cara)
{
    const QString extension = QFileInfo(cara).suffix();
    // The copy keeps the source's extension. For example, "scan.jpeg" named "12345678" with
    // SUFIJO_ANVERSO becomes "12345678" + suffix + ".jpeg"; a source without an extension gets no
    // dot.
    return SlashSep(carpetaDia, nombre + sufijo + (extension.isEmpty() ? QString() : QChar('.') + extension));
}

// The date of a day folder's name, invalid when the name is not YYMMDD.
QDate FechaDeCarpeta(const QString& nombre)
{
    const bool seisCifras = nombre.size() == 6
        && std::all_of(nombre.cbegin(), nombre.cend(), [](QChar c) { return c >= QChar('0') && c <= QChar('9'); });
    if (!seisCifras)
        return {};
    // The first two digits are added to 2000, so every folder name is read as a date in this
    // century. An impossible month or day gives an invalid QDate, and that folder is left alone.
    return QDate(2000 + nombre.left(2).toInt(), nombre.mid(2, 2).toInt(), nombre.mid(4, 2).toInt());
}

} // namespace

bool GuardaCarpetaZovarDia(const TClaseConfEscaner& config, const QString& anverso, const QString& reverso,
                           const QString& documento, const QDateTime& fecha)
{
    const QString carpetaDia = config.GetCarpetaZovarDia(fecha.date());
    if (!QFileInfo::exists(anverso) || !QFileInfo::exists(reverso) || carpetaDia.isEmpty()
        || !QFileInfo(carpetaDia).isDir())
        return false;
    QString nombre = DNI_Neto(documento);
    // DNI_Neto giving nothing means the card has no usable number, so a numbered placeholder name
    // is used.
    if (nombre.isEmpty())
        nombre = NombreSinNumero(carpetaDia);
    if (nombre.isEmpty())
        return false;
    // The copy replaces an older one whole, so nobody ever sees half a face.
    const bool copiadas = CopiaFichero(anverso, CopiaDeCara(carpetaDia, nombre, SUFIJO_ANVERSO, anverso), true)
        && CopiaFichero(reverso, CopiaDeCara(carpetaDia, nombre, SUFIJO_REVERSO, reverso), true);
    // Old folders are pruned whether or not the copies succeeded.
    EliminaCarpetaZovarDia(config);
    return copiadas;
}

void EliminaCarpetaZovarDia(const TClaseConfEscaner& config)
{
    const QString raiz = config.GetCarpetaZovar();
    if (raiz.isEmpty())
        return;
    QStringList carpetas;
    FindCarpetaNoRecursivo(SlashSep(raiz, QStringLiteral("*.*")), carpetas, false);
    const TFechaHora ahora = AFecha(Ahora());
    for (const QString& carpeta : carpetas) {
        const QDate dia = FechaDeCarpeta(carpeta);
        // The difference must exceed kDiasCarpetaZovar, so a folder exactly that old is kept.
        if (dia.isValid() && ahora - AFecha(dia) > kDiasCarpetaZovar)
            BorrarCarpeta(SlashSep(raiz, carpeta));
    }
}
