/*
 * Turns names into codes and back using the reference tables. Each lookup opens its table through
 * abre with the index it needs and keeps it in a unique_ptr, which releases it when the call
 * returns. It then either seeks a key with TBBusca or walks the rows, and reads a column from the
 * row it lands on. Name searches first build a filter with FiltroMunicipios, then go through
 * buscaLugar: an exact index seek, then a scan using FormaBuscada and EsNombreDeLugar. ISO lookups
 * walk PROVIN in file order. The combo-box helpers only select items.
 */
#include "reference/BusquedasCodigos.h"

#include "reference/NombresLugares.h"
#include "reference/TablasReferencia.h"

#include "outside/tables/Ruttb.h"

#include <QComboBox>

#include <algorithm>

namespace {

// The table open in the order of the tag, for one call.
std::unique_ptr<TTabla> abre(const QString& alias, const QString& fichero, const QString& indice)
{
    // The returned pointer owns the table, so it lives only as long as the caller keeps it.
    return CreaTabla(alias, fichero, indice, false, true);
}

QString columnaSiHalla(TTabla& tabla, const QVariantList& clave, const QString& columna)
{
    // Reads the column from the row the seek stopped on; when the key is not found the answer is
    // an empty QString.
    return TBBusca(tabla, clave, true) ? tabla.FieldByName(columna)->AsString() : QString();
}

bool soloDigitos(const QString& texto)
{
    // An empty text is not a number, so FiltroMunicipios treats a blank province separately before
    // this is called.
    return !texto.isEmpty() && std::all_of(texto.begin(), texto.end(), [](QChar c) { return c.isDigit(); });
}

// The name exactly as the index holds it, else the first row (in the table's order and within its
// filter) whose name is that place by the looser rules of EsNombreDeLugar; false when there is none.
bool buscaLugar(TTabla& tabla, const QString& columna, const QString& nombre, TipoLugar tipo)
{
    // On success the table is left on the found row, which is what callers read from; after a
    // failed scan it stands at Eof.
    if (TBBusca(tabla, {columna, nombre.trimmed()}, true))
        return true;
    const QString buscada = FormaBuscada(nombre, tipo);
    // When the name has no searchable form, there is no scan of the whole table.
    if (buscada.isEmpty())
        return false;
    for (tabla.First(); !tabla.Eof(); tabla.Next())
        if (EsNombreDeLugar(buscada, tabla.FieldByName(columna)->AsString()))
            return true;
    return false;
}

// MUNICIPI.DBF standing on the municipality of that name, or nothing.
std::unique_ptr<TTabla> municipioPorNombre(const QString& alias, bool codigosPostales, const QString& municipio,
                                           const QString& codProvincia)
{
    // A province code that is not a number returns nothing before the table is even opened.
    const std::optional<QString> filtro = FiltroMunicipios(codigosPostales, codProvincia);
    if (!filtro)
        return nullptr;
    auto tabla = abre(alias, kTablaMunicipios, QStringLiteral("NOMBRE"));
    // The filter is set before the search, so the scan inside buscaLugar only walks municipalities
    // of that province and of the allowed kind.
    TBFiltra(*tabla, *filtro);
    if (!buscaLugar(*tabla, QStringLiteral("NOMBRE"), municipio, TipoLugar::Municipio))
        return nullptr;
    return tabla;
}

void leeCodigosMunicipio(const TTabla& tabla, QString& codIne, QString& codMunicipio, QString& codProvincia)
{
    codIne = tabla.FieldByName(QStringLiteral("COD_INE"))->AsString();
    codMunicipio = tabla.FieldByName(QStringLiteral("COD_MUN"))->AsString();
    codProvincia = tabla.FieldByName(QStringLiteral("COD_PROV"))->AsString();
}

// PROVIN.DBF in the order of its file, standing on the first row with that ISO code, or nothing.
// Provinces have no ISO code, so an empty code finds nothing rather than the first province.
std::unique_ptr<TTabla> paisPorISO(const QString& alias, const QString& iso)
{
    // Both sides are compared uppercase, so "es" and "ES" find the same row.
    const QString buscado = iso.toUpper();
    if (buscado.trimmed().isEmpty())
        return nullptr;
    auto tabla = abre(alias, kTablaProvincias, QString());
    for (tabla->First(); !tabla->Eof(); tabla->Next())
        if (tabla->FieldByName(QStringLiteral("ISO3166_13"))->AsString().toUpper() == buscado)
            return tabla;
    return nullptr;
}

} // namespace

std::optional<QString> FiltroMunicipios(bool codigosPostales, const QString& codProvincia)
{
    // For example, with the switch off and " 18" the result is "ENT_MENOR=False AND COD_PROV =
    // 18". With the switch on and a blank province it is an empty filter that keeps every row.
    QString filtro = codigosPostales ? QString() : QStringLiteral("ENT_MENOR=False");
    const QString provincia = codProvincia.trimmed();
    if (provincia.isEmpty())
        return filtro;
    // The digits-only check is what keeps caller text out of the filter expression.
    if (!soloDigitos(provincia))
        return std::nullopt;
    if (!filtro.isEmpty())
        filtro += QStringLiteral(" AND ");
    return filtro + QStringLiteral("COD_PROV = ") + provincia;
}

