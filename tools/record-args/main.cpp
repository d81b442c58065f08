// Appends its arguments, one per line and then a blank line, to the file named by RECORD_ARGS_FILE,
// so that a test can see exactly what an outside program would have received.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString destino = qEnvironmentVariable("RECORD_ARGS_FILE");
    if (destino.isEmpty()) {
        std::fputs("record-args: RECORD_ARGS_FILE is not set\n", stderr);
        return 2;
    }
    QFile fichero(destino);
    if (!fichero.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "record-args: %s: %s\n", qPrintable(destino), qPrintable(fichero.errorString()));
        return 1;
    }
    // One write per run, so that two programs recording at once do not interleave their lines.
    QString registro;
    const QStringList argumentos = app.arguments().mid(1);
    for (const QString& argumento : argumentos)
        registro += argumento + QChar('\n');
    registro += QChar('\n');
    const QByteArray bytes = registro.toUtf8();
    return fichero.write(bytes) == bytes.size() ? 0 : 1;
}
