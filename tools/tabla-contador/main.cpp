// tabla-contador <folder> <table> <counter column> <tag> <records>
//
// Appends <records> records to the table, each numbered through TBIncrementaCamposConPost, and
// writes "<process id>:<record number>" into the first other text column so every record can be
// told apart. Exits with 1 and a message on stderr when a record gets no code above 0 or anything fails.
#include "outside/tables/Ruttb.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <exception>

namespace {

int agrega(const QStringList& args)
{
    const QString campo = args[3];
    const QString tag = args[4];
    bool ok = false;
    const int cuantos = args[5].toInt(&ok);
    if (!ok || cuantos < 0) {
        std::fprintf(stderr, "tabla-contador: «%s» no es un número de registros\n", qPrintable(args[5]));
        return 2;
    }
    std::unique_ptr<TTabla> tabla = CreaTabla(args[1], args[2], QString(), false, true);
    TCampoTabla* marca = nullptr;
    for (int i = 0; i < tabla->FieldCount() && !marca; ++i) {
        if (tabla->Fields(i)->DataType() == TFieldType::ftString)
            marca = tabla->Fields(i);
    }
    const QString proceso = QString::number(QCoreApplication::applicationPid());
    for (int i = 1; i <= cuantos; ++i) {
        tabla->Append();
        if (marca)
            marca->SetAsString(proceso + u':' + QString::number(i));
        TBIncrementaCamposConPost(*tabla, campo, tag, true);
        if (tabla->FieldByName(campo)->AsLargeInt() <= 0) {
            std::fprintf(stderr, "tabla-contador: el registro %d no ha recibido código\n", i);
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 6) {
        std::fprintf(stderr, "uso: tabla-contador <carpeta> <tabla> <columna contador> <índice> <registros>\n");
        return 2;
    }
    try {
        return agrega(args);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tabla-contador: %s\n", e.what());
        return 1;
    }
}
