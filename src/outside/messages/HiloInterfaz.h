#pragma once
// Widgets live on the user-interface thread: a call from any other thread waits there for its answer.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>
#include <type_traits>

template <typename Funcion>
auto EnHiloInterfaz(Funcion funcion) -> std::invoke_result_t<Funcion>
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread())
        return funcion();
    if constexpr (std::is_void_v<std::invoke_result_t<Funcion>>) {
        QMetaObject::invokeMethod(app, funcion, Qt::BlockingQueuedConnection);
    } else {
        std::invoke_result_t<Funcion> resultado{};
        QMetaObject::invokeMethod(app, funcion, Qt::BlockingQueuedConnection, &resultado);
        return resultado;
    }
}
