#pragma once
// The gateway as an outside program. It is started without a shell as
//   programa --ajustes <settings file> --notario <code> --emisor <issuer> --servicio <service> <request file>
// and its standard output, once it exits with status 0, is the answer. It is killed when it takes
// longer than allowed.
#include "identity/zovar/PasarelaZovar.h"

#include <QProcess>
#include <QTimer>

class TPasarelaProgramaZovar : public TPasarelaZovar {
    Q_OBJECT
public:
    TPasarelaProgramaZovar(QString programa, int milisegundos);
    ~TPasarelaProgramaZovar() override;

    void doService() override;

private:
    void recibe();
    void acaba(int codigo, QProcess::ExitStatus estado);
    void fallaYMata(const QString& motivo);

    const QString programa_;
    QProcess proceso_;
    QTimer plazo_;
    QByteArray salida_;
};
