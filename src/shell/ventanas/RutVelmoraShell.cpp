#include "shell/ventanas/RutVelmoraShell.h"

#include "outside/config/ConfEscaner.h"
#include "outside/files/Rshell.h"
#include "outside/messages/Rmensaje.h"
#include "shell/ArgumentosArranque.h"
#include "shell/CanalMensajes.h"
#include "shell/ListaArchivos.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

namespace {

constexpr int kEsperaArranqueCompaneroMs = 1000;
constexpr int kEsperaCambioPerfilMs = 1500;

// Waits while the program keeps answering its own messages and paints its windows.
void EsperaAtendiendo(int milisegundos)
{
    QDeadlineTimer plazo(milisegundos);
    while (!plazo.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(plazo.remainingTime()));
}

// Polls the scanner's folder until two looks in a row count the same files.
void RecopilaHastaQueNoCrezca(const QString& carpeta, QStringList& archivos)
{
    AvisoEspera aviso(QStringLiteral("Recopilando imágenes escaneadas..."));
    int anterior = -1;
    int cuenta = 0;
    while (anterior != cuenta) {
        anterior = cuenta;
        EsperaAtendiendo(kEsperaCarpetaEscanerMs);
        cuenta = RecopilaArchivosEscaneados(carpeta, archivos);
    }
}

// The scanner button names a file of the folder it is filling; the same folder twice in a row is a
// hand-off already under way, which the running window ends when it takes the files.
void AnadeCarpetaEscaner(const QString& carpeta, QStringList& archivos, TClaseConfEscaner& config)
{
    if (carpeta == config.GetAvisionUltimaCarpetaEscaneada())
        return;
    config.SetAvisionUltimaCarpetaEscaneada(carpeta);
    RecopilaHastaQueNoCrezca(carpeta, archivos);
}

void EntregaArchivos(const QStringList& archivos)
{
    if (archivos.isEmpty())
        return;
    if (!MandaMensajeCadena(PROGRAMA_VELMORA, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(archivos)))
        Mensaje_Error(nullptr,
                      QStringLiteral("No se han podido pasar a Velmora los ficheros:\r") + archivos.join(u'\r'),
                      QStringLiteral("Velmora"));
}

} // namespace

bool EstaEjecutandose(const QString& mensaje, const QStringList& argumentos, TClaseConfEscaner& config)
{
    if (!HandleVelmora())
        return false;
    if (argumentos.isEmpty()) {
        Mensaje_Info(nullptr, mensaje, QStringLiteral("Velmora"));
        return true;
    }
    const OrdenArranque orden = AnalizaArgumentos(argumentos);
    for (int perfil : orden.perfiles) {
        // The companion used to be the one that stored it; it may not be running at all.
        config.SetPerfil(perfil);
        CambiaPerfil(perfil);
    }
    QStringList archivos = orden.archivos;
    if (orden.escanerAvisa)
        AnadeCarpetaEscaner(orden.carpetaEscaner, archivos, config);
    EntregaArchivos(archivos);
    return true;
}

QString ProgramaConfVelmora()
{
    return QDir(VAR_ESCANER_APLICACION_PATH()).filePath(QStringLiteral("confvelmora"));
}

bool LanzaConfiguracionEscaner()
{
    if (HandleConfVelmora())
        return true;
    if (!EjecutaUnaAplication(ProgramaConfVelmora(), {}))
        return false;
    QThread::msleep(kEsperaArranqueCompaneroMs);
    return true;
}

void CambiaPerfil(int perfil)
{
    if (MandaMensajeCadena(PROGRAMA_CONF_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, perfil))
        return;
    if (!EjecutaUnaAplication(ProgramaConfVelmora(), {}))
        return;
    QThread::msleep(kEsperaCambioPerfilMs);
    MandaMensajeCadena(PROGRAMA_CONF_VELMORA, MENSAJE_CAMBIA_PERFIL, {}, perfil);
    QThread::msleep(kEsperaCambioPerfilMs);
}
