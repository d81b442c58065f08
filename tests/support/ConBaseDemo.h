#pragma once
// A fixture for the tests that need the suite's tables: the demo database, built once per test
// suite in a temporary folder, which the lookups take as their alias. Header only: the test program
// links velmora_reference, velmora_clients and velmora_properties.
#include "reference/BaseDemo.h"

#include "clients/EstructuraClientes.h"
#include "properties/EstructuraFincas.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class ConBaseDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        RegistraEstructuraClientes();
        RegistraEstructuraFincas();
        carpeta() = std::make_unique<QTemporaryDir>();
        ConstruyeBaseDemo(carpeta()->path());
    }
    static void TearDownTestSuite() { carpeta().reset(); }

    static QString alias() { return carpeta()->path(); }
    static QString ruta(const QString& tabla) { return QDir(alias()).filePath(tabla); }

private:
    static std::unique_ptr<QTemporaryDir>& carpeta()
    {
        static std::unique_ptr<QTemporaryDir> unica;
        return unica;
    }
};
