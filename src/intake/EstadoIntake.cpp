/*
 * Tracks the station's work as a stack of states and keeps incoming lists until the stack is empty
 * and no record or modal window is shown. Ocupacion pushes a state for as long as it lives.
 * AtiendePendientes wraps each list it handles in a Procesando state, so a list that arrives
 * during the handler is queued instead of handled inside it.
 */
#include "intake/EstadoIntake.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <QWidget>

bool HayVentanaDeFicha()
{
    // Compared with each shown top-level window's class name in upper case.
    static const QStringList kVentanasDeFicha{QStringLiteral("TFFICHADNI"),
                                              QStringLiteral("TFFICHAFINCA"),
                                              QStringLiteral("TFLISTADOCLIENTES"),
                                              QStringLiteral("TFPREGUNTAIMAGENPRINCIPAL"),
                                              QStringLiteral("TQRIMPRESIONDNIS"),
                                              QStringLiteral("TQRIMPRESIONDNI"),
                                              QStringLiteral("TFFICHAARCHIVOELECTRONICO")};
    for (const QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana->isVisible()
            && kVentanasDeFicha.contains(QString::fromLatin1(ventana->metaObject()->className()).toUpper()))
            return true;
    return false;
}

TEstadoIntake::TEstadoIntake(Manejador manejador, QObject* parent) : QObject(parent), manejador_(std::move(manejador))
{
}

EstadoIntake TEstadoIntake::Estado() const
{
    // Work marked by Ocupacion takes precedence over the window checks, and the last state pushed
    // is the innermost.
    if (!trabajos_.isEmpty())
        return trabajos_.last();
    return QApplication::activeModalWidget() || HayVentanaDeFicha() ? EstadoIntake::FichaAbierta : EstadoIntake::Libre;
}

void TEstadoIntake::Recibe(Destino destino, const QString& texto)
{
    pendientes_.append({destino, texto});
    AtiendePendientes();
}

void TEstadoIntake::AtiendePendientes()
{
    while (Libre() && !pendientes_.isEmpty()) {
        // Taken off the queue before the handler runs, so a nested call cannot hand out the same
        // list twice.
        const auto [destino, texto] = pendientes_.takeFirst();
        const Ocupacion ocupada(*this, EstadoIntake::Procesando);
        manejador_(destino, texto);
    }
}

void TEstadoIntake::Empieza(EstadoIntake trabajo)
{
    trabajos_.append(trabajo);
    emit cambiado(trabajo);
}

void TEstadoIntake::Termina()
{
    trabajos_.removeLast();
    emit cambiado(Estado());
    // Not from inside the work that just ended: its caller may still be unwinding.
    if (trabajos_.isEmpty() && !pendientes_.isEmpty())
        QTimer::singleShot(0, this, &TEstadoIntake::AtiendePendientes);
}

TEstadoIntake::Ocupacion::Ocupacion(TEstadoIntake& estado, EstadoIntake trabajo) : estado_(estado)
{
    estado_.Empieza(trabajo);
}

TEstadoIntake::Ocupacion::~Ocupacion()
{
    estado_.Termina();
}
