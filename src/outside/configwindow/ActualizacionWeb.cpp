#include "outside/configwindow/ActualizacionWeb.h"

#include "outside/config/FicheroIni.h"
#include "outside/files/Rficheros.h"
#include "outside/files/Rshell.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/Rnumcad.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <optional>

namespace {

const QString kSeccionActualizacion = QStringLiteral("ACTUALIZACION");
const QString kClaveUltimaComprobacion = QStringLiteral("UltimaComprobacion");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

struct VersionPublicada {
    QDate fecha;
    QString version;
    QString instalador;
    QByteArray sha256; // lower-case hex
};

// Deletes a downloaded file on every way out unless it is kept.
class FicheroDescargado {
public:
    explicit FicheroDescargado(QString ruta) : ruta_(std::move(ruta)) {}
    ~FicheroDescargado()
    {
        if (!conservar_ && !ruta_.isEmpty())
            QFile::remove(ruta_);
    }
    FicheroDescargado(const FicheroDescargado&) = delete;
    FicheroDescargado& operator=(const FicheroDescargado&) = delete;
    const QString& ruta() const { return ruta_; }
    void conserva() { conservar_ = true; }

private:
    QString ruta_;
    bool conservar_ = false;
};

// The password may hold blanks or quotes; quoted, it still reaches the installer as one argument.
QString citaArgumento(const QString& texto)
{
    if (!texto.isEmpty() && !texto.contains(QRegularExpression(QStringLiteral("[\\s\"]"))))
        return texto;
    QString citado = texto;
    citado.replace(QChar('"'), QStringLiteral("\\\""));
    return QChar('"') + citado + QChar('"');
}

bool tocaComprobar(const QString& ficheroIni, int dias)
{
    const QDate ultima =
        QDate::fromString(LeeIni(ficheroIni, kSeccionActualizacion, kClaveUltimaComprobacion), Qt::ISODate);
    const QDate hoy = Ahora().date();
    return !ultima.isValid() || ultima > hoy || ultima.daysTo(hoy) >= dias;
}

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
    const QString esquema = url.scheme().toLower();
    const bool segura = esquema == QStringLiteral("https") && !url.host().isEmpty();
    const bool local = esquema == QStringLiteral("http") && url.host() == QStringLiteral("127.0.0.1");
    if (!url.isValid() || !(segura || local)) {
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
    auto lee = [&](const char* clave) { return LeeIni(fichero, aplicacion, QLatin1String(clave)).trimmed(); };
    VersionPublicada publicada{QDate::fromString(lee("Fecha"), kFormatoFecha), lee("Version"), lee("Instalador"),
                               lee("SHA256").toLower().toLatin1()};
    static const QRegularExpression nombreSeguro(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9._-]*$"));
    static const QRegularExpression hexadecimal(QStringLiteral("^[0-9a-f]{64}$"));
    if (!publicada.fecha.isValid())
        motivo = QStringLiteral("la fecha «%1» no es una fecha dd/mm/aaaa").arg(lee("Fecha"));
    else if (!nombreSeguro.match(publicada.instalador).hasMatch())
        motivo = QStringLiteral("el nombre del instalador «%1» no es válido").arg(publicada.instalador);
    else if (!hexadecimal.match(QString::fromLatin1(publicada.sha256)).hasMatch())
        motivo = QStringLiteral("falta la huella SHA256 del instalador o no es válida");
    else
        return publicada;
    return std::nullopt;
}

QByteArray huellaSha256(const QString& fichero)
{
    QFile f(fichero);
    QCryptographicHash huella(QCryptographicHash::Sha256);
    if (!f.open(QIODevice::ReadOnly) || !huella.addData(&f))
        return {};
    return huella.result().toHex();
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
        if (ajustes.GetServidorActualizaciones().trimmed().isEmpty())
            return falla(QStringLiteral("No hay ningún servidor de actualizaciones configurado."),
                         QStringLiteral("Indíquelo en la configuración, en la página Actualizaciones."));
        QString motivo;
        const std::optional<QUrl> carpeta =
            carpetaEnServidor(ajustes.GetServidorActualizaciones(), aplicacion_.sPathInternetFichero, motivo);
        if (!carpeta)
            return falla(QStringLiteral("La dirección del servidor de actualizaciones no es válida."), motivo);
        const std::optional<VersionPublicada> publicada = descargaVersion(*carpeta);
        if (!publicada)
            return ResultadoActualizacion::Fallida;
        anotaComprobacion(aplicacion_.sFicheroConfiguracion);
        if (publicada->fecha <= aplicacion_.dFechaVersionAplicacion) {
            if (avisar_)
                Mensaje_Info(
                    propietario_,
                    QStringLiteral("%1 está al día: no hay ninguna versión nueva.").arg(aplicacion_.sNombreAplicacion),
                    titulo_);
            return ResultadoActualizacion::AlDia;
        }
        if (!Mensaje_SiNo(propietario_, pregunta(*publicada), QStringLiteral("¿Desea descargarla e instalarla ahora?"),
                          titulo_))
            return ResultadoActualizacion::Rechazada;
        avisar_ = true;
        return instala(*carpeta, *publicada);
    }

private:
    std::optional<VersionPublicada> descargaVersion(const QUrl& carpeta)
    {
        const FicheroDescargado fichero(FicheroTemporal_({}, QStringLiteral("VER"), QStringLiteral("ini")));
        const QUrl direccion = carpeta.resolved(QUrl(aplicacion_.sFicheroVersionIni));
        QString motivo;
        if (fichero.ruta().isEmpty() || !DescargarFichero(direccion.toString(), fichero.ruta(), {}, &motivo)) {
            falla(QStringLiteral("No se ha podido comprobar si hay una versión nueva."), motivo);
            return std::nullopt;
        }
        std::optional<VersionPublicada> publicada = leeVersion(fichero.ruta(), aplicacion_.sNombreAplicacion, motivo);
        if (!publicada)
            falla(QStringLiteral("El fichero de versiones del servidor no es válido."),
                  QStringLiteral("%1: %2").arg(direccion.toString(), motivo));
        return publicada;
    }