QString BusquedaCodProv(const QString& alias, const QString& provincia)
{
    auto tabla = abre(alias, kTablaProvincias, QStringLiteral("ALFABETICO"));
    if (!buscaLugar(*tabla, QStringLiteral("PROVINCIA"), provincia, TipoLugar::Provincia))
        return {};
    const QString codigo = tabla->FieldByName(QStringLiteral("CODIGO"))->AsString();
    // Pads to two digits: "8" becomes "008", and right(2) gives "08"; "28" stays "28".
    return codigo.isEmpty() ? QString() : (QStringLiteral("00") + codigo).right(2);
}

QString BusquedaProvincia(const QString& alias, const QString& codProvincia)
{
    bool numero = false;
    // toInt rejects text that is not a number, so the table is never opened for a non-numeric
    // code.
    const int codigo = codProvincia.trimmed().toInt(&numero);
    if (!numero)
        return {};
    auto tabla = abre(alias, kTablaProvincias, QStringLiteral("CODIGO"));
    return columnaSiHalla(*tabla, {QStringLiteral("CODIGO"), codigo}, QStringLiteral("PROVINCIA"));
}

QString BusquedaMunicipio(const QString& alias, const QString& codIne)
{
    auto tabla = abre(alias, kTablaMunicipios, QStringLiteral("COD_INE"));
    return columnaSiHalla(*tabla, {QStringLiteral("COD_INE"), codIne}, QStringLiteral("NOMBRE"));
}

QString BusquedaCodIne(const QString& alias, const QString& codProvincia, const QString& codMunicipio)
{
    auto tabla = abre(alias, kTablaMunicipios, QStringLiteral("CPROVMUN"));
    // The province code is trimmed but the municipality code goes into the key as given.
    return columnaSiHalla(*tabla,
                          {QStringLiteral("COD_PROV"), codProvincia.trimmed(), QStringLiteral("COD_MUN"), codMunicipio},
                          QStringLiteral("COD_INE"));
}

QString BusquedaCodMun(const QString& alias, bool codigosPostales, const QString& municipio,
                       const QString& codProvincia)
{
    const auto tabla = municipioPorNombre(alias, codigosPostales, municipio, codProvincia);
    return tabla ? tabla->FieldByName(QStringLiteral("COD_MUN"))->AsString() : QString();
}

QString BusquedaCodIne(const QString& alias, bool codigosPostales, const QString& municipio,
                       const QString& codProvincia)
{
    const auto tabla = municipioPorNombre(alias, codigosPostales, municipio, codProvincia);
    return tabla ? tabla->FieldByName(QStringLiteral("COD_INE"))->AsString() : QString();
}

bool BusquedaCodigosMunicipioPorNombre(const QString& alias, bool codigosPostales, const QString& municipio,
                                       const QString& codProvincia, QString& codIne, QString& codMunicipio,
                                       QString& codProvinciaHallado)
{
    const auto tabla = municipioPorNombre(alias, codigosPostales, municipio, codProvincia);
    if (tabla)
        leeCodigosMunicipio(*tabla, codIne, codMunicipio, codProvinciaHallado);
    return tabla != nullptr;
}

bool BusquedaCodigosMunicipioPorCodPostal(const QString& alias, bool /*codigosPostales*/, const QString& codPostal,
                                          QString& codIne, QString& codMunicipio, QString& codProvincia)
{
    // No filter is set, so minor local entities count too; the first match in CODPOSTAL index
    // order wins.
    auto tabla = abre(alias, kTablaMunicipios, QStringLiteral("CODPOSTAL"));
    if (!TBBusca(*tabla, {QStringLiteral("CODPOSTAL"), codPostal.trimmed()}, true))
        return false;
    leeCodigosMunicipio(*tabla, codIne, codMunicipio, codProvincia);
    return true;
}

QString BusquedaPaisPorISO(const QString& alias, const QString& iso)
{
    const auto tabla = paisPorISO(alias, iso);
    return tabla ? tabla->FieldByName(QStringLiteral("PROVINCIA"))->AsString() : QString();
}

QString BusquedaCodPaisPorISO(const QString& alias, const QString& iso)
{
    const auto tabla = paisPorISO(alias, iso);
    return tabla ? tabla->FieldByName(QStringLiteral("CODIGO"))->AsString() : QString();
}

void BuscaRegistroPorNombre(QComboBox& registros, const QString& nombre)
{
    // Clearing the selection first is what leaves no item selected when nothing matches.
    registros.setCurrentIndex(-1);
    for (int i = 0; i < registros.count(); ++i) {
        if (registros.itemText(i) == nombre) {
            registros.setCurrentIndex(i);
            return;
        }
    }
}

void BuscaRegistroPorCodigo(QComboBox& registros, int codigo)
{
    registros.setCurrentIndex(-1);
    for (int i = 0; i < registros.count(); ++i) {
        const QVariant adjunto = registros.itemData(i);
        // Items without data are skipped, because toInt on an empty QVariant gives 0 and would
        // wrongly match code 0.
        if (adjunto.isValid() && adjunto.toInt() == codigo) {
            registros.setCurrentIndex(i);
            return;
        }
    }
}

QString LimpiaCodigos(const QString& texto)
{
    const qsizetype corchete = texto.indexOf(QLatin1Char('['));
    // Without a "[" the text comes back untrimmed: " MADRID " stays " MADRID ".
    return corchete < 0 ? texto : texto.left(corchete).trimmed();
}
