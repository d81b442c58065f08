/*
 * Reads a ZOVAR person-query answer into a ResultadoZovar and turns a document's expiry into a
 * warning for the operator. RecuperarDatosDeZOVAR caps the answer's length, strips the "dig:"
 * qualifier and parses the XML. It then looks for CONSULTA_PERSONA_RESPONSE at any depth and reads
 * the return code and error. Only when the code is OK does it walk PERSONA through leePersona,
 * which fills the documents' dates, the names, the birth data and the addresses. Every text goes
 * through texto, so each value is trimmed and a missing element reads as empty.
 */
#include "identity/zovar/RespuestaZovar.h"

#include "outside/xml/Rxml.h"

#include <algorithm>
#include <cstring>

namespace {

// Longer answers are not a person's data; they are refused unread.
constexpr qsizetype kLongitudMaxima = 1 << 20;

// Reads the text at a slash-separated path below `padre`, with surrounding spaces removed.
QString texto(const pugi::xml_node& padre, const char* ruta)
{
    return ValorNodoCadena(padre, ruta, 0).trimmed();
}

LugarIneZovar lugarIne(const pugi::xml_node& padre)
{
    return {texto(padre, "PROVINCIA_INE/CODIGO_INE_PROVINCIA"), texto(padre, "PROVINCIA_INE/NOMBRE_INE_PROVINCIA"),
            texto(padre, "MUNICIPIO_INE/CODIGO_INE_MUNICIPIO"), texto(padre, "MUNICIPIO_INE/NOMBRE_INE_MUNICIPIO")};
}

void leeIdentificaciones(const pugi::xml_node& persona, ResultadoZovar& resultado)
{
    for (pugi::xml_node identificacion = persona.child("IDENTIFICACION_PERSONA"); identificacion;
         identificacion = identificacion.next_sibling("IDENTIFICACION_PERSONA")) {
        // The expiry is the maximum over all identification blocks, so the order does not matter.
        // The issue date is overwritten by each later block that has a non-zero date, so a block
        // without a date keeps the earlier value.
        resultado.caducidad = std::max(resultado.caducidad, ValorNodoFecha(identificacion, "FECHA_CADUCIDAD"));
        if (const TFechaHora expedicion = ValorNodoFecha(identificacion, "FECHA_EXPEDICION"); expedicion != 0)
            resultado.expedicion = expedicion;
    }
}

void leeDomicilios(const pugi::xml_node& domicilio, ResultadoZovar& resultado)
{
    // The Spanish and the foreign address are read independently, so both can be present. Each
    // flag is set only when its element exists; otherwise its struct keeps its defaults.
    if (const pugi::xml_node espanya = domicilio.child("DOMICILIO_ESPANYA")) {
        resultado.conDomicilioEspanya = true;
        resultado.domicilioEspanya = {lugarIne(espanya),         texto(espanya, "TIP_VIA"), texto(espanya, "VIA"),
                                      texto(espanya, "NUM_VIA"), texto(espanya, "DUP"),     texto(espanya, "BLQ"),
                                      texto(espanya, "ESC"),     texto(espanya, "PLA"),     texto(espanya, "PTA"),
                                      texto(espanya, "APR_KM"),  texto(espanya, "RES"),     texto(espanya, "COD_POS")};
    }
    if (const pugi::xml_node extranjero = domicilio.child("DOMICILIO_EXTRANJERO")) {
        resultado.conDomicilioExtranjero = true;
        resultado.domicilioExtranjero = {texto(extranjero, "PAIS_ISO/CODIGO_ISO_PAIS"),
                                         texto(extranjero, "EST_PRV"),
                                         texto(extranjero, "POB"),
                                         texto(extranjero, "VIA"),
                                         texto(extranjero, "NUM_VIA"),
                                         texto(extranjero, "DIS_POS")};
    }
}

void leePersona(const pugi::xml_node& persona, ResultadoZovar& resultado)
{
    leeIdentificaciones(persona, resultado);
    resultado.nombre = texto(persona, "NOMBRE");
    resultado.apellido1 = texto(persona, "APELLIDO1");
    resultado.apellido2 = texto(persona, "APELLIDO2");
    resultado.genero = texto(persona, "GENERO");
    resultado.nacionalidadISO = texto(persona, "NACIONALIDAD_ISO/CODIGO_ISO_PAIS");
    resultado.nacionalidadNombre = texto(persona, "NACIONALIDAD_ISO/NOMBRE_ISO_PAIS");
    resultado.nacimiento = ValorNodoFecha(persona, "FECHA_NACIMIENTO");
    const pugi::xml_node lugar = persona.child("LUGAR_NACIMIENTO");
    resultado.paisNacimientoISO = texto(lugar, "PAIS_ISO/CODIGO_ISO_PAIS");
    resultado.lugarNacimiento = lugarIne(lugar);
    resultado.padre = texto(persona, "NOMBRE_PADRE");
    resultado.madre = texto(persona, "NOMBRE_MADRE");
    // When DOMICILIO is absent, pugixml returns an empty node whose children are also empty, so
    // both address flags stay false.
    leeDomicilios(persona.child("DOMICILIO"), resultado);
}

} // namespace

ResultadoZovar RecuperarDatosDeZOVAR(const QString& respuesta)
{
    ResultadoZovar resultado;
    // On any early return below, `resultado` is still default-constructed: `exito` is false and
    // every field is empty or zero.
    pugi::xml_document documento;
    // The platform qualifies its elements with "dig:"; the paths read here are unqualified.
    if (respuesta.size() > kLongitudMaxima
        || !CargaDocumentoXML(documento, QString(respuesta).remove(QLatin1String("dig:"))))
        return resultado;
    // The answer may come inside an envelope.
    const pugi::xml_node raiz = documento.find_node(
        [](const pugi::xml_node& nodo) { return std::strcmp(nodo.name(), "CONSULTA_PERSONA_RESPONSE") == 0; });
    if (!raiz)
        return resultado;
    // The code is upper-cased before the comparison, so "ok" and "Ok" also count as success.
    resultado.exito = texto(raiz, "RESULTADO/CODIGO_RETORNO").toUpper() == QLatin1String("OK");
    // The error code and description are read even on success; the code is 0 when the element is
    // absent.
    resultado.codigoError = ValorNodoEntero(raiz, "RESULTADO/ERROR/CODIGO", 0);
    resultado.descripcionError = texto(raiz, "RESULTADO/ERROR/DESCRIPCION");
    // The person's data is taken only from a successful answer; a failed one carries just the code
    // and description.
    if (resultado.exito)
        leePersona(raiz.child("PERSONA"), resultado);
    return resultado;
}

QString AvisoCaducidadZovar(TFechaHora caducidad, const QDate& hoy)
{
    const QDate fecha = AQDate(caducidad);
    // An expiry that AQDate cannot turn into a valid QDate gives no warning.
    if (!fecha.isValid())
        return {};
    if (hoy > fecha)
        return QStringLiteral("El DNI almacenado en ZOVAR está caducado");
    // daysTo counts forward from `hoy`, so 0 (expiring today) through 30 warn. For example, expiry
    // 2 days ahead gives 2 and the "próximo a caducar" text; 31 days ahead gives nothing.
    if (hoy.daysTo(fecha) <= 30)
        return QStringLiteral("El DNI almacenado en ZOVAR está próximo a caducar");
    return {};
}
