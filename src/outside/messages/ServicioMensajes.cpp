#include "outside/messages/ServicioMensajes.h"

#include "outside/messages/ServicioMensajesRegistro.h"

#include <atomic>

namespace {
std::atomic<ServicioMensajes*> instalado{nullptr};

// Until a program with windows puts its own service in place, messages go to standard error.
ServicioMensajes& servicioPorDefecto()
{
    static ServicioMensajesRegistro servicio;
    return servicio;
}
} // namespace

ServicioMensajes* InstalaServicioMensajes(ServicioMensajes* servicio)
{
    ServicioMensajes* anterior = instalado.exchange(servicio);
    return anterior != nullptr ? anterior : &servicioPorDefecto();
}

ServicioMensajes& ServicioMensajesActual()
{
    ServicioMensajes* servicio = instalado.load();
    return servicio != nullptr ? *servicio : servicioPorDefecto();
}
