/*
 * Holds the single list of client columns and derives from it every view the rest of the code
 * uses: dataset kinds, the travelling subset, the dBase fields, the index tags, and the
 * registration of both table files. Small constexpr builders fix the type letter and sizes for
 * each kind, so each entry gives only a name, a length where needed and a group. Changing an entry
 * changes both tables, CDSCliente and the index keys at once.
 */
#include "clients/EstructuraClientes.h"

#include "outside/tables/EstructuraTabla.h"
#include "outside/tables/ValorTabla.h"

#include <array>

namespace {

using G = GrupoColumna;

constexpr ColumnaCliente texto(const char* nombre, int longitud, G grupo = G::Completo)
{
    return {nombre, 'C', longitud, 0, grupo};
}
constexpr ColumnaCliente numero(const char* nombre, int longitud, int decimales, G grupo = G::Completo)
{
    return {nombre, 'N', longitud, decimales, grupo};
}
constexpr ColumnaCliente codigo(const char* nombre, G grupo = G::Completo)
{
    // Client and record codes are N(10,0).
    return numero(nombre, 10, 0, grupo);
}
constexpr ColumnaCliente codigoCorto(const char* nombre, G grupo = G::Completo)
{
    // Small codes are N(4,0).
    return numero(nombre, 4, 0, grupo);
}
constexpr ColumnaCliente logico(const char* nombre, G grupo = G::Completo)
{
    // Logical columns are one byte.
    return {nombre, 'L', 1, 0, grupo};
}
constexpr ColumnaCliente fecha(const char* nombre, G grupo = G::Completo)
{
    // Dates take dBase's eight characters.
    return {nombre, 'D', 8, 0, grupo};
}

// The order is the tables' column order and, filtered, the order of CDSCliente's fields. Entries
// without a group are Completo and travel.
constexpr std::array kColumnas = {
    codigo("CODCLIENTE", G::Codigo),
    texto("APELLIDOS", 60, G::Identidad),
    texto("NOMBRE", 40, G::Identidad),
    texto("DNI_NETO", 12, G::Identidad),
    texto("DNI", 12, G::Identidad),
    texto("TELEFONO", 18),
    texto("TELEFONO2", 18),
    texto("FAX", 9),
    texto("EMAIL", 100),
    texto("MOVIL", 18),
    texto("TIPO_VIA", 2),
    texto("DOMICILIO", 100),
    texto("NUMERO", 4),
    texto("PISO", 4),
    texto("VECINDAD", 60),
    texto("COD_INE", 5),
    texto("CODPOSTAL", 5),
    texto("DUPLICADO", 1),
    texto("BLOQUE", 4),
    texto("ESCALERA", 2),
    texto("PLANTA", 2),
    texto("RESTO", 25),
    numero("APROX_KM", 8, 2),
    texto("PEDANIA", 15, G::NoViaja), // only shown by the client list
    texto("COD_PROV", 3),
    texto("PROV", 25),
    texto("DIR_NO_NOR", 60),
    texto("COD_PAIS", 3),
    texto("PAIS", 50),
    logico("RESIDENTE"),
    texto("EST_NO_NOR", 40),
    texto("POB_NO_NOR", 40),
    texto("NUM_NO_NOR", 4),
    texto("DIS_NO_NOR", 10),
    codigoCorto("TIPO_DOC", G::Identidad),
    texto("SEXO", 1, G::Identidad),
    codigoCorto("ESTADOCIVI"),
    codigo("CONYUGE"),
    codigoCorto("TIPOJURIDI"),
    texto("OBSERVACIO", 100),
    codigoCorto("REGIMEN"),
    logico("ENTIDAD", G::NoViaja),
    codigoCorto("COD_ENTI"),
    logico("REPRESENTA", G::NoViaja),
    numero("TIPO_RET", 6, 2),
    numero("TIPO_RED", 6, 2),
    texto("PADRE", 90),
    texto("MADRE", 90),
    texto("LUGAR_NACI", 50),
    fecha("FECHA_NACI"),
    texto("NACIONALID", 50),
    texto("PAIS_NACI", 21),
    texto("PROV_NACI", 25),
    codigo("COD_OLD", G::NoViaja),
    fecha("FECHA_FALL", G::NoViaja),
    texto("LUGAR_FALL", 50, G::NoViaja),
    texto("PAIS_FALLE", 21, G::NoViaja),
    texto("PROV_FALLE", 25, G::NoViaja),
    codigo("CLA_ARCHIV", G::NoViaja),
    codigoCorto("INTERESADO", G::NoViaja),
    texto("PROFESION", 100),
    logico("INCAPAZ"),
    texto("APE_SOL", 100),
    texto("CPAISANT", 3, G::NoViaja),
    codigoCorto("ID_GRUPO", G::NoViaja),
    codigoCorto("ID_PROFES", G::NoViaja),
    numero("CAPITAL", 15, 2, G::NoViaja),
    logico("CAPITALR", G::NoViaja),
    logico("CONSERIE", G::NoViaja),
    codigo("ACCIONES", G::NoViaja),
    texto("DNI2", 12, G::Identidad),
    texto("DNI_NETO2", 12, G::Identidad),
    texto("AUSENCIA", 250, G::NoViaja),
    codigoCorto("TIPO_DOC2", G::Identidad),
    codigoCorto("ID_ACTIV"),
};

} // namespace

TFieldType ColumnaCliente::tipoDataSet() const
{
    // Only ftString is changed, into ftWideString, so the summary keeps names in full Unicode;
    // every other kind from TipoDeColumna is kept.
    const TFieldType tipoDeTabla = TipoDeColumna(tipo, decimales, TFieldType::ftInteger);
    return tipoDeTabla == TFieldType::ftString ? TFieldType::ftWideString : tipoDeTabla;
}

std::span<const ColumnaCliente> ColumnasClientes()
{
    return kColumnas;
}

const std::vector<ColumnaCliente>& ColumnasViajeras()
{
    // Filtered once on the first call; the returned reference stays valid for the whole run.
    static const std::vector<ColumnaCliente> viajeras = [] {
        std::vector<ColumnaCliente> lista;
        for (const ColumnaCliente& columna : kColumnas)
            if (columna.viaja())
                lista.push_back(columna);
        return lista;
    }();
    return viajeras;
}

std::vector<dbase::Field> CamposTablaClientes()
{
    std::vector<dbase::Field> campos;
    // Lengths and decimals are narrowed to bytes. Every length in kColumnas fits, since the
    // longest is AUSENCIA at 250.
    for (const ColumnaCliente& c : kColumnas)
        campos.push_back(
            {c.nombre, c.tipo, static_cast<std::uint8_t>(c.longitud), static_cast<std::uint8_t>(c.decimales), 0});
    return campos;
}

std::vector<dbase::TagSpec> IndicesTablaClientes()
{
    // The APELLIDOS tag keys on APELLIDOS+NOMBRE, which lets situaEnNombre match both columns with
    // one search.
    return {{"CODIGO", "CODCLIENTE", "", false, false},
            {"DNI_NETO", "DNI_NETO", "", false, false},
            {"DNI_NETO2", "DNI_NETO2", "", false, false},
            {"APELLIDOS", "APELLIDOS+NOMBRE", "", false, false}};
}

void RegistraEstructuraClientes()
{
    // Both files get the same layout, and the field and tag lists are built again for each.
    for (const QString& fichero : {kTablaClientesNorvel, kTablaClientesEscaner})
        RegistraEstructuraTabla(fichero, CamposTablaClientes(), IndicesTablaClientes());
}
