/*
 * Applies a cadastre DatosOVC element to the CDSFinca record being imported. BuscaDatosOVC first
 * reconciles TIPOFINCA with the cadastral class. It then fills the description, sets one area and
 * passes the Direccion child to aplicaDireccion. Apart from the type and that area, every write
 * goes through completa, which only writes into a field still empty or 0. Some writers run lookups
 * in the AliasFincas database and read fields set by earlier steps, so the order of calls matters.
 */
#include "properties/DatosOVC.h"

#include "properties/AjustesFincas.h"
#include "properties/DMEscanerFincas.h"

#include "reference/BusquedasCodigos.h"

#include "outside/xml/Rxml.h"

#include <functional>

namespace {

constexpr int kPrimerUrbano = 7;

TField& campo(const char* nombre)
{
    return *DMEscanerFincas->CDSFinca.FieldByName(QLatin1String(nombre));
}

bool vacio(const TField& f)
{
    // String fields are empty when they hold no text; any other field counts as empty when its
    // value is 0.
    return f.DataType() == TFieldType::ftString ? f.AsString().isEmpty() : f.AsFloat() == 0;
}

// Runs `escribe` with the element's text when it has one and the field is still empty (or 0).
void completa(const pugi::xml_node& direccion, const char* elemento, const char* nombreCampo,
              const std::function<void(TField&, const QString&)>& escribe)
{
    const QString texto = ValorNodoCadena(direccion, elemento, 0);
    TField& f = campo(nombreCampo);
    if (!texto.isEmpty() && vacio(f))
        escribe(f, texto);
}

void completaTexto(const pugi::xml_node& direccion, const char* elemento, const char* nombreCampo)
{
    completa(direccion, elemento, nombreCampo, [](TField& f, const QString& texto) { f.SetAsString(texto); });
}

void completaEntero(const pugi::xml_node& direccion, const char* elemento, const char* nombreCampo, int cifras)
{
    // The text only proves the element is there; the value written is read again with
    // ValorNodoEntero.
    completa(direccion, elemento, nombreCampo,
             [&](TField& f, const QString&) { f.SetAsInteger(ValorNodoEntero(direccion, elemento, cifras)); });
}

void aplicaDireccion(const pugi::xml_node& direccion)
{
    const QString alias = AliasFincas();
    completa(direccion, "Provincia", "CODPROVINCIA",
             [&](TField& f, const QString& provincia) { f.SetAsString(BusquedaCodProv(alias, provincia)); });
    // Each writer reads CODPROVINCIA when it runs, so the province filled just above narrows the
    // municipality search.
    const auto codigoMunicipio = [&](auto busqueda) {
        return [&, busqueda](TField& f, const QString& municipio) {
            f.SetAsString(busqueda(alias, CodigosPostalesActivos(), municipio, campo("CODPROVINCIA").AsString()));
        };
    };
    completa(direccion, "Municipio", "CODMUNICIPIO", codigoMunicipio(&BusquedaCodMun));
    completa(direccion, "Municipio", "CODINE",
             codigoMunicipio(
                 static_cast<QString (*)(const QString&, bool, const QString&, const QString&)>(&BusquedaCodIne)));
    // A minor local entity names the place better than its municipality.
    completa(direccion, "EntidadMenor", "VECINDAD",
             [](TField&, const QString& entidad) { campo("LOCALIDAD").SetAsString(entidad); });
    completaTexto(direccion, "TipoVia", "TIPOVIA");
    completaTexto(direccion, "Via", "VIA");
    completaEntero(direccion, "Numero1", "NUMERO", 4);
    completaTexto(direccion, "Duplicado1", "DUPLICADO");
    completa(direccion, "Kilometro", "KILOMETRO",
             [&](TField& f, const QString&) { f.SetAsFloat(ValorNodoReal(direccion, "Kilometro")); });
    // Each field name is the element name in upper case, e.g. CodPostal fills CODPOSTAL.
    for (const char* texto : {"Resto", "Bloque", "Escalera", "Planta", "Puerta", "CodPostal"})
        completaTexto(direccion, texto, QByteArray(texto).toUpper().constData());
    completaEntero(direccion, "Poligono", "POLIGONO", 4);
    completaEntero(direccion, "Parcela", "PARCELA", 5);
    completaTexto(direccion, "Paraje", "PARAJE");
}

} // namespace

void BuscaDatosOVC(const pugi::xml_node& datosOVC)
{
    const QString leido = ValorNodoCadena(datosOVC, "TipoFinca", 0);
    // A missing TipoFinca is taken as urban; a TipoFinca element with empty text matches neither
    // branch below.
    const QString naturaleza = datosOVC.child("TipoFinca") ? leido : QStringLiteral("U");
    TField& tipo = campo("TIPOFINCA");
    // The type changes only when it contradicts the cadastral class: an urban finca typed 3
    // becomes 8, and a rustic one typed 7 or above becomes 1.
    if (naturaleza == QLatin1String("U") && tipo.AsInteger() < kPrimerUrbano)
        tipo.SetAsInteger(8);
    else if (naturaleza == QLatin1String("R") && tipo.AsInteger() >= kPrimerUrbano)
        tipo.SetAsInteger(1);

    completaTexto(datosOVC, "DescripcionFinca", "DESCRIPCION");

    // The cadastre's built area is the land of a rustic parcel and the building of an urban one.
    const double construida = ValorNodoReal(datosOVC, "SuperficieConstruida");
    // Unlike the address, this overwrites whatever area the note gave.
    if (construida > 0)
        campo(naturaleza == QLatin1String("U") ? "SUPCONSTRUIDA" : "SUPTERRENO").SetAsFloat(construida);

    const pugi::xml_node direccion = datosOVC.child("Direccion");
    if (direccion)
        aplicaDireccion(direccion);
}
