/*
 * Holds one process-wide pointer to the configuration in use. Each ConfiguracionEnUso sets it and
 * restores the previous one on destruction, so nested guards must end in reverse order.
 */
#include "outside/config/ConfiguracionActual.h"

#include <stdexcept>

namespace {

TClaseConfEscaner* enUso = nullptr;

} // namespace

TClaseConfEscaner& ConfiguracionActual()
{
    if (!enUso)
        throw std::logic_error("la configuración del programa aún no está cargada");
    return *enUso;
}

bool HayConfiguracionActual()
{
    return enUso != nullptr;
}

ConfiguracionEnUso::ConfiguracionEnUso(TClaseConfEscaner& configuracion) : anterior_(enUso)
{
    enUso = &configuracion;
}

ConfiguracionEnUso::~ConfiguracionEnUso()
{
    enUso = anterior_;
}
