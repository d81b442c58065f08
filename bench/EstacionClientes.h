#pragma once
// A station whose suite table CLIENTES.DBF holds generated clients, built once per benchmark program
// in a temporary folder: settings in use, the client data module pointed at it, scripted messages.
// VELMORA_BENCH_CLIENTES gives the number of clients instead of the program's own default.
#include "SampleClientes.h"
#include "clients/DMEscanerClientes.h"
#include "clients/EstructuraClientes.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

inline std::uint32_t ClientesDelBanco(std::uint32_t porDefecto)
{
    const char* valor = std::getenv("VELMORA_BENCH_CLIENTES");
    return valor ? static_cast<std::uint32_t>(std::strtoul(valor, nullptr, 10)) : porDefecto;
}

struct EstacionClientes {
    QTemporaryDir carpeta;
    std::unique_ptr<TClaseConfEscaner> configuracion;
    std::optional<ConfiguracionEnUso> enUso;
    TDMEscanerClientes modulo;
    ServicioMensajesGuion mensajes;

    explicit EstacionClientes(std::uint32_t clientes)
    {
        qputenv("XDG_DATA_HOME", QFile::encodeName(carpeta.filePath("datos")));
        QDir(carpeta.path()).mkpath("norvel");
        dbase::sample::createClientes(carpeta.filePath("norvel/CLIENTES.DBF").toStdString(), clientes,
                                      CamposTablaClientes(), IndicesTablaClientes());
        configuracion = std::make_unique<TClaseConfEscaner>(carpeta.filePath("Velmora.ini"));
        configuracion->Escribe(Ajuste::Norvel, "1");
        configuracion->Escribe(Ajuste::AliasNorvel, carpeta.filePath("norvel"));
        enUso.emplace(*configuracion);
        modulo.ActualizaAlias();
    }
};
