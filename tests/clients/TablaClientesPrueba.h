#pragma once
// A station for the client tests: settings in a temporary folder, the client data module, the suite's
// CLIENTES.DBF made with the registered layout, and the scripted message service. Records are put in
// and read back with the dBase engine itself, not through the routines under test.
#include "clients/DMEscanerClientes.h"

#include "dbase/Table.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/tables/EstructuraTabla.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

class TablaClientesPrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* carpeta : {"norvel", "propia", "xml", "tmp", "datos"})
            QDir(dir_.path()).mkpath(carpeta);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
        antiguoTmp_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temporal()));
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::Norvel, "1");
        configuracion_->Escribe(Ajuste::AliasNorvel, norvel());
        configuracion_->Escribe(Ajuste::AnadirDocumentosABD, "0");
        configuracion_->Escribe(Ajuste::PathTablaClientes, propia());
        configuracion_->Escribe(Ajuste::PathImagenesXML, xml());
        enUso_.emplace(*configuracion_);
        creaTabla(norvel("CLIENTES.DBF"));
        modulo.ActualizaAlias();
    }
    void TearDown() override
    {
        enUso_.reset();
        qputenv("TMPDIR", antiguoTmp_);
    }

    QString norvel(const QString& fichero = {}) const { return QDir::cleanPath(dir_.filePath("norvel/" + fichero)); }
    QString propia(const QString& fichero = {}) const { return QDir::cleanPath(dir_.filePath("propia/" + fichero)); }
    QString xml(const QString& fichero = {}) const { return QDir::cleanPath(dir_.filePath("xml/" + fichero)); }
    QString temporal() const { return dir_.filePath("tmp"); }
    TClaseConfEscaner& configuracion() { return *configuracion_; }
    // Turns the program's own client table on, and makes it when asked.
    void usaTablaPropia(bool crear)
    {
        configuracion_->Escribe(Ajuste::AnadirDocumentosABD, "1");
        if (crear)
            creaTabla(propia("SCNCLI.DBF"));
        modulo.ActualizaAlias();
    }

    // An empty table with the registered layout of its file name.
    static void creaTabla(const QString& ruta)
    {
        const auto estructura = EstructuraRegistrada(QFileInfo(ruta).fileName());
        ASSERT_TRUE(estructura.has_value());
        dbase::Table::create(ruta.toStdString(), estructura->campos, estructura->indices).close();
    }
    // Appends a client with this code and first document; `resto` sets further columns.
    static void anade(const QString& ruta, qint64 codigo, const QString& dniNeto,
                      const std::function<void(dbase::Record&)>& resto = {})
    {
        dbase::Table tabla = dbase::Table::open(ruta.toStdString());
        dbase::Record registro = tabla.newRecord();
        registro.setInteger("CODCLIENTE", codigo);
        registro.setText("DNI_NETO", dniNeto.toStdString());
        registro.setText("APELLIDOS", "APELLIDOS " + std::to_string(codigo));
        registro.setText("NOMBRE", "NOMBRE");
        if (resto)
            resto(registro);
        tabla.append(registro);
    }
    // The client with this code, read with the engine.
    dbase::Record lee(qint64 codigo) const
    {
        const dbase::Table tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        auto registro = tabla.seek("CODIGO", {dbase::Value(std::int64_t(codigo))});
        if (!registro)
            throw std::runtime_error("no client " + std::to_string(codigo));
        return *registro;
    }
    std::uint32_t cuentaClientes() const
    {
        return dbase::Table::open(norvel("CLIENTES.DBF").toStdString()).recordCount();
    }
    void compruebaIndices(const QString& ruta) const
    {
        const auto problemas = dbase::Table::open(ruta.toStdString()).check();
        EXPECT_TRUE(problemas.empty()) << problemas.front();
    }

    ServicioMensajesGuion guion;
    TDMEscanerClientes modulo;

private:
    QTemporaryDir dir_;
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
    QByteArray antiguoTmp_;
};
