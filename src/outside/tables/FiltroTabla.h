#pragma once
// The filter of a table: comparisons of a column with a constant joined by AND, as the lookups
// write them ("ENT_MENOR=False AND COD_PROV = 28"). Constants are numbers, True/False and quoted
// texts; anything else is refused, never evaluated. A blank number compares as 0 and a blank logical
// as False, as their fields read; a blank date matches no comparison.
#include "dbase/Record.h"

#include <QString>

#include <vector>

class FiltroTabla {
public:
    FiltroTabla() = default; // lets every record through
    // Throws TablaError with the reason when the text is not in the grammar above.
    static FiltroTabla analiza(const QString& expresion);

    bool vacio() const { return condiciones_.empty(); }
    // Throws TablaError naming `origen` when a column is missing or cannot be compared with its constant.
    void compruebaColumnas(const dbase::RecordLayout& columnas, const QString& origen) const;
    bool cumple(const dbase::Record& registro) const;

    enum class Operador { Igual, Distinto, Menor, MenorIgual, Mayor, MayorIgual };
    enum class Constante { Numero, Logico, Texto };
    struct Condicion {
        std::string columna;
        Operador operador = Operador::Igual;
        Constante tipo = Constante::Texto;
        double numero = 0;
        bool logico = false;
        QString texto;
    };

private:
    std::vector<Condicion> condiciones_;
};
