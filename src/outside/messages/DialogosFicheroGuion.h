#pragma once
// The file dialogs of the tests: each dialog takes the next scripted answer and is recorded. Creating
// one puts it in place; destroying it puts back the service it replaced.
#include "outside/messages/DialogosFichero.h"

#include <QList>
#include <QQueue>

class DialogosFicheroGuion : public ServicioDialogosFichero {
public:
    DialogosFicheroGuion();
    ~DialogosFicheroGuion() override;
    DialogosFicheroGuion(const DialogosFicheroGuion&) = delete;
    DialogosFicheroGuion& operator=(const DialogosFicheroGuion&) = delete;

    // The paths the next dialog returns; an empty list is a cancel. A dialog shown with no answer left
    // throws std::logic_error naming it.
    void responde(const QStringList& rutas);

    const QList<PeticionDialogo>& peticiones() const { return peticiones_; }
    int respuestasPendientes() const { return int(respuestas_.size()); }

    QStringList elige(QWidget* propietario, const PeticionDialogo& peticion) override;

private:
    ServicioDialogosFichero* anterior_;
    QList<PeticionDialogo> peticiones_;
    QQueue<QStringList> respuestas_;
};
