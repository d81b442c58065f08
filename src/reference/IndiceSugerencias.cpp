/*
 * Appends entries with their folded key, sorts them once by that key, and answers a prefix search
 * with a binary search to the first key not below the folded text, then a forward walk while keys
 * keep that prefix.
 */
#include "reference/IndiceSugerencias.h"

#include "outside/text/Rnumcad.h"

#include <algorithm>

QString TIndiceSugerencias::Pliega(const QString& texto)
{
    return QuitaAcento(texto.simplified()).toUpper();
}

void TIndiceSugerencias::Anade(const QString& nombre, const QStringList& datos)
{
    entradas_.push_back({Pliega(nombre), nombre.trimmed(), datos});
}

void TIndiceSugerencias::Ordena()
{
    // Stable, so names with the same folded key keep the order in which they were added.
    std::stable_sort(entradas_.begin(), entradas_.end(),
                     [](const Entrada& a, const Entrada& b) { return a.clave < b.clave; });
}

QVector<int> TIndiceSugerencias::Busca(const QString& texto, int maximo,
                                       const std::function<bool(const Entrada&)>& admite) const
{
    QVector<int> halladas;
    const QString prefijo = Pliega(texto);
    if (prefijo.isEmpty())
        return halladas;
    auto it = std::lower_bound(entradas_.cbegin(), entradas_.cend(), prefijo,
                               [](const Entrada& e, const QString& p) { return e.clave < p; });
    // The walk stops after maximo accepted entries. Entries refused by admite still cost a step,
    // so a narrow filter may walk the whole prefix range.
    for (; it != entradas_.cend() && halladas.size() < maximo && it->clave.startsWith(prefijo); ++it) {
        if (!admite || admite(*it))
            halladas.push_back(int(it - entradas_.cbegin()));
    }
    return halladas;
}
