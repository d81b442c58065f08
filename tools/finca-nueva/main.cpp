// finca-nueva CARPETA PREFIJO CUANTAS
//
// Stores CUANTAS new fincas (cadastral references PREFIJO1, PREFIJO2, …, each with a description)
// in the FINCAS.DBF of the folder through the store routine of the finca window, and prints each
// new code. Several copies may run at once against the same table; every finca gets a code of its own.
#include "properties/AlmacenFincas.h"
#include "properties/DMEscanerFincas.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <QTextStream>

#include <exception>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicacion(argc, argv);
    const QStringList argumentos = aplicacion.arguments().mid(1);
    bool numero = false;
    const int cuantas = argumentos.size() == 3 ? argumentos[2].toInt(&numero) : 0;
    if (!numero || cuantas <= 0) {
        QTextStream(stderr) << "uso: finca-nueva CARPETA PREFIJO CUANTAS\n";
        return 2;
    }
    try {
        TDMEscanerFincas modulo(argumentos[0]);
        DMEscanerFincas = &modulo;
        modulo.TBFincas.Open();
        QTextStream salida(stdout);
        for (int i = 1; i <= cuantas; ++i) {
            const QString referencia = argumentos[1] + QString::number(i);
            modulo.CDSFinca.CreateDataSet();
            modulo.CDSFinca.Append();
            modulo.CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->SetAsInteger(0);
            modulo.CDSFinca.FieldByName(QStringLiteral("REFERENCIA"))->SetAsString(referencia);
            modulo.CDSFinca.Post();
            QTextDocument descripcion(QStringLiteral("FINCA ") + referencia);
            GuardaFincaEnNorvel(descripcion, QTextDocument());
            salida << referencia << ' ' << modulo.CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->AsInteger()
                   << Qt::endl;
        }
        modulo.TBFincas.Close();
        DMEscanerFincas = nullptr;
    } catch (const std::exception& error) {
        QTextStream(stderr) << "finca-nueva: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
