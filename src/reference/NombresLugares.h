#pragma once
// Place names as people write them against the names of the reference tables. The tables hold the
// official, often co-official forms ("VALÈNCIA", "ALICANTE/ALACANT", "A CORUÑA"); a document, a
// recognised text or an operator gives "VALENCIA", "ALICANTE" or "LA CORUÑA". A name matches a
// table's name when both are equal without accents, case or extra spaces, when it is one of the
// forms of a name written "form/form", or when it is the usual Spanish name of that place.
#include <QString>

enum class TipoLugar { Provincia, Municipio };

// A name as the rows are compared with it: folded, and in its official form when it is a usual one.
// Made once per search; empty for a name that can match nothing.
QString FormaBuscada(const QString& nombre, TipoLugar tipo);
// Whether the name a table row holds is that place, by the rules above.
bool EsNombreDeLugar(const QString& formaBuscada, const QString& nombreTabla);
