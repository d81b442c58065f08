/*
 * Records every message in mensajes_ and answers questions from the scripted queue. Self-closing
 * notices are tracked by a count and wait notices by number in a set. The constructor installs the
 * service and keeps the one it replaced, which the destructor puts back.
 */
#include "outside/messages/ServicioMensajesGuion.h"

#include <stdexcept>

ServicioMensajesGuion::ServicioMensajesGuion() : anterior_(InstalaServicioMensajes(this)) {}

ServicioMensajesGuion::~ServicioMensajesGuion()
{
    InstalaServicioMensajes(anterior_);
}

void ServicioMensajesGuion::responde(bool si)
{
    respuestas_.enqueue(si);
}

int ServicioMensajesGuion::caja(QWidget*, const Mensaje& mensaje)
{
    mensajes_.append(mensaje);
    // An Aviso uses up no scripted answer; only SiNo and AceptarCancelar questions take one from
    // the queue.
    if (mensaje.tipo == TipoMensaje::Aviso)
        return 1;
    if (respuestas_.isEmpty())
        throw std::logic_error("Pregunta sin respuesta en el guion: \"" + mensaje.texto.toStdString() + "\" ("
                               + mensaje.titulo.toStdString() + ")");
    return respuestas_.dequeue() ? 1 : 0;
}

void ServicioMensajesGuion::emergente(const Mensaje& mensaje)
{
    mensajes_.append(mensaje);
    ++emergentesAbiertos_;
}

quint64 ServicioMensajesGuion::abreEspera(QWidget*, const Mensaje& mensaje)
{
    mensajes_.append(mensaje);
    esperas_.insert(++ultimaEspera_);
    return ultimaEspera_;
}

void ServicioMensajesGuion::cierraEspera(quint64 numero)
{
    esperas_.remove(numero);
}

void ServicioMensajesGuion::cierraEmergentes()
{
    emergentesAbiertos_ = 0;
    esperas_.clear();
}
