#include "intake/EscaneoConProgreso.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

namespace {

constexpr int kEsperaAntesDeMostrar = 500; // ms; a quick sheet needs no window

QString TextoHoja(const PeticionEscaneo& peticion, int hoja)
{
    return QStringLiteral("Escaneando la hoja %1 con «%2»…").arg(hoja).arg(peticion.dispositivo);
}

void MuestraAvance(QProgressDialog& ventana, const PeticionEscaneo& peticion, int hoja, int porCiento)
{
    ventana.setLabelText(TextoHoja(peticion, hoja));
    ventana.setMaximum(porCiento < 0 ? 0 : 100); // 0…0 shows a busy bar while the length is unknown
    ventana.setValue(qMax(porCiento, 0));
}

} // namespace

ResultadoEscaneo EscaneaConProgreso(QWidget* propietario, const PeticionEscaneo& peticion)
{
    QProgressDialog ventana(TextoHoja(peticion, 1), QStringLiteral("Cancelar"), 0, 0, propietario);
    ventana.setWindowTitle(QStringLiteral("Escanear documentos"));
    ventana.setWindowModality(propietario ? Qt::WindowModal : Qt::ApplicationModal);
    ventana.setMinimumDuration(kEsperaAntesDeMostrar);
    ventana.setAutoReset(false);
    ventana.setAutoClose(false);

    std::atomic_bool cancelar = false;
    QObject::connect(&ventana, &QProgressDialog::canceled, [&cancelar] { cancelar = true; });
    // Updates are posted to the window: one still queued when it closes is dropped with it.
    QProgressDialog* destino = &ventana;
    const AvisoProgreso progreso = [destino, &peticion](int hoja, int porCiento) {
        QMetaObject::invokeMethod(
            destino, [destino, &peticion, hoja, porCiento] { MuestraAvance(*destino, peticion, hoja, porCiento); },
            Qt::QueuedConnection);
    };

    ResultadoEscaneo resultado;
    std::unique_ptr<QThread> hilo(QThread::create([&] { resultado = EscaneaConSane(peticion, cancelar, progreso); }));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec();
    hilo->wait();
    return resultado;
}
