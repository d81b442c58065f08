/*
 * Declares the 60 fields of the finca table: name, dBase type letter, length and decimals. The
 * same list drives two things: the dBase structure, registered with three indexes, and the fields
 * of CDSFinca. PosicionCampoFinca maps a field name to its position in that list. Registration
 * happens at most once per process.
 */
#include "properties/EstructuraFincas.h"

#include "outside/dataset/DataSetError.h"
#include "outside/tables/EstructuraTabla.h"
#include "outside/tables/ValorTabla.h"

#include <array>
#include <mutex>

namespace {

using dbase::Field;

// The order here is the column order of the table and of CDSFinca; the data module relies on both
// matching.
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
    // Column names are the first 10 characters of the field name, as dBase allows no longer names:
    // "CUMPLIMIENTO" becomes "CUMPLIMIEN".
    for (const CampoFinca& campo : kCamposFinca)
        columnas.push_back({.name = campo.columna().toStdString(),
                            .type = campo.tipo,
                            .length = static_cast<std::uint8_t>(campo.longitud),
                            .decimals = static_cast<std::uint8_t>(campo.decimales)});
    return columnas;
}

void registra()
{
    // Indexes on CODFINCA, REFERENCIA and IDUFIR, each keyed on its own column.
    RegistraEstructuraTabla(kTablaFincas, columnasFincas(),
                            {{.name = "CODFINCA", .expression = "CODFINCA", .forExpression = {}},
                             {.name = "REFERENCIA", .expression = "REFERENCIA", .forExpression = {}},
                             {.name = "IDUFIR", .expression = "IDUFIR", .forExpression = {}}});
}

} // namespace

QString CampoFinca::columna() const
{
    return QString::fromLatin1(nombre).left(10);
}

TFieldType CampoFinca::tipoDataSet() const
{
    return TipoDeColumna(tipo, decimales, TFieldType::ftInteger);
}

std::span<const CampoFinca> CamposFinca()
{
    return kCamposFinca;
}

// A linear, case-insensitive search over the field names, not the shortened column names; an
// unknown name throws instead of returning -1.
int PosicionCampoFinca(const QString& nombre)
{
    for (std::size_t i = 0; i < kCamposFinca.size(); ++i)
        if (nombre.compare(QLatin1String(kCamposFinca[i].nombre), Qt::CaseInsensitive) == 0)
            return int(i);
    throw DataSetError(QStringLiteral("CDSFinca"), QStringLiteral("la finca no tiene el campo %1").arg(nombre));
}

void RegistraEstructuraFincas()
{
    // call_once keeps repeated calls, from several data modules or threads, down to one
    // registration.
    static std::once_flag registrada;
    std::call_once(registrada, registra);
}
