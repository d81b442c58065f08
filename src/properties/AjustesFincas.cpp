/*
 * Reads finca settings through one helper that prefers the running program's configuration and
 * otherwise builds a fresh scanner configuration.
 */
#include "properties/AjustesFincas.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"

#include <optional>

namespace {

// The fresh object lives in the caller's optional, so the returned reference is valid until that
// caller returns.
const TClaseConfEscaner& configuracion(std::optional<TClaseConfEscaner>& propia)
{
    if (HayConfiguracionActual())
        return ConfiguracionActual();
    return propia.emplace();
}

} // namespace

QString AliasFincas()
{
    std::optional<TClaseConfEscaner> propia;
    return configuracion(propia).GetAliasEscaner();
}

bool CodigosPostalesActivos()
{
    std::optional<TClaseConfEscaner> propia;
    const TClaseConfNorvel* norvel = configuracion(propia).ConfNorvel();
    return norvel && norvel->ActivarCodigosPostales();
}

QString ServidorCatastro()
{
    std::optional<TClaseConfEscaner> propia;
    return configuracion(propia).GetServidorCatastro();
}
