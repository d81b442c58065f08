/*
 * Describes the columns and index tags of the reference tables in dBase terms and registers them
 * with RegistraEstructuraTabla. The small helpers build Field and TagSpec values for character,
 * numeric and logical columns. RegistraTablasReferencia wraps registration in std::call_once, so
 * repeated or concurrent calls register the structures only once per process.
 */
#include "reference/TablasReferencia.h"

#include "outside/tables/EstructuraTabla.h"

#include <mutex>

namespace {

using dbase::Field;
using dbase::TagSpec;

Field texto(const char* nombre, int longitud)
{
    // Lengths are narrowed to std::uint8_t and must lie in 0..255; the widest column here is 50.
    return {.name = nombre, .type = 'C', .length = static_cast<std::uint8_t>(longitud)};
}

Field numero(const char* nombre, int longitud, int decimales = 0)
{
    return {.name = nombre,
            .type = 'N',
            .length = static_cast<std::uint8_t>(longitud),
            .decimals = static_cast<std::uint8_t>(decimales)};
}

Field logico(const char* nombre)
{
    // A logical column always takes one byte.
    return {.name = nombre, .type = 'L', .length = 1};
}

TagSpec tag(const char* nombre, const char* expresion)
{
    // None of these tags has a filter condition.
    return {.name = nombre, .expression = expresion, .forExpression = {}};
}

// The suite's postal tables have a layout of their own that this program never reads; ours keeps
// the columns the demo data has.
std::vector<Field> columnasPostal()
{
    return {texto("CODPOSTAL", 5), texto("COD_INE", 5), texto("COD_PROV", 2), texto("COD_MUN", 3),
            texto("MUNICIPIO", 50)};
}

void registra()
{
    RegistraEstructuraTabla(kTablaProvincias, {numero("CODIGO", 3), texto("PROVINCIA", 30), texto("ISO3166_13", 2)},
                            {tag("ALFABETICO", "PROVINCIA"), tag("CODIGO", "CODIGO")});
    RegistraEstructuraTabla(kTablaMunicipios,
                            {texto("COD_INE", 5), texto("COD_PROV", 2), texto("COD_MUN", 3), texto("NOMBRE", 50),
                             logico("ENT_MENOR"), texto("CODPOSTAL", 5)},
                            {tag("NOMBRE", "NOMBRE"), tag("COD_INE", "COD_INE"), tag("CPROVMUN", "COD_PROV+COD_MUN"),
                             tag("CODPOSTAL", "CODPOSTAL")});
    RegistraEstructuraTabla(kTablaRegistros, {numero("CLA_REGIST", 6), texto("REGISTRO", 40), texto("COD_PROV", 2)},
                            {tag("REGISTRO", "REGISTRO")});
    // Both postal tables share the same columns and a single CODPOSTAL tag.
    RegistraEstructuraTabla(kTablaPostal, columnasPostal(), {tag("CODPOSTAL", "CODPOSTAL")});
    RegistraEstructuraTabla(kTablaPostal18, columnasPostal(), {tag("CODPOSTAL", "CODPOSTAL")});
}

} // namespace

void RegistraTablasReferencia()
{
    static std::once_flag registradas;
    std::call_once(registradas, registra);
}
