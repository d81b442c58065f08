#pragma once
// Reading values out of XML elements. Each reader takes the element under which to look and the
// path of the wanted element below it ("Direccion/Numero"); an absent element, or a null parent,
// reads as the empty value: "", 0, 0.0 or no date.
#include "outside/text/Rnumcad.h"

#include <QString>

#include <pugixml.hpp>

// Parses XML held as text. The encoding named in its declaration is ignored (the text is already
// decoded); a document type declaration is skipped and no entity beyond the five standard ones is
// ever expanded. False, with the document empty, when the text is not well-formed.
bool CargaDocumentoXML(pugi::xml_document& documento, const QString& texto);

// The element's text; with maximo above 0 at most that many characters of it (the width of the
// column it is going to), with 0 the whole text.
QString ValorNodoCadena(const pugi::xml_node& padre, const char* ruta, int maximo);

// The element's trimmed text as an integer; 0 when it is not one. With cifras above 0 a value of
// more digits than that does not fit the column it is going to and reads as 0 too.
int ValorNodoEntero(const pugi::xml_node& padre, const char* ruta, int cifras);

// The element's text as a number with "." as the decimal point (read by Cad_Float); 0 when it is
// not one.
double ValorNodoReal(const pugi::xml_node& padre, const char* ruta);

// The element's text as a date ("1980-05-14" or "14/05/1980"); 0 when it is not one.
TFechaHora ValorNodoFecha(const pugi::xml_node& padre, const char* ruta);
