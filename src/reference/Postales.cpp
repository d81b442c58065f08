/*
 * Finds the data folder through the scanner alias of the current configuration. When POSTAL.DBF or
 * Postales/POSTAL18.DBF is missing there, it fetches the matching archive from the update server
 * and unpacks it in place. Actualizacion carries out one update in order: it checks the server
 * address, refuses symbolic links, and downloads each archive with its published SHA-256 into a
 * temporary folder. Only after the archive matches does it move the old tables aside and extract.
 * CompruebaTablaPostales asks the operator first and turns the module on when the configuration
 * has it off; ActualizaTablaPostales runs the update directly.
 */
#include "reference/Postales.h"

#include "reference/ExtraeZip.h"
#include "reference/TablasReferencia.h"

#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/TablaError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <array>
#include <initializer_list>
#include <stdexcept>

namespace {

const QString kIndicePostal = QStringLiteral("POSTAL.MDX");
const QString kArchivoPostal = QStringLiteral("POSTALES.ZIP");
const QString kArchivoPostales = QStringLiteral("POSTALES2.ZIP");
const QString kCarpetaSeguridad = QStringLiteral("ActualizaSeguridad");
const QString kAlmacen = QStringLiteral("norvel/almacen/tablasNorvel/");
const QString kSufijoCopia = QStringLiteral("_Copia_");

const QString kTituloActualizacion = QStringLiteral("Actualización de Postales");
const QString kRevise = QStringLiteral("Revise la configuración y la conexión a internet");

// A download that did not arrive; ends the update with the general error notice.
struct FalloDescarga : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An update that must not go on: its notice says why. The step under way has changed nothing yet.
struct Rechazo : std::runtime_error {
    // The reason is shown to the operator as its text; toStdString and fromStdString both use
    // UTF-8, so accents survive the round trip.
    explicit Rechazo(const QString& motivo) : std::runtime_error(motivo.toStdString()) {}
};

// A published hash is its 64 hexadecimal digits, the file's name may follow (as sha256sum writes).
constexpr qint64 kTamanoMaximoHuella = 1024;

void avisaActualizacion(const QString& texto, const QString& segundaLinea)
{
    Mensaje_Emergente(kTituloActualizacion, texto, segundaLinea, IconoInformacion, QStringLiteral("H"));
}

bool faltaTablaPostal(const QDir& carpeta)
{
    // Only existence is checked, not the content of the table.
    return !carpeta.exists(kTablaPostal);
}

bool faltanPostales(const QDir& carpeta)
{
    return !carpeta.exists(kCarpetaPostales + u'/' + kTablaPostal18);
}

// A path that is a symbolic link is never deleted, moved or written through: in a shared folder
// another user may have put it there.
void rechazaEnlace(const QString& ruta)
{
    // cleanPath drops a trailing separator, with which the path would name the link's target
    // rather than the link.
    if (QFileInfo(QDir::cleanPath(ruta)).isSymLink())
        throw Rechazo(QStringLiteral("%1 es un enlace simbólico; la actualización no se hace a través de él")
                          .arg(QDir::toNativeSeparators(ruta)));
}

// The hexadecimal digits of a published hash file, lower-case; empty when it holds none.
QByteArray huellaPublicada(const QString& fichero)
{
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // At most kTamanoMaximoHuella bytes are read; whitespace is collapsed and the first word is
    // kept and lower-cased, so "ABC…  POSTALES.ZIP\n" yields "abc…".
    const QByteArray huella = f.read(kTamanoMaximoHuella).simplified().split(' ').value(0).toLower();
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-f]{64}$"));
    return hexadecimal.match(QString::fromLatin1(huella)).hasMatch() ? huella : QByteArray();
}

// The folder of the alias, or empty when it cannot be found.
QString carpetaExistente(const QString& alias)
{
    try {
        // An absolute folder passes through as it is; a bare name is never looked up in the
        // current folder.
        const QString carpeta = DatabasePath(alias);
        // A path that exists but is a file counts as not found.
        return QFileInfo(carpeta).isDir() ? carpeta : QString();
    } catch (const TablaError&) {
        return {};
    }
}

class Actualizacion {
public:
    Actualizacion(QWidget* propietario, const QString& carpeta, const QString& servidor)
            : propietario_(propietario), carpeta_(carpeta), servidor_(servidor)
    {
    }

    void ejecuta()
    {
        AvisoEspera espera(QStringLiteral("Descargando ficheros..."), propietario_);
        try {
            // The server address and both folders are checked before anything is created or
            // downloaded.
            compruebaServidor();
            rechazaEnlace(carpeta_.path());
            // The backup folder is checked before mkpath, so a link already standing there stops
            // the update.
            rechazaEnlace(seguridad());
            // descargas_ is invalid when its temporary folder could not be made; the isDir check
            // confirms that a folder now stands at the backup path.
            if (!descargas_.isValid() || !QDir().mkpath(seguridad()) || !QFileInfo(seguridad()).isDir()) {
                avisaActualizacion(
                    QStringLiteral("No se ha podido crear la carpeta para almacenar una copia de seguridad"), kRevise);
                return;
            }
            // The two sets are handled independently, main table first; a Rechazo raised while
            // handling it skips the second.
            if (faltaTablaPostal(carpeta_))
                actualizaTablaPostal(espera);
            if (faltanPostales(carpeta_))
                actualizaPostales(espera);
        } catch (const Rechazo& rechazo) {
            // The progress window is closed before each failure notice.
            espera.cierra();
            avisaActualizacion(QString::fromStdString(rechazo.what()), kRevise);
        } catch (const std::exception&) {
            espera.cierra();
            avisaActualizacion(QStringLiteral("Se ha producido un error al descargar el fichero"), kRevise);
        }
    }

private:
    QString seguridad() const { return carpeta_.filePath(kCarpetaSeguridad); }

