#include "outside/files/Rshell.h"

#include <QProcess>
#include <QSysInfo>

namespace {

bool esBlanco(QChar c)
{
    return c == QChar(' ') || c == QChar('\t');
}

} // namespace

bool EjecutaUnaAplication(const QString& programa, const QStringList& argumentos)
{
    return !programa.trimmed().isEmpty() && QProcess::startDetached(programa, argumentos);
}

QStringList DivideLineaDeComandos(const QString& linea)
{
    QStringList argumentos;
    QString actual;
    bool hayArgumento = false; // "" is an argument of its own, though empty
    bool entreComillas = false;
    for (qsizetype i = 0; i < linea.size(); ++i) {
        const QChar c = linea.at(i);
        if (c == QChar('\\')) {
            qsizetype barras = 0;
            while (i < linea.size() && linea.at(i) == QChar('\\')) {
                ++barras;
                ++i;
            }
            const bool anteComilla = i < linea.size() && linea.at(i) == QChar('"');
            actual += QString(anteComilla ? barras / 2 : barras, QChar('\\'));
            if (anteComilla && barras % 2 == 1)
                actual += QChar('"');
            else
                --i; // the quote, or whatever follows, is read by the next turn
            hayArgumento = true;
        } else if (c == QChar('"')) {
            if (entreComillas && i + 1 < linea.size() && linea.at(i + 1) == QChar('"')) {
                actual += QChar('"');
                ++i;
            } else {
                entreComillas = !entreComillas;
            }
            hayArgumento = true;
        } else if (esBlanco(c) && !entreComillas) {
            if (hayArgumento)
                argumentos.append(actual);
            actual.clear();
            hayArgumento = false;
        } else {
            actual += c;
            hayArgumento = true;
        }
    }
    if (hayArgumento)
        argumentos.append(actual);
    return argumentos;
}

QString WindowsVersion()
{
    return QSysInfo::prettyProductName();
}
