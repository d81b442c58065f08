/*
 * Test service: the constructor installs it and keeps the previous one, and the destructor puts
 * that one back. Each request is recorded before the next queued answer is taken.
 */
#include "outside/messages/DialogosFicheroGuion.h"

#include <stdexcept>

DialogosFicheroGuion::DialogosFicheroGuion() : anterior_(InstalaServicioDialogosFichero(this)) {}

DialogosFicheroGuion::~DialogosFicheroGuion()
{
    InstalaServicioDialogosFichero(anterior_);
}

void DialogosFicheroGuion::responde(const QStringList& rutas)
{
    respuestas_.enqueue(rutas);
}

QStringList DialogosFicheroGuion::elige(QWidget*, const PeticionDialogo& peticion)
{
    // Recorded before the check, so a test can still inspect a request that found no answer.
    peticiones_.append(peticion);
    if (respuestas_.isEmpty())
        throw std::logic_error("Dialogo de ficheros sin respuesta en el guion: \"" + peticion.titulo.toStdString()
                               + "\"");
    return respuestas_.dequeue();
}
