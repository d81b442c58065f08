/*
 * Posts the request document over HTTPS with the station's certificate and key, and turns the
 * reply into the gateway's answer. doService reads the request file and builds the TLS settings,
 * each bounded and checked, and a failure there is reported later through FallaMasTarde. Otherwise
 * the reply's readyRead guards its size and finished decides success. respuesta_ points to the
 * reply under way, which the destructor detaches from and aborts.
 */
#include "identity/zovar/PasarelaHttpsZovar.h"

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

namespace {

// A request document is a few hundred bytes; anything much larger is not one.
constexpr qint64 kPeticionMaxima = 64 * 1024;

QByteArray leeAcotado(const QString& fichero, qint64 maximo, QString& error)
{
    QFile archivo(fichero);
    if (!archivo.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1: %2").arg(fichero, archivo.errorString());
        return {};
    }
    // Reads one byte past the limit so an oversized file is told apart from one of exactly the
    // limit: with 65536, a 70000-byte file yields 65537 bytes and the error. The data still
    // return, so callers must check the error.
    const QByteArray datos = archivo.read(maximo + 1);
    if (datos.size() > maximo)
        error = QStringLiteral("%1: demasiado grande").arg(fichero);
    return datos;
}

// The key as PEM, RSA or elliptic curve.
QSslKey claveDe(const QByteArray& pem)
{
    // Tries RSA first, then elliptic curve; a PEM that neither reads gives a null key.
    for (const QSsl::KeyAlgorithm algoritmo : {QSsl::Rsa, QSsl::Ec}) {
        const QSslKey clave(pem, algoritmo, QSsl::Pem, QSsl::PrivateKey);
        if (!clave.isNull())
            return clave;
    }
    return {};
}

// The TLS settings of the station's side; on failure the reason (naming files, never their content).
QSslConfiguration configuracionTls(const CredencialesZovar& credenciales, QString& error)
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // A server whose certificate does not check out against the authorities is refused.
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QList<QSslCertificate> certificados = QSslCertificate::fromPath(credenciales.certificado);
    if (certificados.isEmpty()) {
        error = QStringLiteral("%1: no contiene un certificado").arg(credenciales.certificado);
        return tls;
    }
    // The key file is bounded by the request limit; its error texts name the file, not its
    // content.
    const QSslKey clave = claveDe(leeAcotado(credenciales.clave, kPeticionMaxima, error));
    if (error.isEmpty() && clave.isNull())
        error = QStringLiteral("%1: no contiene una clave privada").arg(credenciales.clave);
    if (!error.isEmpty())
        return tls;
    tls.setLocalCertificate(certificados.first());
    tls.setPrivateKey(clave);
    if (!credenciales.autoridades.isEmpty()) {
        const QList<QSslCertificate> autoridades = QSslCertificate::fromPath(credenciales.autoridades);
        // An authorities file with no certificates sets the error, so the exchange fails instead
        // of going on with the system's authorities alone.
        if (autoridades.isEmpty())
            error = QStringLiteral("%1: no contiene certificados").arg(credenciales.autoridades);
        tls.addCaCertificates(autoridades);
    }
    return tls;
}

} // namespace

TPasarelaHttpsZovar::TPasarelaHttpsZovar(QUrl direccion, CredencialesZovar credenciales, int milisegundos)
        : TPasarelaZovar(milisegundos), direccion_(std::move(direccion)), credenciales_(std::move(credenciales))
{
}

TPasarelaHttpsZovar::~TPasarelaHttpsZovar()
{
    if (respuesta_) {
        respuesta_->disconnect(this);
        respuesta_->abort();
    }
}

void TPasarelaHttpsZovar::doService()
{
    QString error;
    const QByteArray peticion = leeAcotado(ficheroXml_, kPeticionMaxima, error);
    // The TLS settings are built only once the request has been read; a failure in either leaves
    // error set.
    const QSslConfiguration tls = error.isEmpty() ? configuracionTls(credenciales_, error) : QSslConfiguration();
    if (!error.isEmpty())
        return FallaMasTarde(error);
    QNetworkRequest solicitud(direccion_);
    solicitud.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/xml; charset=UTF-8"));
    solicitud.setRawHeader("X-Servicio", servicio_.toUtf8());
    solicitud.setSslConfiguration(tls);
    solicitud.setTransferTimeout(milisegundos_);
    // A redirect is not followed; its reply then fails the status check in acaba.
    solicitud.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    respuesta_ = red_.post(solicitud, peticion);
    connect(respuesta_, &QNetworkReply::readyRead, this, &TPasarelaHttpsZovar::recibe);
    connect(respuesta_, &QNetworkReply::finished, this, &TPasarelaHttpsZovar::acaba);
}

void TPasarelaHttpsZovar::recibe()
{
    // Data stays in the reply until finished, so bytesAvailable is all received so far. Over
    // kRespuestaMaxima the exchange fails, and the finished that abort brings reaches acaba, whose
    // own Falla is ignored.
    if (respuesta_->bytesAvailable() > kRespuestaMaxima) {
        Falla(QStringLiteral("%1: respuesta demasiado grande").arg(direccion_.toDisplayString()));
        respuesta_->abort();
    }
}

void TPasarelaHttpsZovar::acaba()
{
    QNetworkReply* respuesta = respuesta_;
    // Deleted later because this runs inside the reply's own finished signal.
    respuesta->deleteLater();
    const int estado = respuesta->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (respuesta->error() != QNetworkReply::NoError)
        return Falla(QStringLiteral("%1: %2").arg(direccion_.toDisplayString(), respuesta->errorString()));
    // Only status 200 counts; a 500 with a body fails as "respuesta HTTP 500".
    if (estado != 200)
        return Falla(QStringLiteral("%1: respuesta HTTP %2").arg(direccion_.toDisplayString()).arg(estado));
    // At most kRespuestaMaxima bytes are taken as the answer.
    Termina(QString::fromUtf8(respuesta->read(kRespuestaMaxima)));
}
