// cliente-nuevo AJUSTES.INI DOCUMENTO...
//
// Stores one new client per document number in the suite's client table named by the settings file,
// through the same routines as the client window, and prints each new code. Several copies may run at
// once against the same table; every client gets a code of its own.
#include "clients/DMEscanerClientes.h"
#include "clients/GuardadoClientes.h"

#include "identity/DNIStruct.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/text/Rvarias.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <exception>

namespace {

int almacena(const QStringList& documentos)
{
    QTextStream salida(stdout);
    for (const QString& documento : documentos) {
        TDNIStruct registro;
        registro.NumeroDocumento = documento;
        registro.DNI = DNI_Neto(documento);
        registro.TipoDocumento = 1;
        registro.Apellido1 = QStringLiteral("CLIENTE");
        registro.Nombre = registro.DNI;
        int codigo = 0;
        QFile::remove(GuardarClienteXML(codigo, registro, true, true));
        salida << registro.DNI << ' ' << codigo << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication aplicacion(argc, argv);
    QStringList argumentos = aplicacion.arguments().mid(1);
    if (argumentos.size() < 2) {
        QTextStream(stderr) << "uso: cliente-nuevo AJUSTES.INI DOCUMENTO...\n";
        return 2;
    }
    try {
        TClaseConfEscaner configuracion(argumentos.takeFirst());
        const ConfiguracionEnUso enUso(configuracion);
        TDMEscanerClientes modulo;
        modulo.ActualizaAlias();
        return almacena(argumentos);
    } catch (const std::exception& error) {
        QTextStream(stderr) << "cliente-nuevo: " << error.what() << '\n';
        return 1;
    }
}