    QString direccion(const QString& nombre) const
    {
        QString base = servidor_.trimmed();
        if (!base.endsWith(u'/'))
            base += u'/';
        return base + kAlmacen + nombre;
    }

    void compruebaServidor() const
    {
        // An empty name makes this the address of the store folder itself, which is what
        // DireccionDeDescargaSegura judges.
        if (!DireccionDeDescargaSegura(QUrl(direccion({}), QUrl::StrictMode)))
            throw Rechazo(QStringLiteral("La dirección del servidor de actualizaciones debe empezar por https://: %1")
                              .arg(servidor_));
    }

    // Whether the server has the file; any other failure is an error of the update.
    bool descargaEn(const QString& nombre, const QString& ruta, bool conVentana)
    {
        QString motivo;
        // Only the archive gets the cancellable progress window; the hash file is fetched without
        // one.
        const FinDescarga fin = conVentana ? DescargaFichero(propietario_, direccion(nombre), ruta, &motivo)
                                           : DescargaFichero(direccion(nombre), ruta, {}, &motivo);
        // Fallida ends the whole update with the general notice; any outcome other than Descargado
        // means the server lacks the file.
        if (fin == FinDescarga::Fallida)
            throw FalloDescarga(motivo.toStdString());
        return fin == FinDescarga::Descargado;
    }

    // The archive, in a private folder of this update (the data folder is shared), once it matches
    // the SHA-256 the server publishes beside it as "<archive>.sha256"; empty when the server has no
    // such archive.
    QString descarga(const QString& nombre)
    {
        const QString huella = descargas_.filePath(nombre + QStringLiteral(".sha256"));
        // The hash is fetched first; if it is missing that is no error here, but the archive is
        // then rejected once it has arrived.
        const bool hayHuella = descargaEn(nombre + QStringLiteral(".sha256"), huella, false);
        const QString ruta = descargas_.filePath(nombre);
        if (!descargaEn(nombre, ruta, true))
            return {};
        const QByteArray publicada = hayHuella ? huellaPublicada(huella) : QByteArray();
        // The computed hash is compared byte for byte with the lower-case digits; on mismatch or
        // when no hash is published, the archive is deleted and the data folder is untouched.
        if (publicada.isEmpty() || HuellaSha256(ruta) != publicada) {
            QFile::remove(ruta);
            throw Rechazo(
                QStringLiteral("%1 no coincide con la huella SHA-256 publicada y no se ha instalado").arg(nombre));
        }
        return ruta;
    }

    // Unpacks the archive and tells how it went; a set counts as installed when `marcas` are there.
    bool instala(const QString& archivo, std::initializer_list<QString> marcas, AvisoEspera& espera)
    {
        // Once completo is false, && keeps it false and skips the remaining existence checks.
        bool completo = ExtraeZip(archivo, carpeta_.path());
        for (const QString& marca : marcas)
            completo = completo && carpeta_.exists(marca);
        if (completo) {
            avisaActualizacion(QStringLiteral("La base de datos de códigos postales se ha actualizado correctamente"),
                               QStringLiteral("Actualización finalizada"));
        } else {
            // Only a failed install closes the progress window; the success notice appears while
            // it is still open.
            espera.cierra();
            avisaActualizacion(QStringLiteral("Problemas al extraer los datos seleccionados"),
                               QStringLiteral("Repita la operación"));
        }
        return completo;
    }

    void mueve(const QString& origen, const QString& destino)
    {
        // A missing source is skipped, so a first install with no old table moves nothing.
        if (QFileInfo::exists(origen))
            MueveUnArchivo(propietario_, origen, destino, false, kSufijoCopia);
    }

    void actualizaTablaPostal(AvisoEspera& espera)
    {
        const QString archivo = descarga(kArchivoPostal);
        if (archivo.isEmpty()) {
            avisaActualizacion(QStringLiteral("No se ha encontrado el fichero de postales a actualizar"), kRevise);
            return;
        }
        // Every table and backup path is checked for links before anything is removed, so a
        // refusal leaves both the current copy and the backup intact.
        const QDir copia(seguridad());
        const std::array<QString, 2> tabla{kTablaPostal, kIndicePostal};
        for (const QString& fichero : tabla) {
            rechazaEnlace(carpeta_.filePath(fichero));
            rechazaEnlace(copia.filePath(fichero));
        }
        // The previous backup is removed first, then the current table and its index are moved
        // into the backup folder.
        for (const QString& fichero : tabla) {
            QFile::remove(copia.filePath(fichero));
            mueve(carpeta_.filePath(fichero), copia.filePath(fichero));
        }
        // On success the backup of the old table is kept.
        if (instala(archivo, {kTablaPostal, kIndicePostal}, espera))
            return;
        // On failure, whatever the extraction left is removed and the backup is moved back into
        // place.
        for (const QString& fichero : tabla) {
            QFile::remove(carpeta_.filePath(fichero));
            mueve(copia.filePath(fichero), carpeta_.filePath(fichero));
        }
    }

