#pragma once
// Puts the windowed message and file-dialog services in place for as long as it lives, and puts back
// the ones it replaced when it goes. A program with windows holds one beside its QApplication.
#include "outside/messagesqt/DialogosFicheroQt.h"
#include "outside/messagesqt/ServicioMensajesQt.h"

class ServiciosInterfazQt {
public:
    ServiciosInterfazQt();
    ~ServiciosInterfazQt();
    ServiciosInterfazQt(const ServiciosInterfazQt&) = delete;
    ServiciosInterfazQt& operator=(const ServiciosInterfazQt&) = delete;

private:
    ServicioMensajesQt mensajes_;
    DialogosFicheroQt dialogos_;
    ServicioMensajesEnUso mensajesEnUso_{mensajes_};
    ServicioDialogosFichero* dialogosAnteriores_;
};
