/*
 * CompruebaActualizacion first decides from the last-check date in the settings file whether a
 * quiet check is due, then hands over to a Comprobacion. Comprobacion builds the https folder
 * address and downloads the version file into a temporary file. It validates the application's
 * section, records the check date and compares the dates, then asks the operator. On consent it
 * downloads the installer, checks its SHA-256 and signature, and runs it with the password on its
 * standard input. FicheroDescargado deletes each temporary file when its scope ends, whichever way
 * it ends. The avisar_ flag controls every failure message: it is false for quiet checks and
 * becomes true once the operator agrees to install.
 */
#include "outside/configwindow/ActualizacionWeb.h"

#include "outside/config/FicheroIni.h"
#include "outside/configwindow/FirmaInstalador.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/Rnumcad.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace {

const QString kSeccionActualizacion = QStringLiteral("ACTUALIZACION");
const QString kClaveUltimaComprobacion = QStringLiteral("UltimaComprobacion");
// Format of the version file's Fecha and of the date in the question; the last-check date is
// stored in ISO form instead.
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// Filled by leeVersion, and returned only when the date, installer name, hash and signature have
// all passed its checks; version may be empty.
struct VersionPublicada {
    QDate fecha;
    QString version;
    QString instalador;
    QByteArray sha256; // lower-case hex
    QByteArray firma;
};

// Deletes a downloaded file on every way out.
class FicheroDescargado {
public:
    explicit FicheroDescargado(QString ruta) : ruta_(std::move(ruta)) {}
    ~FicheroDescargado()
    {
        // An empty path means the temporary file could not be made, so there is nothing to remove.
        if (!ruta_.isEmpty())
            QFile::remove(ruta_);
    }
    // Not copyable, so each path has exactly one owner and is removed once.
    FicheroDescargado(const FicheroDescargado&) = delete;
    FicheroDescargado& operator=(const FicheroDescargado&) = delete;
    const QString& ruta() const { return ruta_; }

private:
    QString ruta_;
};

// Runs the installer to its end, with a notice meanwhile, its password as the one line of its
// standard input. Empty when it ended well; otherwise why not.
QString ejecutaInstalador(QWidget* propietario, const QString& instalador, const QStringList& argumentos,
                          const QString& password)
{
    QProcess proceso;
    // The installer's output goes straight to this program's own standard output and error rather
    // than being buffered here.
    proceso.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop espera;
    // The password is written only once the process has started; closing the write channel then
    // gives the installer end of input after that single line.
    QObject::connect(&proceso, &QProcess::started, &proceso, [&] {
        proceso.write(password.toUtf8() + '\n');
        proceso.closeWriteChannel();
    });
    QObject::connect(&proceso, &QProcess::finished, &espera, &QEventLoop::quit);
    // Only FailedToStart quits the loop here, because that error comes without a finished signal;
    // other errors are followed by finished.
    QObject::connect(&proceso, &QProcess::errorOccurred, &espera, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            espera.quit();
    });
    // A 0…0 range shows a busy bar, and the empty cancel text leaves no cancel button;
    // window-modal blocks the owner while the installer runs.
    QProgressDialog aviso(QStringLiteral("Instalando la versión nueva..."), QString(), 0, 0, propietario);
    aviso.setWindowTitle(QStringLiteral("Actualización"));
    aviso.setWindowModality(Qt::WindowModal);
    aviso.setMinimumDuration(0);
    aviso.show();
    proceso.start(instalador, argumentos);
    // The nested event loop keeps the notice painted and delivers the process signals until the
    // installer finishes or cannot start.
    espera.exec();
    if (proceso.error() == QProcess::FailedToStart)
        return QStringLiteral("%1: %2").arg(instalador, proceso.errorString());
    if (proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        return QStringLiteral("El instalador terminó con un error (código %1).").arg(proceso.exitCode());
    return {};
}

