/*
 * Hands out the loaded configuration object, refusing before it exists.
 */
#include "identity/ConfiguracionActual.h"

#include <stdexcept>

TClaseConfEscaner& ConfiguracionActual()
{
    if (!oConfigEscaner)
        throw std::logic_error("la configuración del programa aún no está cargada");
    return *oConfigEscaner;
}
