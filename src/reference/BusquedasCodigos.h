#pragma once
// Names to codes and back in the suite's reference tables: provinces and countries (PROVIN.DBF),
// municipalities (MUNICIPI.DBF) and land registries (REGISTRO.DBF; the lookup that fills the finca
// record is properties/RegistroFinca.h). Each routine opens its table for the call and closes it
// before returning; searches answer empty text when nothing is found. Errors of the
// tables (a missing table, an unknown alias) reach the caller.
#include <QString>

#include <optional>

class QComboBox;

// The filter of the name searches on MUNICIPI.DBF: minor local entities only with the postal-code
// module on, and only the province given (when one is). Nothing when the province code is not a
// number: it could not match, and a filter is never made of outside text.
std::optional<QString> FiltroMunicipios(bool codigosPostales, const QString& codProvincia);

// The province code of a name as two digits ("08"). Names are looked up as given first, then without
// accents and case and by their usual Spanish form (reference/NombresLugares.h).
QString BusquedaCodProv(const QString& alias, const QString& provincia);
QString BusquedaProvincia(const QString& alias, const QString& codProvincia);
QString BusquedaMunicipio(const QString& alias, const QString& codIne);
QString BusquedaCodIne(const QString& alias, const QString& codProvincia, const QString& codMunicipio);

// Name searches: the name is trimmed and looked up as BusquedaCodProv does; `codProvincia` (when not
// empty) restricts them to that province.
QString BusquedaCodMun(const QString& alias, bool codigosPostales, const QString& municipio,
                       const QString& codProvincia);
QString BusquedaCodIne(const QString& alias, bool codigosPostales, const QString& municipio,
                       const QString& codProvincia);
// Found: the three codes of the municipality. Not found: they are left as they were.
bool BusquedaCodigosMunicipioPorNombre(const QString& alias, bool codigosPostales, const QString& municipio,
                                       const QString& codProvincia, QString& codIne, QString& codMunicipio,
                                       QString& codProvinciaHallado);
// The codes of the first municipality with the postal code; every municipality counts, whatever
// the postal-code switch says.
bool BusquedaCodigosMunicipioPorCodPostal(const QString& alias, bool codigosPostales, const QString& codPostal,
                                          QString& codIne, QString& codMunicipio, QString& codProvincia);

// The country (name or code) of an ISO 3166 code, in either case.
QString BusquedaPaisPorISO(const QString& alias, const QString& iso);
QString BusquedaCodPaisPorISO(const QString& alias, const QString& iso);

// In a combo box of registries (names, each with its code as item data): select the first item
// with that name or that code; no selection when none.
void BuscaRegistroPorNombre(QComboBox& registros, const QString& nombre);
void BuscaRegistroPorCodigo(QComboBox& registros, int codigo);

// "MADRID [28]" → "MADRID": the trimmed text before the first "["; text without "[" unchanged.
QString LimpiaCodigos(const QString& texto);
