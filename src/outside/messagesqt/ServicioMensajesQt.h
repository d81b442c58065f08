#pragma once
// The program's message service: modal QMessageBox boxes and small frameless notices stacked at the
// bottom right of the screen.
#include "outside/messages/ServicioMensajes.h"

#include <QList>
#include <QMap>
#include <QPointer>

class QWidget;

class ServicioMensajesQt : public ServicioMensajes {
public:
    // How long a self-closing notice stays on screen.
    explicit ServicioMensajesQt(int milisegundosEmergente = 6000);

    int caja(QWidget* propietario, const Mensaje& mensaje) override;
    void emergente(const Mensaje& mensaje) override;
    quint64 abreEspera(QWidget* propietario, const Mensaje& mensaje) override;
    void cierraEspera(quint64 numero) override;
    void cierraEmergentes() override;

    // Notices on screen now, of both kinds.
    QList<QWidget*> notasAbiertas() const;

private:
    QWidget* creaNota(const Mensaje& mensaje);
    void colocaAbajoDerecha(QWidget* nota);

    int milisegundosEmergente_;
    QList<QPointer<QWidget>> emergentes_;
    QMap<quint64, QPointer<QWidget>> esperas_;
    quint64 ultimaEspera_ = 0;
};
