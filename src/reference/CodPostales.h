#pragma once
// The postal-code objects of the record windows: one per group of bound controls (the country
// lists, a birth place, an address). Each loads the suite's provinces and countries (PROVIN.DBF)
// once, fills its lists with "NAME [code]" entries, selects by name or code and answers the code of
// what is chosen; the texts typed keep their place when nothing matches.
#include <QString>
#include <QVector>

class QComboBox;

struct EntradaProvin {
    QString codigo; // province: two digits; country: its ISO 3166 code
    QString nombre;
};

class TClaseCodPostales {
public:
    // `alias` is the suite's database (alias or folder) holding PROVIN.DBF. A missing or unreadable
    // table leaves the lists empty (the texts stay free to type); the reason is kept in Error().
    explicit TClaseCodPostales(const QString& alias);

    const QVector<EntradaProvin>& Paises() const { return paises_; }
    const QVector<EntradaProvin>& Provincias() const { return provincias_; }
    const QString& Error() const { return error_; }

    void CargaPaises(QComboBox& lista) const;
    void CargaProvincias(QComboBox& lista) const;

    // Selects the entry whose name (or code) is `valor`; otherwise leaves `valor` as the typed text.
    static void Selecciona(QComboBox& lista, const QString& valor);
    // The code attached to the chosen entry; for a typed name, the code of the entry with that name.
    static QString CodigoElegido(const QComboBox& lista);

private:
    QVector<EntradaProvin> paises_;
    QVector<EntradaProvin> provincias_;
    QString error_;
};
