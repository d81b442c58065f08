#pragma once
// The message service of the tests: it records every message in order, answers the questions from a
// script the test gives beforehand and keeps count of the notices left open. Creating one puts it in
// place; destroying it puts back the service it replaced.
#include "outside/messages/ServicioMensajes.h"

#include <QList>
#include <QQueue>
#include <QSet>

class ServicioMensajesGuion : public ServicioMensajes {
public:
    ServicioMensajesGuion();
    ~ServicioMensajesGuion() override;
    ServicioMensajesGuion(const ServicioMensajesGuion&) = delete;
    ServicioMensajesGuion& operator=(const ServicioMensajesGuion&) = delete;

    // The answer to the next question (Yes / Aceptar when true). A question asked with no answer left
    // throws std::logic_error naming it.
    void responde(bool si);

    const QList<Mensaje>& mensajes() const { return mensajes_; }
    int respuestasPendientes() const { return int(respuestas_.size()); }
    int emergentesAbiertos() const { return emergentesAbiertos_; }
    int esperasAbiertas() const { return int(esperas_.size()); }
    void olvidaMensajes() { mensajes_.clear(); }

    int caja(QWidget* propietario, const Mensaje& mensaje) override;
    void emergente(const Mensaje& mensaje) override;
    quint64 abreEspera(QWidget* propietario, const Mensaje& mensaje) override;
    void cierraEspera(quint64 numero) override;
    void cierraEmergentes() override;

private:
    ServicioMensajes* anterior_;
    QList<Mensaje> mensajes_;
    QQueue<bool> respuestas_;
    int emergentesAbiertos_ = 0;
    QSet<quint64> esperas_;
    quint64 ultimaEspera_ = 0;
};
