// velmora-lote: the batch-capture program the scan station starts for the sheet-fed scanner with
// "/BATCH:<batch name> /SHOWUI:0 /PROGRES:0 /exit". It scans every sheet in the feeder into the
// image folder and starts Velmora with the files, which the running Velmora takes over.
//
// Settings come from the station's settings file (VELMORA_CONFIG names another): the image folder
// and resolution of the station, and in section "LOTE" the SANE device of the feeder ("Dispositivo",
// the TWAIN device when missing) and the Velmora program ("Velmora", the one beside this program
// when missing).
#include "OrdenLote.h"
#include "PdfLote.h"

#include "intake/EscanerSane.h"
#include "outside/config/ConfEscaner.h"
#include "outside/config/Perfiles.h"
#include "outside/messages/Rmensaje.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <cstdio>

namespace {

const QString kTitulo = QStringLiteral("Captura por lotes");

const Perfil* PerfilDelLote(const QString& lote)
{
    for (const Perfil& perfil : TablaPerfiles()) {
        if (perfil.loteFi6130.compare(lote, Qt::CaseInsensitive) == 0)
            return &perfil;
    }
    return nullptr;
}

QString ConValorPorDefecto(const QString& valor, const QString& porDefecto)
{
    return valor.trimmed().isEmpty() ? porDefecto : valor.trimmed();
}

PeticionEscaneo PeticionDelLote(const TClaseConfEscaner& configuracion)
{
    return {ConValorPorDefecto(configuracion.GetLoteDispositivo(), configuracion.GetTwainModelo()),
            configuracion.GetTwainResolucion(), OrigenHojas::Alimentador, configuracion.GetPathImagenes()};
}

AvisoProgreso ProgresoEnConsola(bool mostrar)
{
    if (!mostrar)
        return {};
    return [](int hoja, int porCiento) {
        if (porCiento == 100)
            std::printf("Hoja %d escaneada\n", hoja);
    };
}

// The files Velmora receives: the sheets, or for a PDF profile one PDF holding them.
QStringList FicherosParaVelmora(const Perfil& perfil, const ResultadoEscaneo& escaneo, const QString& carpeta)
{
    if (perfil.formato != QStringLiteral("PDF") || escaneo.ficheros.isEmpty())
        return escaneo.ficheros;
    QString error;
    const QString pdf = JuntaEnPDF(escaneo.ficheros, carpeta, error);
    if (!pdf.isEmpty())
        return {pdf};
    Mensaje_Error(nullptr,
                  QStringLiteral("No se ha podido juntar el lote en un PDF (%1); se entregan las hojas.").arg(error),
                  kTitulo);
    return escaneo.ficheros;
}

bool EntregaAVelmora(const TClaseConfEscaner& configuracion, const QStringList& ficheros)
{
    const QString velmora =
        ConValorPorDefecto(configuracion.GetLoteVelmora(),
                           QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("velmora")));
    if (QProcess::startDetached(velmora, ficheros))
        return true;
    Mensaje_Error(nullptr,
                  QStringLiteral("No se ha podido iniciar %1; lo escaneado sigue en la carpeta de imágenes.")
                      .arg(QDir::toNativeSeparators(velmora)),
                  kTitulo);
    return false;
}

int CapturaLote(const OrdenLote& orden)
{
    const Perfil* perfil = PerfilDelLote(orden.lote);
    if (perfil == nullptr) {
        Mensaje_Error(nullptr, QStringLiteral("Lote desconocido: %1").arg(orden.lote), kTitulo);
        return 2;
    }
    const TClaseConfEscaner configuracion;
    const PeticionEscaneo peticion = PeticionDelLote(configuracion);
    const std::atomic_bool cancelar = false;
    const ResultadoEscaneo escaneo = EscaneaConSane(peticion, cancelar, ProgresoEnConsola(orden.progreso));
    if (!escaneo.correcto())
        Mensaje_Error(nullptr, escaneo.error, kTitulo);
    const QStringList ficheros = FicherosParaVelmora(*perfil, escaneo, peticion.carpeta);
    const bool entregado = ficheros.isEmpty() || EntregaAVelmora(configuracion, ficheros);
    return escaneo.correcto() && entregado ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // No platform plugin: the program must run where there is no display.
    QCoreApplication aplicacion(argc, argv);
    QString error;
    const std::optional<OrdenLote> orden = LeeOrdenLote(aplicacion.arguments().mid(1), error);
    if (!orden) {
        Mensaje_Error(nullptr, error, kTitulo);
        return 2;
    }
    return CapturaLote(*orden);
}
