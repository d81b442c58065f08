#pragma once
// A message service for unattended runs and for programs without windows: every message is written as
// one line to a file, or to standard error when no file is named, instead of being shown
// ("kind<TAB>title<TAB>text<TAB>second text", line breaks as "\n"); questions are answered No, so
// nothing is done that a person did not confirm.
#include "outside/messages/ServicioMensajes.h"

#include <QString>

class ServicioMensajesRegistro : public ServicioMensajes {
public:
    explicit ServicioMensajesRegistro(QString fichero = {});

    int caja(QWidget* propietario, const Mensaje& mensaje) override;
    void emergente(const Mensaje& mensaje) override;
    quint64 abreEspera(QWidget* propietario, const Mensaje& mensaje) override;
    void cierraEspera(quint64) override {}
    void cierraEmergentes() override {}

private:
    void Anota(const QString& clase, const Mensaje& mensaje) const;

    QString fichero_;
    quint64 ultimaEspera_ = 0;
};
