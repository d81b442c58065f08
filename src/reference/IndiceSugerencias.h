#pragma once
// Names suggested while the operator types (municipalities, streets): kept in memory in the order
// of their folded form (upper case, no accents), so that each keystroke is one binary search and a
// short walk, whatever the size of the table they came from.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class TIndiceSugerencias {
public:
    struct Entrada {
        QString clave;     // folded name
        QString nombre;    // as stored
        QStringList datos; // the codes that go with it (their meaning is the caller's)
    };

    void Anade(const QString& nombre, const QStringList& datos);
    // Call once after the last Anade.
    void Ordena();
    int Tamano() const { return int(entradas_.size()); }
    const Entrada& operator[](int i) const { return entradas_.at(i); }

    // Up to `maximo` entries whose folded name starts with the folded text and that `admite` accepts
    // (all when not given), in name order. An empty text suggests nothing.
    QVector<int> Busca(const QString& texto, int maximo, const std::function<bool(const Entrada&)>& admite = {}) const;

    // Upper case without accents (Ñ kept), inner runs of blanks as one.
    static QString Pliega(const QString& texto);

private:
    QVector<Entrada> entradas_;
};
