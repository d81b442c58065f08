/*
 * Routes every exception that leaves an event handler to a pop-up notice chosen by its message.
 * notify catches standard and unknown exceptions; ClasificaError upper-cases the message and sorts
 * it into value errors, silenced messages and the rest; AEErrorException shows the matching notice
 * unless the application is closing.
 */
#include "shell/ventanas/AplicacionVelmora.h"

#include "outside/messages/Rmensaje.h"
#include "outside/messagesqt/TraduccionesQt.h"

#include <exception>

namespace {

bool esSilenciado(const QString& m)
{
    // The caller has already upper-cased m, so these checks ignore case.
    return m == QLatin1String("YOU MUST BE IN SHOWCHECKBOX MODE TO SET TO THIS DATE")
        || m.contains(QLatin1String("GRACEFULLY")) || m.contains(QLatin1String("NUMBER OF HOSTS"))
        || m.contains(QLatin1String("READ TIME"));
}

} // namespace

TratoError ClasificaError(const QString& mensaje)
{
    // The value-error test runs before the silenced list, so a message matching both still shows
    // the value notice.
    const QString m = mensaje.toUpper();
    if (m.contains(QLatin1String("TRANSLATE ERROR")))
        return TratoError::ErrorEnValor;
    if (esSilenciado(m))
        return TratoError::Ignorado;
    return TratoError::ErrorGeneral;
}

void AEErrorException(QObject* /*sender*/, const QString& mensaje)
{
    // No notices once the application is shutting down.
    if (QCoreApplication::closingDown())
        return;
    switch (ClasificaError(mensaje)) {
    case TratoError::Ignorado:
        return;
    case TratoError::ErrorEnValor:
        // The original message is not shown; a fixed explanation takes its place.
        Mensaje_Emergente(QStringLiteral("Velmora - Error en valor"),
                          QStringLiteral("Se han encontrado valores nulos en campos de fecha o números que exceden "
                                         "el rango permitido. Póngase en contacto con nuestro soporte técnico"),
                          {}, IconoInformacion, QStringLiteral("H"));
        return;
    case TratoError::ErrorGeneral:
        Mensaje_Emergente(QStringLiteral("Velmora - Error general"), mensaje, {}, IconoInformacion,
                          QStringLiteral("H"));
        return;
    }
}

TAplicacionVelmora::TAplicacionVelmora(int& argc, char** argv) : QApplication(argc, argv)
{
    InstalaTraduccionesQt(*this);
}

bool TAplicacionVelmora::notify(QObject* receptor, QEvent* evento)
{
    try {
        // An exception from any handler unwinds to here instead of leaving the event loop.
        return QApplication::notify(receptor, evento);
    } catch (const std::exception& error) {
        AEErrorException(receptor, QString::fromUtf8(error.what()));
    } catch (...) {
        AEErrorException(receptor, QStringLiteral("Error desconocido"));
    }
    // A caught exception counts as an event not handled.
    return false;
}
