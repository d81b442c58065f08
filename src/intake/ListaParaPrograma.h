#pragma once
// The file list handed to another program on its command line. The other platform's command line is
// short, so the list stops growing once its text passes a budget and the files left out are named.
#include <QString>
#include <QStringList>

// The list may go on while its text is at most this long.
inline constexpr int kLimiteLineaDeComandos = 1900;

// How the list is written on the command line, which decides what each file costs of the budget.
enum class FormatoLista {
    PuntoYComa,     // every file followed by ";" (the suite's "/SCNU " and "/SCNA ")
    Entrecomillado, // every file in double quotes and a space (the OCR-to-Word program)
};

struct ListaParaPrograma {
    QStringList archivos; // those that fit, in order
    // Empty when every file fitted; otherwise the text that tells the user where the list stopped.
    QString aviso;

    bool cortada() const { return !aviso.isEmpty(); }
};

ListaParaPrograma ConstruyeListaArchivos(const QStringList& archivos, FormatoLista formato);