    QString pregunta(const VersionPublicada& publicada) const
    {
        const QString cual = publicada.version.isEmpty()
            ? QStringLiteral("del %1").arg(publicada.fecha.toString(kFormatoFecha))
            : QStringLiteral("%1, del %2").arg(publicada.version, publicada.fecha.toString(kFormatoFecha));
        return QStringLiteral("Hay una versión nueva de %1 (%2).").arg(aplicacion_.sNombreAplicacion, cual);
    }

    ResultadoActualizacion instala(const QUrl& carpeta, const VersionPublicada& publicada)
    {
        const QString extension = QFileInfo(publicada.instalador).suffix();
        FicheroDescargado instalador(
            FicheroTemporal_({}, QStringLiteral("ACT"), extension.isEmpty() ? QStringLiteral("bin") : extension));
        QString motivo;
        if (instalador.ruta().isEmpty()
            || !DescargarFichero(propietario_, carpeta.resolved(QUrl(publicada.instalador)).toString(),
                                 instalador.ruta(), &motivo))
            return falla(QStringLiteral("No se ha podido descargar el instalador."), motivo);
        if (huellaSha256(instalador.ruta()) != publicada.sha256)
            return falla(QStringLiteral("El instalador descargado no coincide con el publicado y no se ha ejecutado."),
                         QStringLiteral("Se ha borrado el fichero descargado. Inténtelo más tarde o avise al "
                                        "servicio técnico."));
        QFile::setPermissions(instalador.ruta(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!EjecutaUnaAplication(instalador.ruta(), aplicacion_.sParamsFicheroActualiza))
            return falla(QStringLiteral("No se ha podido iniciar el instalador."), instalador.ruta());
        instalador.conserva(); // the installer runs from it
        return ResultadoActualizacion::Instalando;
    }

    ResultadoActualizacion falla(const QString& texto, const QString& motivo)
    {
        if (avisar_)
            Mensajes(propietario_, TipoMensaje::Aviso, texto, IconoError, titulo_, motivo);
        return ResultadoActualizacion::Fallida;
    }

    QWidget* propietario_;
    const TRegistroAplicacion& aplicacion_;
    bool avisar_;
    QString titulo_;
};

} // namespace

TClassConfWebUpdate::TClassConfWebUpdate(const QString& ficheroIni) : configuracion_(ficheroIni) {}

TRegistroAplicacion RegistroAplicacionVelmora(const QString& ficheroConfiguracion)
{
    const TClassConfWebUpdate ajustes(ficheroConfiguracion);
    return {QStringLiteral("Velmora"),
            QDate(2022, 1, 19),
            ficheroConfiguracion,
            QStringLiteral("norvel/almacen/version"),
            QStringLiteral("VersionGS.ini"),
            QStringLiteral("/PASSWORD=%1 /SILENT /NOCANCEL").arg(citaArgumento(ajustes.GetPasswordInstalador()))};
}

ResultadoActualizacion CompruebaActualizacion(QWidget* propietario, int diasEntreComprobaciones,
                                              const TRegistroAplicacion& aplicacion, bool silencioso)
{
    if (silencioso && !tocaComprobar(aplicacion.sFicheroConfiguracion, diasEntreComprobaciones))
        return ResultadoActualizacion::NoComprobada;
    return Comprobacion(propietario, aplicacion, silencioso).ejecuta();
}
