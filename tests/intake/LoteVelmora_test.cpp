// The whole hand-off with real programs: the feeder of SANE's test backend, the batch-capture
// program, a second Velmora started by it, and the running Velmora whose tray takes the sheets.
#include "SanePrueba.h"
#include "TestSupport.h"
#include "outside/config/FicheroIni.h"
#include "outside/config/NumeroPerfil.h"
#include "shell/CanalMensajes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPlazoMs = 60000;
const QString kVelmora = QStringLiteral(VELMORA_PROGRAMA);

bool EsperaHasta(const std::function<bool()>& condicion)
{
    return testsupport::waitUntil(condicion, kPlazoMs);
}

QStringList Limpias(QStringList rutas)
{
    std::transform(rutas.begin(), rutas.end(), rutas.begin(),
                   [](const QString& ruta) { return QDir::cleanPath(ruta); });
    return rutas;
}

class LoteVelmora : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        const QString ini = Ruta("Velmora.ini");
        // Profile 2 reads identity cards; with no client table to store them in, they wait in the tray.
        EscribeIni(ini, "GENERAL", "Perfil", QString::number(NumeroDe(NumeroPerfil::DNI)));
        EscribeIni(ini, "NORVEL", "Norvel", "0");
        EscribeIni(ini, "CARPETAS", "Imagenes", Ruta("Imagenes"));
        EscribeIni(ini, "ESCANERES", "TwainResolucion", "50");
        EscribeIni(ini, "LOTE", "Dispositivo", "test:0");
        // No "[LOTE] Velmora": the batch program starts the velmora beside it, as when installed.
        entorno_.insert("VELMORA_CONFIG", ini);
        entorno_.insert("SANE_CONFIG_DIR", sane_.carpeta());
        entorno_.insert("QT_QPA_PLATFORM", "offscreen");
        for (const auto& [nombre, carpeta] :
             {std::pair{"XDG_RUNTIME_DIR", "run"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}}) {
            QDir(dir_.path()).mkpath(carpeta);
            entorno_.insert(nombre, Ruta(carpeta));
        }
        QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A stand-in companion, so the stations find one running and start none of their own (a real
        // one would outlive the test holding its output open).
        companero_.setProcessEnvironment(entorno_);
        companero_.start(testsupport::builtProgram("velmora-canal-prueba"),
                         {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
        ASSERT_TRUE(companero_.waitForReadyRead(kPlazoMs));
    }

    void TearDown() override
    {
        for (QProcess* proceso : {&primera_, &companero_}) {
            if (proceso->state() == QProcess::NotRunning)
                continue;
            proceso->kill();
            proceso->waitForFinished();
        }
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    // The running station; it writes its tray list once it listens for other starts.
    void ArrancaPrimera()
    {
        primera_.setProcessEnvironment(entorno_);
        primera_.setProcessChannelMode(QProcess::ForwardedChannels);
        primera_.start(kVelmora, {"--mensajes-a", Ruta("mensajes.txt"), "--lista-bandeja", Ruta("bandeja.txt")});
        ASSERT_TRUE(primera_.waitForStarted());
        ASSERT_TRUE(EsperaHasta([this] { return QFileInfo::exists(Ruta("bandeja.txt")); }))
            << "the station never came up";
    }

    int Lote()
    {
        QProcessEnvironment entorno = entorno_;
        // SANE unloads its backend before the batch program ends, so the leak report could not tell
        // the backend's leaks from ours (the scanning code is leak-checked in process elsewhere).
        entorno.insert("ASAN_OPTIONS", entorno.value("ASAN_OPTIONS") + ":detect_leaks=0");
        QProcess lote;
        lote.setProcessEnvironment(entorno);
        lote.setProcessChannelMode(QProcess::ForwardedChannels);
        lote.start(testsupport::builtProgram("velmora-lote"), {"/BATCH:DNIS", "/SHOWUI:0", "/PROGRES:0", "/exit"});
        EXPECT_TRUE(lote.waitForFinished(kPlazoMs));
        return lote.exitCode();
    }

    QStringList Bandeja() const
    {
        return Limpias(QString::fromUtf8(testsupport::readAll(Ruta("bandeja.txt"))).split(u'\n', Qt::SkipEmptyParts));
    }

    QStringList Escaneadas() const
    {
        const QDir imagenes(Ruta("Imagenes"));
        QStringList rutas;
        for (const QString& nombre : imagenes.entryList(QDir::Files, QDir::Name))
            rutas.append(imagenes.filePath(nombre));
        return Limpias(rutas);
    }

    QTemporaryDir dir_;
    SanePrueba sane_;
    QProcessEnvironment entorno_ = QProcessEnvironment::systemEnvironment();
    QProcess primera_;
    QProcess companero_;
};

TEST_F(LoteVelmora, TheFeedersSheetsEndInTheRunningStationsTray)
{
    ArrancaPrimera();
    ASSERT_EQ(Lote(), 0);
    const QStringList escaneadas = Escaneadas();
    ASSERT_GT(escaneadas.size(), 1) << "the feeder gave one sheet at most";
    EXPECT_TRUE(EsperaHasta([&] { return Bandeja() == escaneadas; }))
        << "tray: " << Bandeja().join(", ").toStdString() << "\nscanned: " << escaneadas.join(", ").toStdString();
    EXPECT_EQ(primera_.state(), QProcess::Running) << "the hand-off must not end the station";
}

} // namespace
