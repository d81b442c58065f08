// Every test program runs inside a QApplication so that widgets, printing and the event loop are
// available, with the windowed message and file-dialog services in place; the platform is "offscreen"
// unless the caller chose another.
#include "outside/messagesqt/ServiciosInterfazQt.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setOrganizationName("VelmoraTests");
    QApplication::setApplicationName("velmora-tests");
    const ServiciosInterfazQt servicios;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