// The check is due when the stored date is missing or unparseable, lies after today (clock set
// back), or is at least `dias` days old. With dias 7, a check 3 days ago is not due, and one 7
// days ago is; dias 0 makes every check due.
bool tocaComprobar(const QString& ficheroIni, int dias)
{
    const QDate ultima =
        QDate::fromString(LeeIni(ficheroIni, kSeccionActualizacion, kClaveUltimaComprobacion), Qt::ISODate);
    const QDate hoy = Ahora().date();
    return !ultima.isValid() || ultima > hoy || ultima.daysTo(hoy) >= dias;
}

// Called only after a version file has been read and validated, so a failed download does not
// postpone the next attempt.
void anotaComprobacion(const QString& ficheroIni)
{
    try {
        EscribeIni(ficheroIni, kSeccionActualizacion, kClaveUltimaComprobacion, Ahora().date().toString(Qt::ISODate));
    } catch (const ErrorIni&) {
        // Unrecorded, the next start simply checks again.
    }
}

// The folder of the version file on the server, or the reason it cannot be used.
std::optional<QUrl> carpetaEnServidor(const QString& servidor, const QString& ruta, QString& motivo)
{
    QString base = servidor.trimmed();
    while (base.endsWith(QChar('/')))
        base.chop(1);
    const QUrl url(base + QChar('/') + ruta + QChar('/'), QUrl::StrictMode);
    // The reason quotes the setting as the operator typed it, not the built address.
    if (!DireccionDeDescargaSegura(url)) {
        motivo = QStringLiteral("La dirección debe empezar por https://: %1").arg(servidor);
        return std::nullopt;
    }
    return url;
}

// The version file's section for the application, or the reason it is not usable.
std::optional<VersionPublicada> leeVersion(const QString& fichero, const QString& aplicacion, QString& motivo)
{
    if (!ExisteSeccionIni(fichero, aplicacion)) {
        motivo = QStringLiteral("no tiene la sección [%1]").arg(aplicacion);
        return std::nullopt;
    }
    // Every value is trimmed; a missing key reads as empty and then fails its check below.
    auto lee = [&](const char* clave) { return LeeIni(fichero, aplicacion, QLatin1String(clave)).trimmed(); };
    // The hash is lower-cased so upper-case hex is accepted. Invalid Base64 in Firma yields an
    // empty array, which fails the size check.
    VersionPublicada publicada{
        QDate::fromString(lee("Fecha"), kFormatoFecha), lee("Version"), lee("Instalador"),
        lee("SHA256").toLower().toLatin1(),
        QByteArray::fromBase64(lee("Firma").toLatin1(), QByteArray::AbortOnBase64DecodingErrors)};
    // Only letters, digits, '.', '_' and '-', never a leading dot, so no "/" or "../" can make the
    // installer name resolve outside the version file's folder.
    static const QRegularExpression nombreSeguro(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-f]{64}$"));
    // Checks run in this order and the first failure sets the reason; the Version text is never
    // checked.
    if (!publicada.fecha.isValid())
        motivo = QStringLiteral("la fecha «%1» no es una fecha dd/mm/aaaa").arg(lee("Fecha"));
    else if (!nombreSeguro.match(publicada.instalador).hasMatch())
        motivo = QStringLiteral("el nombre del instalador «%1» no es válido").arg(publicada.instalador);
    else if (!hexadecimal.match(QString::fromLatin1(publicada.sha256)).hasMatch())
        motivo = QStringLiteral("falta la huella SHA256 del instalador o no es válida");
    else if (publicada.firma.size() != TAMANO_FIRMA_INSTALADOR)
        motivo = QStringLiteral("falta la firma del instalador o no es válida");
    else
        return publicada;
    return std::nullopt;
}

// One run of the check; failures are told when the operator asked for the check or has already
// agreed to install.
class Comprobacion {
public:
    Comprobacion(QWidget* propietario, const TRegistroAplicacion& aplicacion, bool silencioso)
            : propietario_(propietario), aplicacion_(aplicacion), avisar_(!silencioso),
              titulo_(QStringLiteral("Actualización de %1").arg(aplicacion.sNombreAplicacion))
    {
    }

