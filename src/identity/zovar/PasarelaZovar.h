#pragma once
// The gateways that carry a person query to ZOVAR and bring back its answer. Both are driven in the
// same order: init with the gateway's settings file, the notary's code, the issuer, the service, the
// request file, doService, and, once `terminado` has come, getXmlResponse. The station's settings
// choose one: an "https://" address is posted to with the office's certificate (mutual TLS); any
// other text names a gateway program, started with the request file as its last argument, which
// writes the answer to its standard output. Both give up after the configured time.
#include <QObject>
#include <QString>

#include <memory>

class TClaseConfEscaner;

class TPasarelaZovar : public QObject {
    Q_OBJECT
public:
    ~TPasarelaZovar() override;

    void init(const QString& ficheroAjustes) { ficheroAjustes_ = ficheroAjustes; }
    void SetCodigoNotario(const QString& codigo) { codigoNotario_ = codigo; }
    void SetEmisor(const QString& emisor) { emisor_ = emisor; }
    void setIdServicio(const QString& servicio) { servicio_ = servicio; }
    void setXmlFile(const QString& fichero) { ficheroXml_ = fichero; }
    // Starts the exchange and returns at once; `terminado` follows exactly once, never from inside
    // this call.
    virtual void doService() = 0;
    // The answer, empty until `terminado` reported success.
    const QString& getXmlResponse() const { return respuesta_; }
    // Why the last exchange failed, for the log (never contains the certificate's key).
    const QString& Error() const { return error_; }

    // Longest answer taken from a gateway.
    static constexpr qint64 kRespuestaMaxima = 1 << 20;

signals:
    void terminado(bool correcto);

protected:
    explicit TPasarelaZovar(int milisegundos) : milisegundos_(milisegundos) {}
    // Ends the exchange (later calls are ignored): an answer, or the reason of a failure.
    void Termina(const QString& respuesta);
    void Falla(const QString& motivo);
    // Reports a failure found before anything was started, after the caller has returned.
    void FallaMasTarde(const QString& motivo);

    QString ficheroAjustes_;
    QString codigoNotario_;
    QString emisor_;
    QString servicio_;
    QString ficheroXml_;
    const int milisegundos_;

private:
    void acaba(bool correcto);

    QString respuesta_;
    QString error_;
    bool terminada_ = false;
};

// The gateway the settings name, with their time limit; nothing when none is configured. The
// settings are read now, so a change takes effect with the next query.
std::unique_ptr<TPasarelaZovar> CreaPasarelaZovar(const TClaseConfEscaner& configuracion);
