#include "outside/messages/ServicioMensajes.h"

#include "outside/messages/ServicioMensajesQt.h"

#include <atomic>

namespace {
std::atomic<ServicioMensajes*> instalado{nullptr};

ServicioMensajes& servicioQt()
{
    static ServicioMensajesQt servicio;
    return servicio;
}
} // namespace

ServicioMensajes* InstalaServicioMensajes(ServicioMensajes* servicio)
{
    ServicioMensajes* anterior = instalado.exchange(servicio);
    return anterior != nullptr ? anterior : &servicioQt();
}

ServicioMensajes& ServicioMensajesActual()
{
    ServicioMensajes* servicio = instalado.load();
    return servicio != nullptr ? *servicio : servicioQt();
}
