/*
 * Parses and evaluates simple row filters made of conditions joined by AND, such as "CODIGO >= 10
 * AND ACTIVO = True". analiza turns the text into conditions with a small reader. That reader
 * throws a TablaError naming the position it could not read. compruebaColumnas must then accept
 * the filter for a table's layout before cumple tests records, because evaluation looks columns up
 * without checking. A record passes only when every condition holds, so an empty expression passes
 * every record.
 */
#include "outside/tables/FiltroTabla.h"

#include "outside/dataset/FieldText.h"
#include "outside/tables/TablaError.h"
#include "outside/text/Rnumcad.h"

#include <optional>

namespace {

using Condicion = FiltroTabla::Condicion;
using Constante = FiltroTabla::Constante;
using Operador = FiltroTabla::Operador;

// Reads the expression left to right; every method either consumes what it expects or refuses.
class Lector {
public:
    // Keeps a reference to the text, so the string must outlive the reader, as it does within
    // analiza.
    explicit Lector(const QString& texto) : texto_(texto) {}

    bool alFinal()
    {
        saltaEspacios();
        return pos_ >= texto_.size();
    }

    Condicion condicion()
    {
        Condicion c;
        // The column name is upper-cased before lookup, so "codigo" and "CODIGO" name the same
        // column.
        c.columna = palabra(QStringLiteral("un nombre de columna")).toUpper().toStdString();
        c.operador = operador();
        constante(c);
        return c;
    }

    void enlace()
    {
        const qsizetype antes = pos_;
        // Any other word, such as OR, is refused at its own start, because the position is reset
        // before reporting.
        if (palabra(QStringLiteral("AND")).compare(QLatin1String("AND"), Qt::CaseInsensitive) != 0) {
            pos_ = antes;
            rechaza(QStringLiteral("AND"));
        }
    }

private:
    void saltaEspacios()
    {
        while (pos_ < texto_.size() && texto_[pos_].isSpace())
            ++pos_;
    }

    [[noreturn]] void rechaza(const QString& esperado) const
    {
        // Positions count from 1, so a failure at the first character reports position 1.
        throw TablaError(QString(),
                         QStringLiteral("el filtro «%1» no se entiende: se esperaba %2 en la posición %3")
                             .arg(texto_, esperado)
                             .arg(pos_ + 1));
    }

    QString palabra(const QString& esperado)
    {
        saltaEspacios();
        const qsizetype inicio = pos_;
        while (pos_ < texto_.size() && (texto_[pos_].isLetterOrNumber() || texto_[pos_] == u'_'))
            ++pos_;
        // A run that starts with a digit is refused as a name, so "1A" never reads as a column.
        if (pos_ == inicio || texto_[inicio].isDigit())
            rechaza(esperado);
        return texto_.mid(inicio, pos_ - inicio);
    }

    Operador operador()
    {
        saltaEspacios();
        // Two-character signs are tried first, so "<=" is not read as "<" followed by a stray "=".
        static const std::pair<const char*, Operador> operadores[] = {
            {"<=", Operador::MenorIgual}, {">=", Operador::MayorIgual}, {"<>", Operador::Distinto},
            {"=", Operador::Igual},       {"<", Operador::Menor},       {">", Operador::Mayor},
        };
        for (const auto& [signo, op] : operadores) {
            if (texto_.mid(pos_).startsWith(QLatin1String(signo))) {
                pos_ += qsizetype(qstrlen(signo));
                return op;
            }
        }
        // rechaza never returns, so no value is needed after the loop.
        rechaza(QStringLiteral("un signo de comparación"));
    }

