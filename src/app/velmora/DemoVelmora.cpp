/*
 * Sets up the demo station in the user's data folder under demo/. It writes the station's
 * configuration, builds the demo database in the Norvel alias folder named by the configuration if
 * that folder has no tables, and starts a history with the demo clients' documents. Each step
 * leaves files that already exist alone, so running it again changes nothing that is already
 * there.
 */
#include "DemoVelmora.h"

#include "clients/EstructuraClientes.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfNorvel.h"
#include "outside/messages/Rmensaje.h"
#include "outside/privados/FicherosPrivados.h"
#include "properties/EstructuraFincas.h"
#include "reference/BaseDemo.h"
#include "shell/historico/Historico.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <exception>

namespace {

// A demo station: every scanner kind, the server role of remote mode and the program's own client
// table, on the demo database; its images and history stay apart from a real station's.
constexpr const char* kConfiguracionDemo =
    "[GENERAL]\nPerfil=3\n"
    "[ESCANERES]\nTwain=1\nICARBox=1\nFI6130=1\n"
    "[PROCESO]\nHistorico=1\nMostrarHistorico=1\nAnadirDocumentosABD=1\n"
    "[CARPETAS]\nImagenes=demo/Imagenes\nImagenesXML=demo/ImagenesXML\nTablaClientes=demo/norvel\n"
    "[CONEXION_REMOTA]\nServidor=1\nCliente=0\n"
    "[PERFILES]\nNUMERO=2\nPERFIL_1_NOMBRE=Despacho 1\nPERFIL_1_ARCHIVOS=remoto/despacho1\nPERFIL_1_DU=remoto/despacho1/DU\n"
    "PERFIL_2_NOMBRE=Despacho 2\nPERFIL_2_ARCHIVOS=remoto/despacho2\nPERFIL_2_DU=remoto/despacho2/DU\n"
    "[ALIAS]\nNORVEL=demo/norvel\n";

// One history entry: the document type and the document text, both UTF-8 and passed in that order
// to AnadeAHistorico.
struct EntradaDemo {
    const char* tipo;
    const char* documento;
};

// Documents of the demo clients, as the intake would have left them.
constexpr EntradaDemo kHistoricoDemo[] = {
    {"DNI", "99999901-H"},
    {"DNI", "99999902-L"},
    {"Archivo Electrónico", "Protocolo: 118 / 2026"},
};

QString EnCarpetaDemo(const QString& nombre)
{
    return QDir(CarpetaDatosUsuario()).filePath(QStringLiteral("demo/") + nombre);
}

// True when the folder holds at least one *.dbf file; a missing folder gives an empty list and so
// false.
bool TieneTablas(const QString& carpeta)
{
    return !QDir(carpeta).entryList({QStringLiteral("*.dbf")}, QDir::Files).isEmpty();
}

} // namespace

QString PreparaConfiguracionDemo()
{
    const QString fichero = EnCarpetaDemo(QStringLiteral("Velmora.ini"));
    // An existing file is returned untouched, so changes made to the demo configuration survive
    // later starts.
    if (QFileInfo::exists(fichero))
        return fichero;
    CreaCarpetaPrivada(QFileInfo(fichero).absolutePath());
    QSaveFile salida(fichero);
    // QSaveFile replaces the target only on commit, so if opening or setting private permissions
    // fails, no file is written but the path is still returned.
    if (salida.open(QIODevice::WriteOnly) && salida.setPermissions(PERMISOS_PRIVADOS)) {
        salida.write(kConfiguracionDemo);
        salida.commit();
    }
    return fichero;
}

void PreparaBaseDemo()
{
    TClaseConfEscaner configuracion;
    const TClaseConfNorvel* norvel = configuracion.ConfNorvel();
    if (!norvel)
        return;
    const QString carpeta = norvel->RutaAliasNorvel();
    // Any .dbf present counts as already built, so a partial or edited database is never rebuilt
    // here.
    if (carpeta.isEmpty() || TieneTablas(carpeta))
        return;
    CreaCarpetaPrivada(carpeta);
    RegistraEstructuraClientes();
    RegistraEstructuraFincas();
    try {
        ConstruyeBaseDemo(carpeta);
    } catch (const std::exception& error) {
        Mensaje_Error(nullptr,
                      QStringLiteral("No se ha podido preparar la base de datos de demostración en %1:\r%2")
                          .arg(QDir::toNativeSeparators(carpeta), QString::fromStdString(error.what())),
                      QStringLiteral("Velmora"));
    }
}

QString PreparaHistoricoDemo()
{
    const QString fichero = EnCarpetaDemo(QStringLiteral("Historico.xml"));
    // An existing history is kept as it is; the demo entries are added only when the file is first
    // made.
    if (QFileInfo::exists(fichero))
        return fichero;
    CreaCarpetaPrivada(QFileInfo(fichero).absolutePath());
    THistorico historico(nullptr, fichero);
    for (const EntradaDemo& entrada : kHistoricoDemo)
        historico.AnadeAHistorico(QString::fromUtf8(entrada.tipo), QString::fromUtf8(entrada.documento));
    return fichero;
}
