#pragma once
// The postal-code objects of the record windows: one per group of bound controls (the country
// lists, a birth place, an address). Each loads the suite's provinces and countries (PROVIN.DBF)
// once, fills its lists with "NAME [code]" entries, selects by name or code and answers the code of
// what is chosen; the texts typed keep their place when nothing matches.
//
// A locality or street box bound to its grid suggests as the operator types: municipalities from
// MUNICIPI.DBF (of the chosen province, when there is one), streets from POSTAL.DBF when that table
// carries them (a "VIA" column; the postal table of a suite without one suggests no streets).
// Down moves into the grid; Enter or a click takes the entry; Escape goes back to the box.
#include "reference/IndiceSugerencias.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <memory>

class QComboBox;
class QLineEdit;
class QTableWidget;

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

    // Suggestions for a locality box; picking one also fills the province (by code), the
    // municipality code and its postal code when those controls are given.
    void EnlazaLocalidad(QLineEdit* localidad, QTableWidget* rejilla, QComboBox* provincia, QLineEdit* codIne,
                         QLineEdit* codPostal);
    // Suggestions for a street box; picking one also fills the street type and postal code.
    void EnlazaDomicilio(QLineEdit* domicilio, QTableWidget* rejilla, QComboBox* tipoVia, QLineEdit* codPostal);

    // The municipalities known (read at the first search).
    const TIndiceSugerencias& Municipios();
    // The streets known: read by a worker from the moment a street box is bound; empty until then.
    const TIndiceSugerencias& Calles();
    bool CallesListas() const;

    // At most this many rows in a grid: the operator narrows the text rather than scrolling.
    static constexpr int kMaximoSugerencias = 50;

private:
    QString alias_;
    std::unique_ptr<TIndiceSugerencias> municipios_;
    struct CargaCalles;
    void EmpiezaCalles();
    std::shared_ptr<CargaCalles> calles_;
    QVector<EntradaProvin> paises_;
    QVector<EntradaProvin> provincias_;
    QString error_;
};
