#pragma once
// A station for the history and copy tests: settings in a temporary folder (history on, the suite's
// tables in use), the client data module over a real CLIENTES.DBF, the scripted message service and
// the scripted report viewer, which renders every report shown to a PDF file. PDFs are read back
// with pdftotext.
#include "clients/DMEscanerClientes.h"
#include "dbase/Table.h"
#include "identity/ContenedoresDNI.h"
#include "identity/informes/VisorInformes.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/tables/EstructuraTabla.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

class EstacionHistorico : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* carpeta : {"norvel", "xml/Prev", "datos", "informes"})
            QDir(dir_.path()).mkpath(carpeta);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
        configuracion_ = std::make_unique<TClaseConfEscaner>(dir_.filePath("Velmora.ini"));
        configuracion_->Escribe(Ajuste::Historico, "1");
        configuracion_->Escribe(Ajuste::Norvel, "1");
        configuracion_->Escribe(Ajuste::AliasNorvel, dir_.filePath("norvel"));
        configuracion_->Escribe(Ajuste::AnadirDocumentosABD, "0");
        configuracion_->Escribe(Ajuste::PathImagenesXML, xml());
        enUso_.emplace(*configuracion_);
        const auto estructura = EstructuraRegistrada(QStringLiteral("CLIENTES.DBF"));
        ASSERT_TRUE(estructura.has_value());
        dbase::Table::create(clientes().toStdString(), estructura->campos, estructura->indices).close();
        modulo_.ActualizaAlias();
    }
    void TearDown() override { enUso_.reset(); }

    QString ruta(const QString& relativo) const { return QDir::cleanPath(dir_.filePath(relativo)); }
    QString xml(const QString& relativo = {}) const { return ruta("xml/" + relativo); }
    QString clientes() const { return ruta("norvel/CLIENTES.DBF"); }
    TClaseConfEscaner& configuracion() { return *configuracion_; }

    void anadeCliente(qint64 codigo, const QString& dniNeto)
    {
        dbase::Table tabla = dbase::Table::open(clientes().toStdString());
        dbase::Record registro = tabla.newRecord();
        registro.setInteger("CODCLIENTE", codigo);
        registro.setText("DNI_NETO", dniNeto.toStdString());
        tabla.append(registro);
    }

    // A JPEG of a card's proportions, of one colour with a word on it.
    QString imagen(const QString& nombre, const QColor& color)
    {
        QImage dibujo(428, 270, QImage::Format_RGB32);
        dibujo.fill(color);
        QPainter pintor(&dibujo);
        pintor.setFont(QFont(QStringLiteral("Sans Serif"), 28, QFont::Bold));
        pintor.drawText(dibujo.rect(), Qt::AlignCenter, nombre.toUpper());
        pintor.end();
        const QString fichero = ruta(nombre + ".jpg");
        EXPECT_TRUE(dibujo.save(fichero, "JPG"));
        return fichero;
    }

    // The principal container of a document with a front and a back, written by the identity routines.
    QString contenedor(int codigo, const QString& dni)
    {
        TClientDataSet tabla;
        DefineContenedorPrincipal(tabla);
        GuardaContenedorPrincipal(tabla, codigo, imagen("anverso", QColor(170, 210, 240)),
                                  imagen("reverso", QColor(240, 220, 170)), dni, [] { return QString(); });
        return ArchivoXML_DNI(codigo, dni, {});
    }

    // The text of a PDF (pages separated by form feeds).
    static QString textoPDF(const QString& fichero)
    {
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fichero, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(30000));
        return QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    static int paginasPDF(const QString& fichero) { return int(textoPDF(fichero).count(QChar('\f'))); }

    ServicioMensajesGuion guion_;
    QTemporaryDir dir_;
    VisorInformesGuion visor_{dir_.filePath("informes")};
    std::unique_ptr<TClaseConfEscaner> configuracion_;
    std::optional<ConfiguracionEnUso> enUso_;
    TDMEscanerClientes modulo_;
};
