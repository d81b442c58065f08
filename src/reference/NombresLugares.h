#pragma once
// Place names as people write them against the names of the reference tables. The tables hold the
// official, often co-official forms ("VALÈNCIA", "ALICANTE/ALACANT", "A CORUÑA"); a document, a
// recognised text or an operator gives "VALENCIA", "ALICANTE" or "LA CORUÑA". A name matches a
// table's name when both are equal without accents, case or extra spaces, when it is one of the
// forms of a name written "form/form", or when it is the usual Spanish name of that place.
#include <QString>

enum class TipoLugar { Provincia, Municipio };

// Compares a name with the name a table row holds, by the rules above.
bool EsNombreDeLugar(const QString& nombre, const QString& nombreTabla, TipoLugar tipo);
