#pragma once
// The gateway as an HTTPS endpoint: the request document is posted and the body of the reply is the
// answer. The office's certificate and key authenticate the station; the server's certificate must
// check against the system's authorities or the ones configured beside them.
#include "identity/zovar/PasarelaZovar.h"

#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

struct CredencialesZovar {
    QString certificado; // PEM files
    QString clave;
    QString autoridades; // may be empty
};

class TPasarelaHttpsZovar : public TPasarelaZovar {
    Q_OBJECT
public:
    TPasarelaHttpsZovar(QUrl direccion, CredencialesZovar credenciales, int milisegundos);
    ~TPasarelaHttpsZovar() override;

    void doService() override;

private:
    void recibe();
    void acaba();

    const QUrl direccion_;
    const CredencialesZovar credenciales_;
    QNetworkAccessManager red_;
    QPointer<QNetworkReply> respuesta_;
};
