#include "reference/TablasReferencia.h"

#include "outside/tables/EstructuraTabla.h"

#include <array>
#include <mutex>

namespace {

using dbase::Field;
using dbase::TagSpec;

Field texto(const char* nombre, int longitud)
{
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
    return {.name = nombre, .type = 'L', .length = 1};
}

TagSpec tag(const char* nombre, const char* expresion)
{
    return {.name = nombre, .expression = expresion, .forExpression = {}};
}

constexpr std::array<CampoFinca, 60> kCamposFinca{{
    {"CODFINCA", 'N', 10, 0},
    {"TIPOFINCA", 'N', 2, 0},
    {"OTROTIPO", 'C', 40, 0},
    {"CAMPO04", 'C', 10, 0},
    {"CUMPLIMIENTO", 'N', 2, 0},
    {"REFERENCIA", 'C', 20, 0},
    {"CAMPO07", 'C', 20, 0},
    {"TIPOVIA", 'C', 2, 0},
    {"VIA", 'C', 50, 0},
    {"NUMERO", 'N', 5, 0},
    {"DUPLICADO", 'C', 2, 0},
    {"BLOQUE", 'C', 5, 0},
    {"ESCALERA", 'C', 5, 0},
    {"PUERTA", 'C', 10, 0},
    {"RESTO", 'C', 50, 0},
    {"KILOMETRO", 'N', 10, 3},
    {"CODPOSTAL", 'C', 5, 0},
    {"VPO", 'L', 1, 0},
    {"REGIMENVPO", 'C', 40, 0},
    {"LOCALIZACION", 'C', 50, 0},
    {"NOMBREFINCA", 'C', 50, 0},
    {"POLIGONO", 'N', 5, 0},
    {"SUBPARCELA", 'N', 5, 0},
    {"SUPTERRENO", 'N', 14, 2},
    {"SUPEDIFICADA", 'N', 14, 2},
    {"SUPUTIL", 'N', 14, 2},
    {"SUPCONSTRUIDA", 'N', 14, 2},
    {"CAMPO28", 'C', 20, 0},
    {"CAMPO29", 'C', 10, 0},
    {"PARAJE", 'C', 50, 0},
    {"TIPOCONSTRUCCION", 'N', 2, 0},
    {"APARCAMIENTO", 'L', 1, 0},
    {"TRASTERO", 'L', 1, 0},
    {"CAMPO34", 'C', 20, 0},
    {"PLANTA", 'C', 5, 0},
    {"TIPOORIENTACION", 'C', 10, 0},
    {"FRENTE", 'C', 100, 0},
    {"DERECHA", 'C', 100, 0},
    {"IZQUIERDA", 'C', 100, 0},
    {"FONDO", 'C', 100, 0},
    {"NOMBREREGISTRO", 'C', 40, 0},
    {"CODREGISTRO", 'N', 6, 0},
    {"SECCION", 'C', 5, 0},
    {"NUMFINCA", 'N', 12, 2},
    {"SUBFINCA", 'C', 10, 0},
    {"DUPLICADOREG", 'C', 5, 0},
    {"TOMO", 'N', 12, 2},
    {"LIBRO", 'N', 12, 2},
    {"FOLIO", 'N', 6, 0},
    {"LINDEROS", 'C', 254, 0},
    {"DESCRIPCION", 'C', 254, 0},
    {"PARCELA", 'N', 12, 2},
    {"INSCRIPCION", 'C', 20, 0},
    {"LOCALIDAD", 'C', 50, 0},
    {"CODMUNICIPIO", 'C', 3, 0},
    {"CODINE", 'C', 5, 0},
    {"CODPROVINCIA", 'C', 2, 0},
    {"IDUFIR", 'C', 14, 0},
    {"VECINDAD", 'C', 50, 0},
    {"MOTIVOAUSENCIA", 'C', 100, 0},
}};

std::vector<Field> columnasFincas()
{
    std::vector<Field> columnas;
    for (const CampoFinca& campo : kCamposFinca)
        columnas.push_back({.name = campo.columna().toStdString(),
                            .type = campo.tipo,
                            .length = static_cast<std::uint8_t>(campo.longitud),
                            .decimals = static_cast<std::uint8_t>(campo.decimales)});
    return columnas;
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
    RegistraEstructuraTabla(kTablaPostal, columnasPostal(), {tag("CODPOSTAL", "CODPOSTAL")});
    RegistraEstructuraTabla(kTablaPostal18, columnasPostal(), {tag("CODPOSTAL", "CODPOSTAL")});
    RegistraEstructuraTabla(kTablaFincas, columnasFincas(),
                            {tag("CODFINCA", "CODFINCA"), tag("REFERENCIA", "REFERENCIA"), tag("IDUFIR", "IDUFIR")});
}

} // namespace

QString CampoFinca::columna() const
{
    return QString::fromLatin1(nombre).left(10);
}

TFieldType CampoFinca::tipoDataSet() const
{
    switch (tipo) {
    case 'N':
        return decimales == 0 ? TFieldType::ftInteger : TFieldType::ftFloat;
    case 'L':
        return TFieldType::ftBoolean;
    default:
        return TFieldType::ftString;
    }
}

std::span<const CampoFinca> CamposFinca()
{
    return kCamposFinca;
}

void RegistraTablasReferencia()
{
    static std::once_flag registradas;
    std::call_once(registradas, registra);
}
