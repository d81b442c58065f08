#pragma once
// A lock range of a table file held as another station holds it: through an open file of its own,
// until the object goes. Header only, for the test programs that link the dBase engine.
#include "dbase/Locking.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>

class BloqueoTabla {
public:
    BloqueoTabla(const QString& ruta, dbase::LockRange rango) : fichero_(ruta)
    {
        EXPECT_TRUE(fichero_.open(QIODevice::ReadWrite)) << ruta.toStdString();
        cerrojo_ = dbase::ByteRangeLock::acquire(fichero_.handle(), rango, dbase::ByteRangeLock::Kind::Exclusive,
                                                 std::chrono::milliseconds(0), ruta.toStdString(), "the test lock");
    }
    BloqueoTabla(const BloqueoTabla&) = delete;
    BloqueoTabla& operator=(const BloqueoTabla&) = delete;

private:
    QFile fichero_;
    dbase::ByteRangeLock cerrojo_; // released before the file closes
};
