#pragma once
// One person query to ZOVAR at a time, off the user-interface thread's back: the request document
// goes into a private temporary file, the configured gateway carries it, and `respondida` brings
// the answer text (empty when the query failed). The request file is removed whatever happens.
#include <QObject>
#include <QString>

#include <memory>

class QTemporaryFile;
class TClaseConfEscaner;
class TPasarelaZovar;

class TConsultaZovar : public QObject {
    Q_OBJECT
public:
    explicit TConsultaZovar(const TClaseConfEscaner& configuracion, QObject* padre = nullptr);
    ~TConsultaZovar() override;

    // Asks about a document number; a query still under way is dropped. False, and no signal,
    // when nothing is asked: an empty number or a file name ("DNI_"). Otherwise `respondida`
    // follows once, after this call has returned.
    bool ConsultaPersonasDigitalizacion(const QString& numero);

    // Why the last query failed, for the log.
    const QString& Error() const { return error_; }

signals:
    void respondida(const QString& respuesta);

private:
    void prepara(const QString& numero);
    void acaba(bool correcto);
    void falla(const QString& motivo);

    const TClaseConfEscaner& configuracion_;
    std::unique_ptr<QTemporaryFile> peticion_;
    std::unique_ptr<TPasarelaZovar> pasarela_;
    QString error_;
    int numeroConsulta_ = 0; // so that a late failure of a dropped query is not reported
};
