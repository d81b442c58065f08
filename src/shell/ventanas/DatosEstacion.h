#pragma once
// What the station works on while it runs: its settings, put in use for every routine that reads
// one, and the data modules of clients and fincas pointed at the databases the settings name. Made
// by main() before the main window and outliving it.
#include "clients/DMEscanerClientes.h"
#include "outside/config/ConfiguracionActual.h"
#include "properties/DMEscanerFincas.h"

class TDatosEstacion {
public:
    explicit TDatosEstacion(const QString& ficheroIni = VAR_ESCANER_CONFIG_INI());
    ~TDatosEstacion();
    TDatosEstacion(const TDatosEstacion&) = delete;
    TDatosEstacion& operator=(const TDatosEstacion&) = delete;

    TClaseConfEscaner& Configuracion() { return config_; }
    // Points the data modules at the databases the settings name now.
    void ActualizaAlias();

private:
    TClaseConfEscaner config_;
    ConfiguracionEnUso enUso_{config_};
    // Table layouts are known before a module or the first activation touches a table.
    bool estructurasRegistradas_;
    TDMEscanerClientes clientes_;
    TDMEscanerFincas fincas_{QString()};
};
