/*
 * Holds the filing rules without the window: checks on the stated data, the filed code, the
 * history text, the folder path inside the suite's tree, the checks on a typed file name, and an
 * exclusive copy. The code comes from EncodeCod or EncodeCod6 applied to year and number, with the
 * bis as a fraction, and CodToNum and CodToAno read it back for the history. The folder is
 * Archivos/type/year, then the notary folder and a zero-padded number with an optional bis suffix,
 * and RutaArchivoElectronico creates it with mkpath. CopiaSinSobrescribir creates the destination
 * exclusively and copies it in 64 KiB blocks, removing its own partial file on error.
 */
#include "intake/ventanas/FichaArchivoElectronicoDatos.h"

#include "outside/files/Rficheros.h"
#include "outside/text/Rvarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// A typed name becomes one file name, which the file systems of the office's stations take whole.
constexpr qsizetype kMaximoBytesNombre = 250;
// 65536 bytes per read and write.
constexpr qint64 kBloqueCopia = 1 << 16;

// Both path separators and the colon are in the set, so folders and drive letters are refused
// along with the other characters.
const QString kCaracteresProhibidos = QStringLiteral("\\/:*?\"<>|");

QString CarpetaTipo(TipoArchivoElectronico tipo)
{
    switch (tipo) {
    case TipoArchivoElectronico::Protocolo:
        return QStringLiteral("Protocolo");
    case TipoArchivoElectronico::PolizaA:
        return QStringLiteral("Poliza");
    case TipoArchivoElectronico::PolizaB:
        return QStringLiteral("Poliza-B");
    case TipoArchivoElectronico::ExpedienteProtocolo:
        return QStringLiteral("Expediente.Prt");
    case TipoArchivoElectronico::ExpedientePoliza:
        return QStringLiteral("Expediente.Pol");
    }
    // Reached only for a value outside the enum.
    return {};
}

bool EsPoliza(TipoArchivoElectronico tipo)
{
    return tipo == TipoArchivoElectronico::PolizaA || tipo == TipoArchivoElectronico::PolizaB;
}

// The last `cifras` characters of the number padded with zeros.
QString NumeroConCeros(const QString& numero, int cifras)
{
    // For example, "37" with 5 digits gives "0000037".right(5) = "00037"; a longer number keeps
    // only its last digits, so "1234567" gives "34567".
    return (QString(cifras, u'0') + numero).right(cifras);
}

