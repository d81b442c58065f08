/*
 * Matches place names written by people against the folded official forms that the reference
 * tables hold. FormaBuscada folds a name once with TIndiceSugerencias::Pliega and swaps a usual
 * Spanish name for its official one. EsNombreDeLugar then folds each row's name and compares it
 * with that form, first as a whole and then, for names written "form/form", one trimmed form at a
 * time. Callers build the searched form once per search and pass it to EsNombreDeLugar for every
 * row.
 */
#include "reference/NombresLugares.h"

#include "reference/IndiceSugerencias.h"

#include <QHash>

namespace {

// Usual Spanish names whose official form differs in more than accents, folded as Pliega folds.
// Only places whose official name is not also written with the usual one ("PAMPLONA/IRUÑA" needs no
// entry) are listed.
const QHash<QString, QString>& nombresUsuales(TipoLugar tipo)
{
    // Keys and values must be written as Pliega returns them, because lookups use the folded name;
    // a key written any other way is never hit.
    static const QHash<QString, QString> provincias{
        {QStringLiteral("LA CORUÑA"), QStringLiteral("A CORUÑA")},
        {QStringLiteral("CORUÑA"), QStringLiteral("A CORUÑA")},
        {QStringLiteral("GERONA"), QStringLiteral("GIRONA")},
        {QStringLiteral("LERIDA"), QStringLiteral("LLEIDA")},
        {QStringLiteral("ORENSE"), QStringLiteral("OURENSE")},
        {QStringLiteral("ARABA"), QStringLiteral("ALAVA")},
        {QStringLiteral("GIPUZKOA"), QStringLiteral("GUIPUZCOA")},
        {QStringLiteral("BIZKAIA"), QStringLiteral("VIZCAYA")},
        {QStringLiteral("ILLES BALEARS"), QStringLiteral("BALEARES")},
        {QStringLiteral("ISLAS BALEARES"), QStringLiteral("BALEARES")},
        {QStringLiteral("ALACANT"), QStringLiteral("ALICANTE")},
        {QStringLiteral("CASTELLO"), QStringLiteral("CASTELLON")},
    };
    static const QHash<QString, QString> municipios{
        {QStringLiteral("LA CORUÑA"), QStringLiteral("A CORUÑA")},
        {QStringLiteral("GERONA"), QStringLiteral("GIRONA")},
        {QStringLiteral("LERIDA"), QStringLiteral("LLEIDA")},
        {QStringLiteral("ORENSE"), QStringLiteral("OURENSE")},
        {QStringLiteral("CASTELLON DE LA PLANA"), QStringLiteral("CASTELLO DE LA PLANA")},
        {QStringLiteral("VITORIA"), QStringLiteral("VITORIA-GASTEIZ")},
        {QStringLiteral("PALMA DE MALLORCA"), QStringLiteral("PALMA")},
        {QStringLiteral("JATIVA"), QStringLiteral("XATIVA")},
        {QStringLiteral("SANGENJO"), QStringLiteral("SANXENXO")},
        {QStringLiteral("GUECHO"), QStringLiteral("GETXO")},
        {QStringLiteral("FUENTERRABIA"), QStringLiteral("HONDARRIBIA")},
        {QStringLiteral("RENTERIA"), QStringLiteral("ERRENTERIA")},
        {QStringLiteral("VILLAGARCIA DE AROSA"), QStringLiteral("VILAGARCIA DE AROUSA")},
    };
    // Any kind other than Provincia gets the municipality list.
    return tipo == TipoLugar::Provincia ? provincias : municipios;
}

} // namespace

QString FormaBuscada(const QString& nombre, TipoLugar tipo)
{
    const QString buscado = TIndiceSugerencias::Pliega(nombre);
    // A name missing from the list comes back folded and otherwise unchanged; e.g. "Gerona" folds
    // to "GERONA", which the province list turns into "GIRONA".
    return nombresUsuales(tipo).value(buscado, buscado);
}

bool EsNombreDeLugar(const QString& oficial, const QString& nombreTabla)
{
    // An empty searched form matches no row, not even a row whose name is empty.
    if (oficial.isEmpty())
        return false;
    const QString deTabla = TIndiceSugerencias::Pliega(nombreTabla);
    if (deTabla == oficial)
        return true;
    // Splitting happens only after the whole name has failed; e.g. "ALICANTE / ALACANT" gives
    // "ALICANTE " and " ALACANT", which are trimmed and so match "ALICANTE".
    const QStringList formas = deTabla.split(u'/');
    // A name without a slash gives a single form, which the size check skips because the whole
    // comparison has already failed.
    return formas.size() > 1 && std::any_of(formas.cbegin(), formas.cend(), [&](const QString& forma) {
               return forma.trimmed() == oficial;
           });
}
