#pragma once
// Qt's own texts (the buttons of the message boxes, the stock dialogs) in Spanish, read from the
// translations Qt ships with the system.
class QCoreApplication;

// False when the system has no Spanish translations of Qt; the program then shows Qt's own texts.
bool InstalaTraduccionesQt(QCoreApplication& aplicacion);