    ResultadoActualizacion ejecuta()
    {
        const TClassConfWebUpdate ajustes(aplicacion_.sFicheroConfiguracion);
        // An empty server is rejected before an address is built; in a quiet check this, like
        // every failure before consent, stays silent.
        if (ajustes.GetServidorActualizaciones().trimmed().isEmpty())
            return falla(QStringLiteral("No hay ningún servidor de actualizaciones configurado."),
                         QStringLiteral("Indíquelo en la configuración, en la página Actualizaciones."));
        QString motivo;
        const std::optional<QUrl> carpeta =
            carpetaEnServidor(ajustes.GetServidorActualizaciones(), aplicacion_.sPathInternetFichero, motivo);
        if (!carpeta)
            return falla(QStringLiteral("La dirección del servidor de actualizaciones no es válida."), motivo);
        // descargaVersion has already reported its own failure.
        const std::optional<VersionPublicada> publicada = descargaVersion(*carpeta);
        if (!publicada)
            return ResultadoActualizacion::Fallida;
        // Recorded before the comparison, so an up-to-date result also counts as a check.
        anotaComprobacion(aplicacion_.sFicheroConfiguracion);
        // Only dates are compared: a published date equal to the program's own counts as up to
        // date.
        if (publicada->fecha <= aplicacion_.dFechaVersionAplicacion) {
            if (avisar_)
                Mensaje_Info(
                    propietario_,
                    QStringLiteral("%1 está al día: no hay ninguna versión nueva.").arg(aplicacion_.sNombreAplicacion),
                    titulo_);
            return ResultadoActualizacion::AlDia;
        }
        // The question is asked in quiet checks too; it is the only thing a quiet check shows
        // before consent.
        if (!Mensaje_SiNo(propietario_, pregunta(*publicada), QStringLiteral("¿Desea descargarla e instalarla ahora?"),
                          titulo_))
            return ResultadoActualizacion::Rechazada;
        // From consent on, every failure is shown even in a quiet check.
        avisar_ = true;
        return instala(*carpeta, *publicada);
    }

private:
    std::optional<VersionPublicada> descargaVersion(const QUrl& carpeta)
    {
        // The version file lives only until this method returns, after it has been parsed.
        const FicheroDescargado fichero(FicheroTemporal_({}, QStringLiteral("VER"), QStringLiteral("ini")));
        const QUrl direccion = carpeta.resolved(QUrl(aplicacion_.sFicheroVersionIni));
        QString motivo;
        if (fichero.ruta().isEmpty() || !DescargarFichero(direccion.toString(), fichero.ruta(), {}, &motivo)) {
            falla(QStringLiteral("No se ha podido comprobar si hay una versión nueva."), motivo);
            return std::nullopt;
        }
        // The result of falla is ignored; the empty optional is what tells ejecuta the check
        // failed.
        std::optional<VersionPublicada> publicada = leeVersion(fichero.ruta(), aplicacion_.sNombreAplicacion, motivo);
        if (!publicada)
            falla(QStringLiteral("El fichero de versiones del servidor no es válido."),
                  QStringLiteral("%1: %2").arg(direccion.toString(), motivo));
        return publicada;
    }

    QString pregunta(const VersionPublicada& publicada) const
    {
        // With Version "2022.03" the text reads "(2022.03, del dd/MM/yyyy)"; with no Version, just
        // "(del dd/MM/yyyy)".
        const QString cual = publicada.version.isEmpty()
            ? QStringLiteral("del %1").arg(publicada.fecha.toString(kFormatoFecha))
            : QStringLiteral("%1, del %2").arg(publicada.version, publicada.fecha.toString(kFormatoFecha));
        return QStringLiteral("Hay una versión nueva de %1 (%2).").arg(aplicacion_.sNombreAplicacion, cual);
    }

