/*
 * Sets up the station's data: it registers the table layouts, points the clients and fincas
 * modules at the configured databases, and publishes the fincas module through the global
 * DMEscanerFincas only for as long as this object lives.
 */
#include "shell/ventanas/DatosEstacion.h"

#include "clients/EstructuraClientes.h"
#include "outside/config/ConfNorvel.h"
#include "reference/TablasReferencia.h"

namespace {

bool RegistraEstructuras()
{
    // CreaTabla brings an existing table to the registered layout.
    RegistraEstructuraClientes();
    RegistraTablasReferencia();
    return true;
}

} // namespace

TDatosEstacion::TDatosEstacion(const QString& ficheroIni)
        : config_(ficheroIni), estructurasRegistradas_(RegistraEstructuras())
{
    DMEscanerFincas = &fincas_;
    ActualizaAlias();
}

TDatosEstacion::~TDatosEstacion()
{
    DMEscanerFincas = nullptr;
}

void TDatosEstacion::ActualizaAlias()
{
    clientes_.ActualizaAlias();
    if (config_.ConfNorvel())
        fincas_.ApuntaTablas(config_.ConfNorvel()->AliasNorvel());
}
