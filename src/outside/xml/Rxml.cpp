/*
 * Reads XML text into a pugixml document and converts the text of elements, found by a path below
 * a parent element, into strings, integers, reals or dates. Each reader goes through textoDe,
 * which yields "" for a null parent or a missing element, and then hands that text to the matching
 * Rnumcad conversion.
 */
#include "outside/xml/Rxml.h"

namespace {

QString textoDe(const pugi::xml_node& padre, const char* ruta)
{
    if (!padre)
        return {};
    // A missing element gives a null node, whose text reads as "" in pugixml.
    return QString::fromUtf8(padre.first_element_by_path(ruta).text().get());
}

} // namespace

bool CargaDocumentoXML(pugi::xml_document& documento, const QString& texto)
{
    const QByteArray utf8 = texto.toUtf8();
    const pugi::xml_parse_result resultado = documento.load_buffer(utf8.constData(), static_cast<size_t>(utf8.size()),
                                                                   pugi::parse_default, pugi::encoding_utf8);
    // The document is cleared on failure, so nothing partly parsed is left behind.
    if (!resultado)
        documento.reset();
    return static_cast<bool>(resultado);
}

QString ValorNodoCadena(const pugi::xml_node& padre, const char* ruta, int maximo)
{
    const QString texto = textoDe(padre, ruta);
    return maximo > 0 ? texto.left(maximo) : texto;
}

int ValorNodoEntero(const pugi::xml_node& padre, const char* ruta, int cifras)
{
    const QString texto = textoDe(padre, ruta).trimmed();
    const int valor = Cad_Int(texto);
    const qsizetype digitos = DejaSoloNumeros(QString::number(valor), false).size();
    // The digits are counted on the converted value, so leading zeros in the text do not count.
    // For example with cifras 3, the text "1234" reads as 0.
    return cifras > 0 && digitos > cifras ? 0 : valor;
}

double ValorNodoReal(const pugi::xml_node& padre, const char* ruta)
{
    return Cad_Float(textoDe(padre, ruta));
}

TFechaHora ValorNodoFecha(const pugi::xml_node& padre, const char* ruta)
{
    return Cad_Date(textoDe(padre, ruta));
}