    ResultadoActualizacion instala(const QUrl& carpeta, const VersionPublicada& publicada)
    {
        // The temporary file keeps the published suffix ("Velmora.run" gives "run"), or "bin" when
        // there is none.
        const QString extension = QFileInfo(publicada.instalador).suffix();
        FicheroDescargado instalador(
            FicheroTemporal_({}, QStringLiteral("ACT"), extension.isEmpty() ? QStringLiteral("bin") : extension));
        QString motivo;
        if (instalador.ruta().isEmpty()
            || !DescargarFichero(propietario_, carpeta.resolved(QUrl(publicada.instalador)).toString(),
                                 instalador.ruta(), &motivo))
            return falla(QStringLiteral("No se ha podido descargar el instalador."), motivo);
        const QString noCoincide =
            QStringLiteral("El instalador descargado no coincide con el publicado y no se ha ejecutado.");
        const QString borrado = QStringLiteral("Se ha borrado el fichero descargado. Inténtelo más tarde o avise al "
                                               "servicio técnico.");
        // Compared exactly with the lower-cased published text; on this or any later failure the
        // destructor of instalador deletes the file, as the message says.
        if (HuellaSha256(instalador.ruta()) != publicada.sha256)
            return falla(noCoincide, borrado);
        // The signature is checked only after the hash has matched; an empty reason means the key
        // confirmed it.
        if (const QString contraFirma =
                MotivoContraFirma(instalador.ruta(), publicada.firma, aplicacion_.sClavePublica);
            !contraFirma.isEmpty())
            return falla(noCoincide, contraFirma + QStringLiteral("\r") + borrado);
        // Owner read and execute only, so the file can be run.
        QFile::setPermissions(instalador.ruta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (const QString error = ejecutaInstalador(
                propietario_, instalador.ruta(), aplicacion_.sParamsFicheroActualiza, aplicacion_.sPasswordInstalador);
            !error.isEmpty())
            return falla(QStringLiteral("La instalación no se ha completado."), error);
        return ResultadoActualizacion::Instalada;
    }

    // Always returns Fallida, so callers can return its result directly.
    ResultadoActualizacion falla(const QString& texto, const QString& motivo)
    {
        if (avisar_)
            Mensajes(propietario_, TipoMensaje::Aviso, texto, IconoError, titulo_, motivo);
        return ResultadoActualizacion::Fallida;
    }

    QWidget* propietario_;
    // A reference: the record must outlive the check, which holds because Comprobacion is a
    // temporary inside CompruebaActualizacion.
    const TRegistroAplicacion& aplicacion_;
    bool avisar_;
    QString titulo_;
};

} // namespace

TClassConfWebUpdate::TClassConfWebUpdate(const QString& ficheroIni) : configuracion_(ficheroIni) {}

// The installer password is read from the settings once, when the record is built. The public key
// path is made absolute beside the executable and cleaned.
TRegistroAplicacion RegistroAplicacionVelmora(const QString& ficheroConfiguracion)
{
    const TClassConfWebUpdate ajustes(ficheroConfiguracion);
    return {QStringLiteral("Velmora"),
            QDate(2022, 1, 19),
            ficheroConfiguracion,
            QStringLiteral("norvel/almacen/version"),
            QStringLiteral("VersionGS.ini"),
            {QStringLiteral("/SILENT"), QStringLiteral("/NOCANCEL")},
            ajustes.GetPasswordInstalador(),
            QDir::cleanPath(QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral(VELMORA_CLAVE_ACTUALIZACIONES_INSTALADA)))};
}

ResultadoActualizacion CompruebaActualizacion(QWidget* propietario, int diasEntreComprobaciones,
                                              const TRegistroAplicacion& aplicacion, bool silencioso)
{
    // A quiet check that is not due returns before any network access; one asked for by the
    // operator skips the date test.
    if (silencioso && !tocaComprobar(aplicacion.sFicheroConfiguracion, diasEntreComprobaciones))
        return ResultadoActualizacion::NoComprobada;
    return Comprobacion(propietario, aplicacion, silencioso).ejecuta();
}
