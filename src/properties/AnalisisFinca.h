#pragma once
// Registry-style text (upper case, Spanish) turned into fields of the current finca record
// (DMEscanerFincas->CDSFinca, in edit or insert): the type, the four boundaries, the rustic area and
// the municipality codes of the address.
#include <QString>

// TIPOFINCA from the description, by the first rule whose keyword occurs (case-sensitive; the
// keywords carry no accents); 7 when none does. An empty description changes nothing.
void BuscaFincaTipo(const QString& descripcion);

// FRENTE, DERECHA, IZQUIERDA and FONDO from a boundaries text whose sides are marked with bracketed
// tags ("[NORTE] CALLE MAYOR [SUR] RIO"). An empty text changes nothing.
void BuscaFincaLinderos(const QString& linderos);

// A rustic area in square metres: "2 HECTAREAS, 15 AREAS Y 30 CENTIAREAS" is 21530; a text
// without those units is already square metres, read with the current decimal separator.
void ExtraeSuperficiesRustica(const QString& texto, double& superficie);

// CODMUNICIPIO, CODINE and CODPROVINCIA from LOCALIDAD (within CODPROVINCIA when set) or, when
// nothing is known by name, from CODPOSTAL; empties VECINDAD.
void BuscaDireccionFinca();