    void actualizaPostales(AvisoEspera& espera)
    {
        const QString archivo = descarga(kArchivoPostales);
        // A missing second archive ends this step silently, unlike the main table, which tells the
        // operator.
        if (archivo.isEmpty())
            return;
        rechazaEnlace(carpeta_.filePath(kCarpetaPostales));
        // The whole Postales folder is deleted before extraction; no backup of it is kept.
        if (carpeta_.exists(kCarpetaPostales))
            BorrarCarpeta(carpeta_.filePath(kCarpetaPostales));
        instala(archivo, {kCarpetaPostales + u'/' + kTablaPostal18}, espera);
    }

    QWidget* propietario_;
    QDir carpeta_;
    QString servidor_;
    // QTemporaryDir removes its folder when the Actualizacion is destroyed, which here is at the
    // end of the statement that ran ejecuta.
    QTemporaryDir descargas_; // the archives, deleted after use whatever happened
};

} // namespace

QString DatabasePath(const QString& alias)
{
    return RutaDelAlias(alias);
}

void ActualizaTablaPostales(QWidget* propietario)
{
    TClaseConfEscaner& configuracion = ConfiguracionActual();
    // This is empty both for an alias the configuration does not know and for a path that is not a
    // folder.
    const QString carpeta = carpetaExistente(configuracion.GetAliasEscaner());
    if (carpeta.isEmpty()) {
        avisaActualizacion(QStringLiteral("No se ha encontrado la ruta donde descargar los ficheros"), kRevise);
        return;
    }
    Actualizacion(propietario, carpeta, configuracion.GetServidorActualizaciones()).ejecuta();
}

void CompruebaTablaPostales(QWidget* propietario)
{
    TClaseConfEscaner& configuracion = ConfiguracionActual();
    const QString carpeta = carpetaExistente(configuracion.GetAliasEscaner());
    if (carpeta.isEmpty()) {
        Mensaje_Emergente(QStringLiteral("Error en la configuración"),
                          QStringLiteral("No se ha encontrado la ruta a la base de datos de códigos postales"),
                          QString(), IconoAdvertencia, QStringLiteral("H"));
        return;
    }
    // Nothing is asked when both sets are present.
    if (!faltaTablaPostal(QDir(carpeta)) && !faltanPostales(QDir(carpeta)))
        return;
    TClaseConfNorvel* norvel = configuracion.ConfNorvel();
    // A null configuration falls through to the plain download question.
    if (norvel && !norvel->ActivarCodigosPostales()) {
        if (!Mensaje_SiNo(propietario,
                          QStringLiteral("¿Desea activar el módulo y descargar ahora los datos necesarios?\r"
                                         "Con Velmora podrá disfrutar de forma gratuita del módulo de postales\r"
                                         "Para más información llame a nuestro servicio ténico"),
                          QStringLiteral("Activación del módulo de Códigos Postales"), QStringLiteral("Atención")))
            return;
        // The module is switched on before the download, so it stays on even if the download then
        // fails.
        norvel->SetActivarCodigosPostales(true);
    } else if (!Mensaje_SiNo(propietario,
                             QStringLiteral("¿Desea descargar ahora los datos necesarios?\r"
                                            "Esta operación tardará pocos minutos"),
                             QStringLiteral("Para el correcto funcionamiento del módulo de códigos postales "
                                            "necesita descargar un fichero actualizado de los mismos"),
                             QStringLiteral("Actualizar la base de datos de códigos postales"))) {
        return;
    }
    ActualizaTablaPostales(propietario);
}

void CompruebaViasConocidas(QString& domicilio, QString& tipoVia)
{
    struct Prefijo {
        const char* inicio;
        const char* tipo;
    };
    // Prefixes are tried in order and case-sensitively, and the first match wins; e.g. "C. MAYOR
    // 1" gives type CL and address "MAYOR 1".
    static constexpr std::array<Prefijo, 3> kPrefijos{{{"C. ", "CL"}, {"PLZA ", "PZ"}, {"CRTA ", "CR"}}};
    for (const Prefijo& prefijo : kPrefijos) {
        const QString inicio = QString::fromLatin1(prefijo.inicio);
        if (domicilio.startsWith(inicio)) {
            tipoVia = QString::fromLatin1(prefijo.tipo);
            domicilio = domicilio.mid(inicio.size());
            return;
        }
    }
    // Any other address keeps its text unchanged and gets CL.
    tipoVia = QStringLiteral("CL");
}
