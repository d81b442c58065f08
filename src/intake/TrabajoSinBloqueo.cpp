#include "intake/TrabajoSinBloqueo.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

void EjecutaSinBloquear(const std::function<void()>& trabajo)
{
    std::exception_ptr error;
    QEventLoop bucle;
    const std::unique_ptr<QThread> hilo(QThread::create([&] {
        try {
            trabajo();
        } catch (...) {
            error = std::current_exception();
        }
    }));
    // Queued to this thread: delivered by the loop below even when the work ends before it starts.
    QObject::connect(hilo.get(), &QThread::finished, &bucle, &QEventLoop::quit);
    hilo->start();
    bucle.exec();
    hilo->wait();
    if (error)
        std::rethrow_exception(error);
}
