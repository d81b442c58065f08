/*
 * Runs one person query at a time. Each call drops the gateway and request file of the one before,
 * prepara writes the request and starts the configured gateway, and acaba or falla turn the
 * outcome into a single `respondida`. Errors, including exceptions from reading the notary's data,
 * go through falla, which reports them from the event loop so the signal never comes from inside
 * the call. numeroConsulta_ counts calls so that a queued failure of a dropped query stays silent.
 */
#include "identity/zovar/ConsultaZovar.h"

#include "identity/zovar/PasarelaZovar.h"
#include "identity/zovar/PeticionZovar.h"

#include "outside/config/ConfEscaner.h"

#include <QDir>
#include <QTemporaryFile>
#include <QTimer>

#include <exception>

TConsultaZovar::TConsultaZovar(const TClaseConfEscaner& configuracion, QObject* padre)
        : QObject(padre), configuracion_(configuracion)
{
}

TConsultaZovar::~TConsultaZovar() = default;

bool TConsultaZovar::ConsultaPersonasDigitalizacion(const QString& numero)
{
    pasarela_.reset();
    peticion_.reset();
    error_.clear();
    // Counted before the number is checked, so even a refused number silences a failure still
    // queued for the previous query.
    ++numeroConsulta_;
    if (!EsNumeroConsultable(numero))
        return false;
    try {
        prepara(numero);
    } catch (const std::exception& e) {
        falla(QString::fromUtf8(e.what()));
    }
    return true;
}

void TConsultaZovar::prepara(const QString& numero)
{
    const DatosNotario notario = CargaDatosNotario(configuracion_);
    // QTemporaryFile creates the file for its owner only.
    peticion_ = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("XML-XXXXXX.xml")));
    const QByteArray documento = DocumentoConsultaPersona(notario, numero, configuracion_.GetEspacioNombresZovar());
    if (!peticion_->open() || peticion_->write(documento) != documento.size() || !peticion_->flush())
        return falla(QStringLiteral("%1: %2").arg(peticion_->fileName(), peticion_->errorString()));
    // Closed but kept: the file lives until peticion_ is reset, and the gateway reads it by name.
    peticion_->close();
    pasarela_ = CreaPasarelaZovar(configuracion_);
    if (!pasarela_)
        return falla(QStringLiteral("No hay pasarela de ZOVAR configurada"));
    connect(pasarela_.get(), &TPasarelaZovar::terminado, this, &TConsultaZovar::acaba);
    pasarela_->init(configuracion_.GetFicheroPasarelaZovar());
    pasarela_->SetCodigoNotario(notario.codigo);
    pasarela_->SetEmisor(notario.emisor);
    pasarela_->setIdServicio(QString::fromLatin1(kServicioConsultaPersonas));
    pasarela_->setXmlFile(peticion_->fileName());
    pasarela_->doService();
}

void TConsultaZovar::acaba(bool correcto)
{
    const QString respuesta = correcto ? pasarela_->getXmlResponse() : QString();
    if (!correcto)
        error_ = pasarela_->Error();
    // The gateway is inside its own signal: it goes once that has returned.
    pasarela_.release()->deleteLater();
    peticion_.reset();
    emit respondida(respuesta);
}

void TConsultaZovar::falla(const QString& motivo)
{
    error_ = motivo;
    pasarela_.reset();
    peticion_.reset();
    // Example: query 3 fails and queues this; a new call before the event loop runs makes
    // numeroConsulta_ 4, so 3 differs from 4 and nothing is emitted.
    QTimer::singleShot(0, this, [this, consulta = numeroConsulta_] {
        if (consulta == numeroConsulta_)
            emit respondida(QString());
    });
}
