/*
 * Runs EscaneaConSane on a worker QThread while a local event loop keeps the progress dialog
 * responsive and blocks the owner window. The worker reports (sheet, percent) through a callback
 * that posts each update to the dialog's thread. The Cancel button sets an atomic flag that the
 * scan reads. The function returns the scan's result only after the thread has fully ended.
 */
#include "intake/EscaneoConProgreso.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <memory>

namespace {

constexpr int kEsperaAntesDeMostrar = 500; // ms; a quick sheet needs no window

QString TextoHoja(const QString& dispositivo, int hoja)
{
    return QStringLiteral("Escaneando la hoja %1 con «%2»…").arg(hoja).arg(dispositivo);
}

void MuestraAvance(QProgressDialog& ventana, const QString& dispositivo, int hoja, int porCiento)
{
    ventana.setLabelText(TextoHoja(dispositivo, hoja));
    // A negative percentage means the length is unknown: a maximum of 0 shows a busy bar, and the
    // value is clamped to 0.
    ventana.setMaximum(porCiento < 0 ? 0 : 100); // 0…0 shows a busy bar while the length is unknown
    ventana.setValue(qMax(porCiento, 0));
}

} // namespace

ResultadoEscaneo EscaneaConProgreso(QWidget* propietario, const PeticionEscaneo& peticion, int primeraHoja)
{
    QProgressDialog ventana(TextoHoja(peticion.dispositivo, primeraHoja), QStringLiteral("Cancelar"), 0, 0,
                            propietario);
    ventana.setWindowTitle(QStringLiteral("Escanear documentos"));
    // The dialog is modal to its owner when one is given, and to the whole application otherwise.
    ventana.setWindowModality(propietario ? Qt::WindowModal : Qt::ApplicationModal);
    ventana.setMinimumDuration(kEsperaAntesDeMostrar);
    // Turning off auto-reset and auto-close keeps the window open when one sheet reaches 100%
    // before the next begins.
    ventana.setAutoReset(false);
    ventana.setAutoClose(false);

    // The flag is atomic because the dialog's thread writes it while the worker thread reads it.
    // Cancelling does not end the loop; the scan must notice the flag and return.
    std::atomic_bool cancelar = false;
    QObject::connect(&ventana, &QProgressDialog::canceled, [&cancelar] { cancelar = true; });
    // Updates are posted to the window: one still queued when it closes is dropped with it.
    QProgressDialog* destino = &ventana;
    const QString dispositivo = peticion.dispositivo;
    const AvisoProgreso progreso = [destino, dispositivo, primeraHoja](int hoja, int porCiento) {
        // Sheets are numbered from 1 within this acquisition. For example, primeraHoja 3 and hoja
        // 2 show sheet 4.
        const int numero = primeraHoja + hoja - 1;
        QMetaObject::invokeMethod(
            destino,
            [destino, dispositivo, numero, porCiento] { MuestraAvance(*destino, dispositivo, numero, porCiento); },
            Qt::QueuedConnection);
    };

    ResultadoEscaneo resultado;
    // The lambda captures locals by reference, which holds only because the function waits for the
    // thread before returning.
    std::unique_ptr<QThread> hilo(QThread::create([&] { resultado = EscaneaConSane(peticion, cancelar, progreso); }));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    espera.exec();
    // After the loop quits on finished, wait() makes sure the thread has ended before the
    // unique_ptr destroys it.
    hilo->wait();
    return resultado;
}
