// Appends its arguments, one per line and then a blank line, to the file named by RECORD_ARGS_FILE,
// so that a test can see exactly what an outside program would have received. With RECORD_ARGS_STDIN
// set, what arrives on its standard input follows the arguments, after "<stdin>".
// Ends with RECORD_ARGS_EXIT (0 when unset) once recorded.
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
    if (qEnvironmentVariableIsSet("RECORD_ARGS_STDIN")) {
        QFile entrada;
        registro += QStringLiteral("<stdin>");
        if (entrada.open(stdin, QIODevice::ReadOnly))
            registro += QString::fromUtf8(entrada.readAll());
    }
    registro += QChar('\n');
    const QByteArray bytes = registro.toUtf8();
    return fichero.write(bytes) == bytes.size() ? qEnvironmentVariableIntValue("RECORD_ARGS_EXIT") : 1;
}
