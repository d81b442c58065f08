#pragma once
// The sheet-fed scanner's batch program runs without a window: whatever goes wrong there is only
// written on its error output. The station starts it, keeps an eye on it, and when it ends in failure
// shows the operator what it wrote.
#include <QString>
#include <QStringList>

class QWidget;

// Starts the program (an argument list, no shell). False when it cannot be started. Its failure later
// on is shown over ventana (the application when null) under titulo.
bool LanzaCapturaPorLotes(QWidget* ventana, const QString& programa, const QStringList& argumentos,
                          const QString& titulo);