bool TodoCifras(const QString& texto)
{
    // Empty text fails, and only ASCII digits count.
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

bool EsExpediente(TipoArchivoElectronico tipo)
{
    return tipo == TipoArchivoElectronico::ExpedienteProtocolo || tipo == TipoArchivoElectronico::ExpedientePoliza;
}

QString MotivoDatosNoValidos(const DatosArchivoElectronico& datos)
{
    // Any run of digits is accepted, including "0".
    if (!TodoCifras(datos.numero))
        return QStringLiteral("Escriba el número del documento");
    // The year must be exactly four digits with no leading zero: "2021" passes, while "21" and
    // "0999" are refused.
    if (!TodoCifras(datos.ano) || datos.ano.size() != 4 || datos.ano.front() == u'0')
        return QStringLiteral("Escriba el año del documento con sus cuatro cifras");
    // Case files have no notary level, so the notary checks do not apply to them.
    if (EsExpediente(datos.tipo))
        return {};
    if (datos.carpetaNotario.isEmpty())
        return QStringLiteral("Seleccione el notario del documento");
    // The notary folder must pass the same name rules (no separators, no "..") and must not start
    // with a dot, so that it stays a single level below the year.
    if (!MotivoNombreNoValido(datos.carpetaNotario).isEmpty() || datos.carpetaNotario.startsWith(u'.'))
        return QStringLiteral("La carpeta del notario «%1» no es válida; revise la configuración de los notarios")
            .arg(datos.carpetaNotario);
    return {};
}

double CodNumeroArchivo(const DatosArchivoElectronico& datos)
{
    const int ano = datos.ano.toInt();
    const int numero = datos.numero.toInt();
    // Case files use EncodeCod6 and no bis. Other types use EncodeCod plus 0.3 per bis, so bis 2
    // adds 0.6.
    if (EsExpediente(datos.tipo))
        return EncodeCod6(ano, numero);
    return EncodeCod(ano, numero) + 0.3 * datos.bis;
}

QString TextoHistoricoArchivo(TipoArchivoElectronico tipo, double codNumero)
{
    QString texto;
    switch (tipo) {
    case TipoArchivoElectronico::Protocolo:
        texto = QStringLiteral("Protocolo: ");
        break;
    case TipoArchivoElectronico::PolizaA:
        texto = QStringLiteral("Póliza A: ");
        break;
    case TipoArchivoElectronico::PolizaB:
        texto = QStringLiteral("Póliza B: ");
        break;
    case TipoArchivoElectronico::ExpedienteProtocolo:
    case TipoArchivoElectronico::ExpedientePoliza:
        texto = QStringLiteral("Expediente: ");
        break;
    }
    // Both case-file kinds print the same label. Number and year are decoded from the code, as in
    // "Protocolo: 37 / 2021".
    return texto + QString::number(CodToNum(codNumero)) + QStringLiteral(" / ") + QString::number(CodToAno(codNumero));
}

QString CarpetaRelativaArchivo(const DatosArchivoElectronico& datos)
{
    // For example, Protocolo, 2021, notary folder "N01", number "37", bis 1 gives
    // "Archivos/Protocolo/2021/N01/00037-1Bis". ExpedientePoliza, 2021, "37" gives
    // "Archivos/Expediente.Pol/2021/000037".
    QStringList niveles{QStringLiteral("Archivos"), CarpetaTipo(datos.tipo), datos.ano};
    if (!EsExpediente(datos.tipo))
        niveles.append(datos.carpetaNotario);
    // Case files pad the number to six digits and the other types to five.
    QString numero = NumeroConCeros(datos.numero, EsExpediente(datos.tipo) ? 6 : 5);
    if (datos.bis > 0 && !EsExpediente(datos.tipo))
        numero += QStringLiteral("-%1Bis").arg(datos.bis);
    niveles.append(numero);
    return niveles.join(u'/');
}

QString RutaArchivoElectronico(const QString& rutaNorvel, const DatosArchivoElectronico& datos)
{
    // A missing base comes back unchanged, for the caller's isDir check to refuse.
    if (rutaNorvel.isEmpty() || !QFileInfo(rutaNorvel).isDir())
        return rutaNorvel;
    QString ruta = SlashSep(rutaNorvel, CarpetaRelativaArchivo(datos));
    // mkpath is also true when the folder already exists. When it fails, the path returned does
    // not exist and no "Electronicos" level is added.
    if (QDir().mkpath(ruta) && EsPoliza(datos.tipo)) {
        ruta = SlashSep(ruta, QStringLiteral("Electronicos"));
        // If this mkpath fails, the returned folder is missing and the caller sees that.
        QDir().mkpath(ruta);
    }
    return ruta;
}

QString MotivoNombreNoValido(const QString& nombre)
{
    // An empty name is allowed because NombreEnCarpeta then uses the file's own name.
    if (nombre.isEmpty())
        return {};
    const bool separadores =
        std::any_of(nombre.begin(), nombre.end(), [](QChar c) { return kCaracteresProhibidos.contains(c); });
    // "." and ".." would name the folder itself or its parent, and an absolute path would leave
    // the folder altogether.
    if (separadores || nombre == u"." || nombre == u".." || QDir::isAbsolutePath(nombre))
        return QStringLiteral("El nombre del fichero no puede llevar carpetas ni unidades, ni los caracteres "
                              "\\ / : * ? \" < > |; escriba solo el nombre del fichero");
    // Other_Control covers characters such as tab and newline.
    if (std::any_of(nombre.begin(), nombre.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return QStringLiteral("El nombre del fichero lleva caracteres de control");
    // The limit counts UTF-8 bytes, not characters: 126 letters "é", at two bytes each, make 252
    // bytes and are refused.
    if (nombre.toUtf8().size() > kMaximoBytesNombre)
        return QStringLiteral("El nombre del fichero es demasiado largo");
    return {};
}

QString NombreEnCarpeta(const QString& escrito, const QString& fichero)
{
    if (escrito.isEmpty())
        return QFileInfo(fichero).fileName();
    // The test is case-insensitive and looks anywhere in the name: "acta" becomes "acta.pdf",
    // while "acta.PDF.old" is kept as typed.
    return escrito.toUpper().contains(QStringLiteral(".PDF")) ? escrito : escrito + QStringLiteral(".pdf");
}

ResultadoCopia CopiaSinSobrescribir(const QString& origen, const QString& destino, QString& motivo)
{
    QFile entrada(origen);
    // The source is opened first, so a source that cannot be read leaves nothing at the
    // destination.
    if (!entrada.open(QIODevice::ReadOnly)) {
        motivo = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(origen), entrada.errorString());
        return ResultadoCopia::Fallo;
    }
    QFile salida(destino);
    // NewOnly is O_CREAT | O_EXCL: it fails on any name already there, a dangling link included.
    if (!salida.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        // exists() is false for a dangling link, hence the separate isSymLink test. On Existe,
        // `motivo` is left untouched.
        if (QFileInfo::exists(destino) || QFileInfo(destino).isSymLink())
            return ResultadoCopia::Existe;
        motivo = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(destino), salida.errorString());
        return ResultadoCopia::Fallo;
    }
    QString error;
    // The loop ends on an empty read, which is either end of file or a read error, or after a
    // short write sets the error.
    while (error.isEmpty()) {
        const QByteArray bloque = entrada.read(kBloqueCopia);
        // An empty block with no error is end of file. An empty source therefore gives an empty
        // copy and Copiado.
        if (bloque.isEmpty()) {
            if (entrada.error() != QFileDevice::NoError)
                error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(origen), entrada.errorString());
            break;
        }
        if (salida.write(bloque) != bloque.size())
            error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(destino), salida.errorString());
    }
    if (error.isEmpty())
        return ResultadoCopia::Copiado;
    // Only the file this call created is removed, so a file that already held the name is never
    // touched.
    salida.remove();
    motivo = error;
    return ResultadoCopia::Fallo;
}
