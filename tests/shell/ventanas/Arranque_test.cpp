// Two real program instances in one user session: the second start hands its files and profile
// changes to the first and ends; the first takes its own arguments once.
#include "TestSupport.h"

#include "outside/config/FicheroIni.h"
#include "shell/CanalMensajes.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr int kPlazoMs = 20000;

bool EsperaHasta(const std::function<bool()>& condicion, int milisegundos = kPlazoMs)
{
    QDeadlineTimer plazo(milisegundos);
    while (!condicion()) {
        if (plazo.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

class Arranque : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        for (const char* carpeta : {"run", "data", "config", "img", "escaner"})
            QDir(dir_.path()).mkpath(carpeta);
        QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ini_ = Ruta("Velmora.ini");
        // Identity cards with no client table to store them in: the files handed over wait in the tray.
        testsupport::writeText(ini_, "[GENERAL]\nPerfil=3\n[NORVEL]\nNorvel=0\n");
        // The test talks to the instances through the same per-user channel folder.
        for (const auto& [nombre, carpeta] :
             {std::pair{"XDG_RUNTIME_DIR", "run"}, {"XDG_DATA_HOME", "data"}, {"XDG_CONFIG_HOME", "config"}}) {
            anteriores_.append({nombre, qgetenv(nombre)});
            qputenv(nombre, QFile::encodeName(Ruta(carpeta)));
        }
        // A stand-in companion, so the instances find one running and start none of their own.
        companero_.start(testsupport::builtProgram("velmora-canal-prueba"),
                         {PROGRAMA_CONF_VELMORA, Ruta("companero.txt")});
        ASSERT_TRUE(companero_.waitForReadyRead(kPlazoMs));
        anteriores_.append({"VELMORA_CONFIG", qgetenv("VELMORA_CONFIG")});
        qputenv("VELMORA_CONFIG", QFile::encodeName(ini_));
    }

    void TearDown() override
    {
        if (primera_.state() != QProcess::NotRunning) {
            primera_.kill();
            primera_.waitForFinished();
        }
        companero_.kill();
        companero_.waitForFinished();
        for (const auto& [nombre, valor] : anteriores_)
            qputenv(nombre, valor);
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    QString Imagen(const QString& relativa)
    {
        const QString ruta = Ruta(relativa);
        QImage imagen(40, 30, QImage::Format_RGB32);
        imagen.fill(Qt::darkCyan);
        EXPECT_TRUE(imagen.save(ruta, "JPG")) << ruta.toStdString();
        return ruta;
    }

    void ArrancaPrimera(const QStringList& argumentos = {})
    {
        primera_.setProcessChannelMode(QProcess::ForwardedChannels);
        primera_.start(testsupport::builtProgram("velmora"),
                       QStringList{"--mensajes-a", Ruta("mensajes1.txt"), "--lista-bandeja", Ruta("bandeja.txt")}
                           + argumentos);
        ASSERT_TRUE(primera_.waitForStarted());
        ASSERT_TRUE(EsperaHasta([] { return HandleVelmora(); })) << "the first instance never listened";
    }

    // Runs a second start (in the folder given, when one is) to its end and returns its exit code.
    int Segunda(const QStringList& argumentos, const QString& carpeta = {})
    {
        QProcess segunda;
        segunda.setWorkingDirectory(carpeta);
        segunda.setProcessChannelMode(QProcess::ForwardedChannels);
        segunda.start(testsupport::builtProgram("velmora"),
                      QStringList{"--mensajes-a", Ruta("mensajes2.txt")} + argumentos);
        EXPECT_TRUE(segunda.waitForFinished(kPlazoMs));
        return segunda.exitCode();
    }

    QStringList Bandeja() const
    {
        return QString::fromUtf8(testsupport::readAll(Ruta("bandeja.txt"))).split(u'\n', Qt::SkipEmptyParts);
    }

    bool BandejaEs(const QStringList& esperada)
    {
        return EsperaHasta([&] { return Bandeja() == esperada; });
    }

    QTemporaryDir dir_;
    QString ini_;
    QProcess primera_;
    QProcess companero_;
    QList<std::pair<const char*, QByteArray>> anteriores_;
};

TEST_F(Arranque, SecondStartHandsItsFilesToTheFirstAndEnds)
{
    ArrancaPrimera();
    const QString a = Imagen("img/a.jpg");
    const QString b = Imagen("img/b.jpg");
    EXPECT_EQ(Segunda({a, b}), 0);
    EXPECT_TRUE(BandejaEs({a, b})) << Bandeja().join(", ").toStdString();
    EXPECT_TRUE(testsupport::readAll(Ruta("mensajes2.txt")).isEmpty()) << "a hand-off shows nothing";
    // A name relative to the folder of the second start means a file of that folder.
    const QString c = Imagen("escaner/c.jpg");
    EXPECT_EQ(Segunda({"c.jpg"}, Ruta("escaner")), 0);
    EXPECT_TRUE(BandejaEs({a, b, c})) << Bandeja().join(", ").toStdString();
}

TEST_F(Arranque, SecondStartWithANameTheListCannotCarryHandsNothingOver)
{
    ArrancaPrimera();
    const QString a = Imagen("img/a.jpg");
    const QString injecting = Imagen("img/b;secreto.pdf;z.jpg");
    EXPECT_EQ(Segunda({a, injecting}), 0);
    const QString mensajes = QString::fromUtf8(testsupport::readAll(Ruta("mensajes2.txt")));
    EXPECT_TRUE(mensajes.startsWith("caja\tVelmora\tEl nombre de estos ficheros")) << mensajes.toStdString();
    EXPECT_TRUE(mensajes.contains(injecting)) << mensajes.toStdString();
    // The first list the running window gets is the next good one.
    EXPECT_EQ(Segunda({a}), 0);
    EXPECT_TRUE(BandejaEs({a})) << Bandeja().join(", ").toStdString();
}

TEST_F(Arranque, SecondStartWithoutArgumentsOnlyInforms)
{
    ArrancaPrimera();
    EXPECT_EQ(Segunda({}), 0);
    EXPECT_EQ(QString::fromUtf8(testsupport::readAll(Ruta("mensajes2.txt"))),
              QStringLiteral("caja\tVelmora\tVelmora ya se está ejecutando\t\n"));
    EXPECT_EQ(primera_.state(), QProcess::Running);
}

TEST_F(Arranque, CambiarChangesTheProfileBeforeTheFilesArrive)
{
    ArrancaPrimera();
    const QString a = Imagen("img/a.jpg");
    // A property batch without its record window waits in the tray under the new profile, which the
    // running station keeps in its own settings, not in those of the start that asked for it.
    const QString otros = Ruta("otros.ini");
    testsupport::writeText(otros, "[GENERAL]\nPerfil=2\n");
    qputenv("VELMORA_CONFIG", QFile::encodeName(otros));
    EXPECT_EQ(Segunda({"cambiar", "7", a}), 0);
    qputenv("VELMORA_CONFIG", QFile::encodeName(ini_));
    EXPECT_TRUE(BandejaEs({a}));
    EXPECT_EQ(LeeIni(ini_, "GENERAL", "Perfil", {}), "7");
    EXPECT_EQ(LeeIni(otros, "GENERAL", "Perfil", {}), "2");
}

TEST_F(Arranque, ScannerButtonHandsOverTheWholeFolderOnceItStopsGrowing)
{
    ArrancaPrimera();
    const QString c = Imagen("img/c.jpg");
    const QString x = Imagen("escaner/x.jpg");
    const QString y = Imagen("escaner/y.jpg");
    Imagen("escaner/.oculta.jpg");
    EXPECT_EQ(Segunda({c, "AV", x, "ignorado.jpg"}), 0);
    EXPECT_TRUE(BandejaEs({c, x, y})) << Bandeja().join(", ").toStdString();
    // Taking the files ends the hand-off, so the next press of the button polls again.
    EXPECT_TRUE(EsperaHasta([&] { return LeeIni(ini_, "ESCANERES", "UltimaCarpetaEscaneada", "-").isEmpty(); }));
}

TEST_F(Arranque, ScannerButtonOnTheFolderAlreadyUnderWayHandsOnlyTheNamedFiles)
{
    ArrancaPrimera();
    const QString c = Imagen("img/c.jpg");
    const QString x = Imagen("escaner/x.jpg");
    EscribeIni(ini_, "ESCANERES", "UltimaCarpetaEscaneada", Ruta("escaner") + "/");
    EXPECT_EQ(Segunda({c, "AV", x}), 0);
    EXPECT_TRUE(BandejaEs({c}));
}

TEST_F(Arranque, TheCompanionIsToldToCloseWhenTheStationEnds)
{
    // "--arranque" shows the window and ends as a closed window does.
    primera_.start(testsupport::builtProgram("velmora"), {"--mensajes-a", Ruta("mensajes1.txt"), "--arranque"});
    ASSERT_TRUE(primera_.waitForFinished(kPlazoMs));
    EXPECT_EQ(primera_.exitCode(), 0);
    EXPECT_TRUE(EsperaHasta([&] { return testsupport::readAll(Ruta("companero.txt")).contains("853\t0\t"); }))
        << testsupport::readAll(Ruta("companero.txt")).toStdString();
}

TEST_F(Arranque, FirstInstanceTakesItsOwnArgumentsOnce)
{
    const QString a = Imagen("img/a.jpg");
    const QString perdido = Ruta("img/no-existe.jpg");
    ArrancaPrimera({a, perdido});
    EXPECT_TRUE(BandejaEs({a}));
    QTest::qWait(2500); // two more profile timer ticks
    EXPECT_EQ(Bandeja(), QStringList{a});
    const QString mensajes = QString::fromUtf8(testsupport::readAll(Ruta("mensajes1.txt")));
    EXPECT_EQ(mensajes.count("no-existe.jpg"), 1) << mensajes.toStdString();
}

} // namespace
