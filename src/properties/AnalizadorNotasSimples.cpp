/*
 * Runs the analyzer's Analiza on its own QThread while a local event loop, which ignores user
 * input, keeps the window painted. The result or the captured exception is handed back to the
 * calling thread, and the exception is rethrown only after the notice is closed and Termina has
 * run.
 */
#include "properties/AnalizadorNotasSimples.h"

#include "outside/messages/Rmensaje.h"

#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

QString AnalizadorNotasSimplesRegistro(QWidget* propietario, TAnalizadorNotasSimples& analizador)
{
    MensajeEspera aviso =
        MuestraMensaje(QStringLiteral("Analizando el documento, espere unos segundos..."), propietario);
    QString xml;
    std::exception_ptr error;
    const std::unique_ptr<QThread> hilo(QThread::create([&] {
        try {
            xml = analizador.Analiza();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    QEventLoop espera;
    QObject::connect(hilo.get(), &QThread::finished, &espera, &QEventLoop::quit);
    hilo->start();
    if (!hilo->isFinished())
        espera.exec(QEventLoop::ExcludeUserInputEvents);
    // wait guarantees the thread has returned before xml and error, which it wrote, are read, and
    // before the QThread is destroyed.
    hilo->wait();
    CierraMensaje(aviso);
    analizador.Termina();
    if (error)
        std::rethrow_exception(error);
    return xml;
}
