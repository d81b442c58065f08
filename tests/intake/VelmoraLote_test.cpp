// The batch-capture program run as the station runs it, handing its files to a recording stand-in
// for Velmora.
#include "SanePrueba.h"
#include "TestSupport.h"
#include "outside/config/FicheroIni.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QPdfDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

const QStringList kArgumentos{"/SHOWUI:0", "/PROGRES:0", "/exit"};

class VelmoraLote : public ::testing::Test {
protected:
    VelmoraLote()
    {
        const QString ini = carpeta_.filePath("Velmora.ini");
        EscribeIni(ini, "CARPETAS", "Imagenes", imagenes());
        EscribeIni(ini, "ESCANERES", "TwainModelo", "test:0");
        EscribeIni(ini, "ESCANERES", "TwainResolucion", "50");
        EscribeIni(ini, "LOTE", "Velmora", testsupport::builtProgram("record-args"));
        entorno_.insert("VELMORA_CONFIG", ini);
        entorno_.insert("RECORD_ARGS_FILE", registro());
        entorno_.insert("SANE_CONFIG_DIR", sane_.carpeta());
        // SANE unloads its test backend before the program ends, so the leak report could not tell
        // the backend's leaks (a failed or last sheet's buffer) from ours; the scanning code is
        // leak-checked in process by EscanerSane_test.
        entorno_.insert("ASAN_OPTIONS", entorno_.value("ASAN_OPTIONS") + ":detect_leaks=0");
    }

    QString imagenes() const { return carpeta_.filePath("Imagenes"); }
    QString registro() const { return carpeta_.filePath("velmora-args.txt"); }

    // Runs the program to its end: exit code and what it printed on stderr.
    std::pair<int, QString> ejecuta(const QString& lote)
    {
        QProcess proceso;
        proceso.setProcessEnvironment(entorno_);
        proceso.start(testsupport::builtProgram("velmora-lote"), QStringList{"/BATCH:" + lote} + kArgumentos);
        EXPECT_TRUE(proceso.waitForFinished(120000));
        return {proceso.exitCode(), QString::fromUtf8(proceso.readAllStandardError())};
    }

    // The files the stand-in for Velmora was started with (it runs detached: wait for its record).
    QStringList recibidos() const
    {
        QDeadlineTimer limite(30000);
        while (!testsupport::readAll(registro()).endsWith("\n\n") && !limite.hasExpired())
            QThread::msleep(50);
        return QString::fromUtf8(testsupport::readAll(registro())).split('\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir carpeta_;
    SanePrueba sane_;
    QProcessEnvironment entorno_ = QProcessEnvironment::systemEnvironment();
};

TEST_F(VelmoraLote, AJpegBatchHandsEverySheetToVelmora)
{
    const auto [codigo, errores] = ejecuta("dnisnuevos");
    EXPECT_EQ(codigo, 0) << errores.toStdString();
    const QStringList archivos = recibidos();
    ASSERT_EQ(archivos.size(), 10);
    EXPECT_EQ(QFileInfo(archivos.front()).fileName(), "IMAGEN000001.jpg");
    for (const QString& archivo : archivos)
        EXPECT_TRUE(QFileInfo(archivo).isFile() && archivo.startsWith(imagenes())) << archivo.toStdString();
}

TEST_F(VelmoraLote, APdfBatchBecomesOneDocument)
{
    const auto [codigo, errores] = ejecuta("PDF");
    EXPECT_EQ(codigo, 0) << errores.toStdString();
    const QStringList archivos = recibidos();
    ASSERT_EQ(archivos.size(), 1);
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(archivos.front()), QPdfDocument::Error::None);
    EXPECT_EQ(pdf.pageCount(), 10);
    EXPECT_EQ(QDir(imagenes()).entryList(QDir::Files), QStringList{QFileInfo(archivos.front()).fileName()});
}

TEST_F(VelmoraLote, FailuresAreToldAndVelmoraIsNotStartedEmptyHanded)
{
    struct Caso {
        const char* nombre;
        QString lote;
        QByteArray conf;
        int codigo;
        QString mensaje;
    };
    const Caso casos[] = {
        {"unknown batch", "NOMINAS", SanePrueba::kColor, 2, "Lote desconocido: NOMINAS"},
        {"jammed feeder", "DNIS", QByteArray(SanePrueba::kColor) + "read-status-code \"SANE_STATUS_JAMMED\"\n", 1,
         "Document feeder jammed"},
    };
    for (const Caso& c : casos) {
        sane_.configura(c.conf);
        const auto [codigo, errores] = ejecuta(c.lote);
        EXPECT_EQ(codigo, c.codigo) << c.nombre;
        EXPECT_TRUE(errores.contains(c.mensaje)) << c.nombre << ": " << errores.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(registro()));
}

TEST_F(VelmoraLote, OnlyTheStationsArgumentsAreUnderstood)
{
    QProcess lote;
    lote.setProcessEnvironment(entorno_);
    lote.start(testsupport::builtProgram("velmora-lote"), {"/SHOWUI:0", "--borrar-todo"});
    ASSERT_TRUE(lote.waitForFinished(60000));
    EXPECT_EQ(lote.exitCode(), 2);
    EXPECT_TRUE(lote.readAllStandardError().contains("--borrar-todo"));
    EXPECT_FALSE(QFileInfo::exists(imagenes()));
}

} // namespace
