#pragma once
// The program's application object: every exception that escapes an event handler ends in
// AEErrorException instead of ending the program.
#include "outside/messagesqt/ServiciosInterfazQt.h"

#include <QApplication>
#include <QString>

// What the handler does with an error, judged by its message.
enum class TratoError {
    Ignorado,     // date-picker, connection and time-out kinds: nothing is shown
    ErrorEnValor, // null dates or numbers out of range in a table
    ErrorGeneral, // anything else: the message itself is shown
};

TratoError ClasificaError(const QString& mensaje);

// Shows the error as a pop-up notice (or nothing, see TratoError); never while the program closes.
void AEErrorException(QObject* sender, const QString& mensaje);

class TAplicacionVelmora : public QApplication {
    Q_OBJECT
public:
    TAplicacionVelmora(int& argc, char** argv);

    bool notify(QObject* receptor, QEvent* evento) override;

private:
    ServiciosInterfazQt servicios_;
};
