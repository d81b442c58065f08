#include "outside/text/TextoOCR.h"

#include "outside/text/Rnumcad.h"

namespace {
constexpr QChar kEspacio = u' '; // only code 32 counts; tabs are ordinary characters
}

QString ConvertirDoblesEspaciosEnUno(const QString& texto)
{
    QString resultado;
    resultado.reserve(texto.size());
    for (const QChar c : texto) {
        if (c != kEspacio || resultado.isEmpty() || resultado.back() != kEspacio)
            resultado += c;
    }
    return resultado;
}

// True when the text starts "X Y " (one character, a space, one character, a space). The last
// character is never looked at.
bool ValidaEspaciosInsertados(const QString& texto)
{
    int estado = 0;
    for (qsizetype i = 0; i + 1 < texto.size(); ++i) {
        const bool espacio = texto.at(i) == kEspacio;
        switch (estado) {
        case 0:
            estado = 1;
            break;
        case 1:
            if (!espacio)
                return false;
            estado = 3;
            break;
        case 3:
            if (!espacio)
                estado = 4;
            break;
        case 4:
            return espacio;
        }
    }
    return false;
}

namespace {
QString RecortaEspacios(const QString& texto)
{
    qsizetype inicio = 0, fin = texto.size();
    while (inicio < fin && texto.at(inicio) == kEspacio)
        ++inicio;
    while (fin > inicio && texto.at(fin - 1) == kEspacio)
        --fin;
    return texto.mid(inicio, fin - inicio);
}
} // namespace

QString QuitaEspaciosIntermedios(const QString& texto)
{
    const QString t = RecortaEspacios(texto);
    QString resultado = ConvertirDoblesEspaciosEnUno(t);
    if (ValidaEspaciosInsertados(resultado)) {
        // Single spaces between letters go; the second space of a run becomes one word break.
        resultado.clear();
        int espacios = 0;
        for (const QChar c : t) {
            if (c != kEspacio) {
                resultado += c;
                espacios = 0;
            } else if (++espacios == 2) {
                resultado += kEspacio;
            }
        }
    }
    return QuitaAcento(resultado);
}

QString CambiaCerosPorO(const QString& texto)
{
    QString resultado = texto;
    resultado.replace(u'0', u'O');
    return resultado;
}

QString CambiaOporCeros(const QString& texto)
{
    QString resultado = texto;
    for (qsizetype i = 0; i + 1 < resultado.size(); ++i) {
        if (resultado.at(i) == u'O')
            resultado[i] = u'0';
    }
    return resultado;
}
