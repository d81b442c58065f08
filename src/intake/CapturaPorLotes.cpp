/*
 * Starts an external batch program without waiting for it to end, and reports its failure
 * afterwards. The QProcess is parented to the window, or to the application when there is none.
 * Its standard output is discarded, and its error output is gathered into a buffer capped at 16
 * KiB that both signal handlers share. When the program finishes, a non-zero exit or a crash shows
 * the gathered text (or the exit reason), and the process then deletes itself. If the program does
 * not start within ten seconds, the process is deleted at once and false is returned.
 */
#include "intake/CapturaPorLotes.h"

#include "outside/messages/Rmensaje.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QWidget>
#include <memory>

namespace {

constexpr qsizetype kMaximoSalidaErrores = 16 * 1024; // what an operator can read, and then some
constexpr int kEsperaArranque = 10000;                // ms

// Gives the program's own error text first, then a crash notice, then the exit code.
QString MotivoDelFallo(const QProcess& proceso, const QByteArray& errores)
{
    const QString escrito = QString::fromLocal8Bit(errores).trimmed();
    if (!escrito.isEmpty())
        return escrito;
    if (proceso.exitStatus() == QProcess::CrashExit)
        return QStringLiteral("El programa se ha interrumpido.");
    return QStringLiteral("El programa ha terminado con el código %1.").arg(proceso.exitCode());
}

} // namespace

bool LanzaCapturaPorLotes(QWidget* ventana, const QString& programa, const QStringList& argumentos,
                          const QString& titulo)
{
    // With a parent, the process is destroyed along with the window if the window goes first.
    auto* proceso = new QProcess(ventana != nullptr ? static_cast<QObject*>(ventana) : QCoreApplication::instance());
    proceso->setStandardOutputFile(QProcess::nullDevice());
    // A shared_ptr lets both lambdas keep the buffer alive after this function has returned.
    auto errores = std::make_shared<QByteArray>();
    QObject::connect(proceso, &QProcess::readyReadStandardError, proceso, [proceso, errores] {
        const QByteArray leido = proceso->readAllStandardError();
        // Only the room that is left is appended. For example, with 16000 bytes held and 1000
        // arriving, 384 are appended; once the buffer is full, nothing more is added.
        errores->append(leido.left(kMaximoSalidaErrores - errores->size()));
    });
    // QPointer reads null once the window is destroyed, so a late failure is not shown over a
    // deleted widget.
    QPointer<QWidget> propietario(ventana);
    QObject::connect(proceso, &QProcess::finished, proceso, [proceso, errores, propietario, titulo, programa] {
        // A last read picks up error output that arrived after the final readyRead signal.
        errores->append(proceso->readAllStandardError().left(kMaximoSalidaErrores - errores->size()));
        if (proceso->exitStatus() != QProcess::NormalExit || proceso->exitCode() != 0)
            Mensaje_Error(propietario,
                          QStringLiteral("La captura por lotes no ha terminado bien (%1):\n%2")
                              .arg(programa, MotivoDelFallo(*proceso, *errores)),
                          titulo);
        proceso->deleteLater();
    });
    proceso->start(programa, argumentos);
    if (proceso->waitForStarted(kEsperaArranque))
        return true;
    delete proceso;
    return false;
}