    void constante(Condicion& c)
    {
        saltaEspacios();
        // The first character picks the kind: a quote means text, a digit or sign means a number,
        // and anything else must be True or False.
        if (pos_ < texto_.size() && (texto_[pos_] == u'\'' || texto_[pos_] == u'"'))
            return texto(c);
        if (pos_ < texto_.size() && (texto_[pos_].isDigit() || texto_[pos_] == u'-' || texto_[pos_] == u'+'))
            return numero(c);
        const qsizetype antes = pos_;
        const QString valor = palabra(QStringLiteral("un número, True, False o un texto entre comillas"));
        c.tipo = Constante::Logico;
        // Matched without regard to case, so "true" and "FALSE" are both accepted; any other word
        // is refused at its start.
        if (valor.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            c.logico = true;
        else if (valor.compare(QLatin1String("False"), Qt::CaseInsensitive) != 0) {
            pos_ = antes;
            rechaza(QStringLiteral("un número, True, False o un texto entre comillas"));
        }
    }

    void texto(Condicion& c)
    {
        const QChar comilla = texto_[pos_];
        // Quotes have no escape: the text runs to the next quote of the same kind, so "'a\"b'"
        // holds a"b.
        const qsizetype cierre = texto_.indexOf(comilla, pos_ + 1);
        if (cierre < 0)
            rechaza(QStringLiteral("el cierre de las comillas"));
        c.tipo = Constante::Texto;
        c.texto = texto_.mid(pos_ + 1, cierre - pos_ - 1);
        pos_ = cierre + 1;
    }

    void numero(Condicion& c)
    {
        const qsizetype inicio = pos_;
        ++pos_;
        while (pos_ < texto_.size() && (texto_[pos_].isDigit() || texto_[pos_] == u'.'))
            ++pos_;
        bool ok = false;
        c.tipo = Constante::Numero;
        c.numero = texto_.mid(inicio, pos_ - inicio).toDouble(&ok);
        if (!ok) {
            pos_ = inicio;
            rechaza(QStringLiteral("un número"));
        }
    }

    const QString& texto_;
    qsizetype pos_ = 0;
};

template <typename T>
bool aplica(Operador op, const T& a, const T& b)
{
    switch (op) {
    case Operador::Igual:
        return a == b;
    case Operador::Distinto:
        return a != b;
    case Operador::Menor:
        return a < b;
    case Operador::MenorIgual:
        return a <= b;
    case Operador::Mayor:
        return a > b;
    case Operador::MayorIgual:
        return a >= b;
    }
    // Reached only by an operator outside the listed cases.
    return false;
}

bool esNumerica(char tipo)
{
    return tipo == 'N' || tipo == 'F' || tipo == 'I' || tipo == '+';
}

// Whether a column of this type can be compared with this kind of constant.
bool compatible(char tipo, const Condicion& c)
{
    switch (c.tipo) {
    case Constante::Logico:
        // Logical columns accept only equal and not-equal, since true and false have no order
        // here.
        return tipo == 'L' && (c.operador == Operador::Igual || c.operador == Operador::Distinto);
    case Constante::Numero:
        // Text columns also accept numbers, compared as the number their text holds.
        return esNumerica(tipo) || tipo == 'C';
    case Constante::Texto:
        // A date column accepts text only when parseDayNumber reads it as a date, so evaluation
        // can rely on the conversion.
        return tipo == 'C' || (tipo == 'D' && parseDayNumber(c.texto).has_value());
    }
    return false;
}

// "dd/mm/yyyy" as the column stores it, "yyyymmdd".
std::string fechaComoColumna(const QString& texto)
{
    // Both sides become yyyymmdd strings, whose order as text is their order as dates.
    return DescomponFecha(parseDayNumber(texto).value_or(0)).fecha.toString(QStringLiteral("yyyyMMdd")).toStdString();
}

bool cumpleCondicion(const dbase::Record& r, const Condicion& c)
{
    // The column is looked up without checking, so compruebaColumnas must have accepted this
    // filter for this layout.
    const char tipo = r.layout().field(c.columna).type;
    switch (c.tipo) {
    case Constante::Logico:
        // A null logical reads as false, so "ACTIVO = False" also matches empty values.
        return aplica(c.operador, r.logical(c.columna).value_or(false), c.logico);
    case Constante::Numero:
        if (tipo == 'C') {
            // A code kept as text ("08") compares as the number it holds; other text never matches.
            const std::optional<double> valor = parseFloat(QString::fromStdString(r.text(c.columna)).trimmed());
            return valor && aplica(c.operador, *valor, c.numero);
        }
        // A null number reads as 0, so "IMPORTE = 0" also matches empty amounts.
        return aplica(c.operador, r.number(c.columna).value_or(0), c.numero);
    case Constante::Texto:
        if (tipo == 'D')
            return !r.isNull(c.columna) && aplica(c.operador, r.dateText(c.columna), fechaComoColumna(c.texto));
        // Text compares as QString does, by code units and with regard to case.
        return aplica(c.operador, QString::fromStdString(r.text(c.columna)), c.texto);
    }
    return false;
}

} // namespace

FiltroTabla FiltroTabla::analiza(const QString& expresion)
{
    FiltroTabla filtro;
    Lector lector(expresion);
    // An empty or all-blank expression gives a filter with no conditions.
    if (lector.alFinal())
        return filtro;
    for (;;) {
        // Each pass reads one condition, then either reaches the end or requires AND before the
        // next.
        filtro.condiciones_.push_back(lector.condicion());
        if (lector.alFinal())
            return filtro;
        lector.enlace();
    }
}

void FiltroTabla::compruebaColumnas(const dbase::RecordLayout& columnas, const QString& origen) const
{
    for (const Condicion& c : condiciones_) {
        const QString nombre = QString::fromStdString(c.columna);
        // Checked before the type, because field() is only asked about columns the layout has.
        if (!columnas.fieldIndex(c.columna))
            throw TablaError(origen,
                             QStringLiteral("el filtro nombra la columna %1, que la tabla no tiene").arg(nombre));
        const char tipo = columnas.field(c.columna).type;
        if (!compatible(tipo, c))
            throw TablaError(
                origen,
                QStringLiteral("el filtro compara la columna %1 (tipo %2) con un valor que no le corresponde")
                    .arg(nombre, QChar::fromLatin1(tipo)));
    }
}

bool FiltroTabla::cumple(const dbase::Record& registro) const
{
    // Stops at the first failing condition; with no conditions, every record passes.
    for (const Condicion& c : condiciones_) {
        if (!cumpleCondicion(registro, c))
            return false;
    }
    return true;
}
