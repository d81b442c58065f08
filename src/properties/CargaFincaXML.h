#pragma once
// The registry-note XML (root NotaSimple: the pages' text, the sections, the registry data, the
// finca and, when the cadastre answered, its data) mapped into the finca record.
#include <QString>

// Fills DMEscanerFincas->CDSFinca with a fresh record from the XML and returns the recognised text
// (a carriage return before each page's text, appended to `reconocido`), the finca description (the
// second section) and the annex description. Malformed XML, no NotaSimple root, no page text or no
// registry data or finca section: the record is left as it was. Numbers in the XML use "." for the
// decimals; the decimal separator in use is back as it was when this returns, however it returns.
// Errors of the reference tables reach the caller.
void CargaFincaDeXML(const QString& xml, QString& reconocido, QString& descripcion, QString& anejos);

// An urban area as registry notes write it: "85,50" is 85.5, "1.234,56" is 1.234 (the text up to
// the second separator), with the current decimal separator.
double NumeroUrbano(const QString& texto);
