#pragma once
// The finca tests' ground: the demo database (reference tables and an empty FINCAS.DBF) as the
// alias of the settings and of the finca module, which is the one in use while a test runs.
#include "ConBaseDemo.h"

#include "properties/DMEscanerFincas.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/config/FicheroIni.h"

#include <QTemporaryDir>

#include <memory>

class ConFincas : public ConBaseDemo {
protected:
    void SetUp() override
    {
        const QString ini = ficheroAjustes();
        EscribeIni(ini, QStringLiteral("NORVEL"), QStringLiteral("AliasEscaner"), alias());
        EscribeIni(ini, QStringLiteral("NORVEL"), QStringLiteral("CodigosPostales"), QStringLiteral("0"));
        configuracion_ = std::make_unique<TClaseConfEscaner>(ini);
        enUso_ = std::make_unique<ConfiguracionEnUso>(*configuracion_);
        modulo_ = std::make_unique<TDMEscanerFincas>(alias());
        DMEscanerFincas = modulo_.get();
    }
    void TearDown() override
    {
        DMEscanerFincas = nullptr;
        enUso_.reset();
    }

    QString ficheroAjustes() const { return ajustes_.filePath(QStringLiteral("Velmora.ini")); }
    TDMEscanerFincas& modulo() { return *modulo_; }
    TField& campo(const char* nombre) { return *modulo_->CDSFinca.FieldByName(QLatin1String(nombre)); }
    // A fresh one-row record to write into.
    void registroNuevo()
    {
        modulo_->CDSFinca.CreateDataSet();
        modulo_->CDSFinca.Append();
    }

private:
    QTemporaryDir ajustes_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::unique_ptr<ConfiguracionEnUso> enUso_;
    std::unique_ptr<TDMEscanerFincas> modulo_;
};
