#pragma once
// The program's own options, taken off the command line before the rest (files, "CAMBIAR", "AV")
// is handed to the running window.
//
//   --demo                 run on the demo settings file under the user's data folder
//   --captura FILE.png     once the window shows and has taken its files, save a picture of it and end
//   --arranque             end as soon as the window has first been shown (measures the start)
//   --mensajes-a FILE      write every message to FILE instead of showing it (unattended runs)
//   --lista-bandeja FILE   keep FILE listing the files of the pending tray, one a line
#include <QString>
#include <QStringList>

struct OpcionesVelmora {
    bool demo = false;
    bool soloArranque = false;
    QString captura;
    QString mensajesA;
    QString listaBandeja;
    QStringList argumentos; // what is left for the hand-off
    QString error;          // an option without its value
};

OpcionesVelmora LeeOpciones(const QStringList& lineaDeComandos);
