/*
 * Loads Qt's Spanish qtbase catalogue from Qt's translations folder into a translator owned by the
 * application, and installs it.
 */
#include "outside/messagesqt/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstalaTraduccionesQt(QCoreApplication& aplicacion)
{
    auto* traductor = new QTranslator(&aplicacion);
    if (!traductor->load(QLocale(QLocale::Spanish, QLocale::Spain), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // A translator that failed to load is deleted at once rather than left with the
        // application.
        delete traductor;
        return false;
    }
    return QCoreApplication::installTranslator(traductor);
}
