#pragma once
// What the intake tests share: a window that records what the intake asks of it, settings in a
// temporary folder, the suite's program and the OCR-to-Word program played by record-args, and a
// process that makes the suite's program count as running.
#include "TestSupport.h"

#include "intake/VentanaIntake.h"
#include "outside/config/ConfEscaner.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

class VentanaIntakePrueba : public VentanaIntake {
public:
    explicit VentanaIntakePrueba(const QString& ini) : config(ini) {}

    TClaseConfEscaner& Configuracion() override { return config; }
    QWidget* Propietario() override { return nullptr; }
    int TagModoRemoto() const override { return tag; }
    void SetTagModoRemoto(int nuevo) override { tag = nuevo; }
    bool DibujaNuevoArchivoEscaneado(const QString& archivo) override
    {
        if (!QFileInfo(archivo).isFile())
            return false;
        bandeja.append(archivo);
        return true;
    }
    void VaciaBandeja() override
    {
        bandeja.clear();
        ++vaciados;
    }
    void CambiaPerfil(NumeroPerfil perfil) override { perfilesAvisados.append(perfil); }
    void CuentaProceso() override { ++nNumeroProcesos; }
    bool PuedeCerrarEscaner() override { return --nNumeroProcesos < 1; }
    void Cierra() override { cerrada = true; }
    void AnadeAHistorico(const QString& tipo, const QString& documento) override
    {
        historico.append(tipo + u' ' + documento);
    }

    TClaseConfEscaner config;
    int tag = kModoLocal;
    QStringList bandeja;
    int vaciados = 0;
    QList<NumeroPerfil> perfilesAvisados;
    int nNumeroProcesos = 0;
    bool cerrada = false;
    QStringList historico;
};

class IntakePrueba : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        anteriorRegistro_ = qgetenv("RECORD_ARGS_FILE");
        qputenv("RECORD_ARGS_FILE", QFile::encodeName(Ruta("argumentos.txt")));
        ventana_ = std::make_unique<VentanaIntakePrueba>(Ruta("Velmora.ini"));
        Ajusta(Ajuste::PathImagenes, Ruta("Imagenes"));
        Ajusta(Ajuste::Norvel, "1");
        Ajusta(Ajuste::EnviarANorvel, "1");
        Ajusta(Ajuste::Norvelia, Programa("norvel/" + NombreSuite()));
        Ajusta(Ajuste::PathVivo2Radu, QFileInfo(Programa("vivo/Vivo2Radu.exe")).path());
    }

    void TearDown() override
    {
        if (suite_.state() != QProcess::NotRunning) {
            suite_.kill();
            suite_.waitForFinished();
        }
        qputenv("RECORD_ARGS_FILE", anteriorRegistro_);
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    // "Running" means a process of this user with the program's name: each test gets a name of its
    // own, so a suite stand-in of a test running beside it never counts.
    QString NombreSuite() const { return QStringLiteral("norvelia-") + QFileInfo(dir_.path()).fileName(); }
    TClaseConfEscaner& Config() { return ventana_->config; }
    void Ajusta(Ajuste ajuste, const QString& valor) { Config().Escribe(ajuste, valor); }

    // record-args under another name, so that it stands for an outside program.
    QString Programa(const QString& relativa)
    {
        const QString ruta = Ruta(relativa);
        QDir().mkpath(QFileInfo(ruta).path());
        EXPECT_TRUE(QFile::copy(testsupport::builtProgram("record-args"), ruta)) << ruta.toStdString();
        return ruta;
    }

    // A long-lived process with the suite program's name, so that the suite counts as running.
    void ArrancaSuite()
    {
        const QString ruta = Ruta("ejecutando/" + NombreSuite());
        QDir().mkpath(QFileInfo(ruta).path());
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), ruta));
        suite_.start(ruta, {QStringLiteral("60")});
        ASSERT_TRUE(suite_.waitForStarted());
    }

    // A file with some bytes in it.
    QString Fichero(const QString& relativa, const QByteArray& contenido = "datos")
    {
        testsupport::writeText(Ruta(relativa), contenido);
        return Ruta(relativa);
    }

    // The argument lists the stand-in programs received, once there are `cuantas` of them.
    QList<QStringList> Llamadas(int cuantas)
    {
        QList<QStringList> llamadas;
        const QDeadlineTimer plazo(10000);
        while (true) {
            llamadas.clear();
            const QString texto = QString::fromUtf8(testsupport::readAll(Ruta("argumentos.txt")));
            for (const QString& bloque : texto.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts))
                llamadas.append(bloque.split(QChar('\n')));
            if (llamadas.size() >= cuantas || plazo.hasExpired())
                return llamadas;
            QThread::msleep(20);
        }
    }

    QTemporaryDir dir_;
    QByteArray anteriorRegistro_;
    std::unique_ptr<VentanaIntakePrueba> ventana_;
    QProcess suite_;
};
