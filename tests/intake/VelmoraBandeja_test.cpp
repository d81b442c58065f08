// velmora-bandeja against a receiver listening as velmora: the list arrives as message 0x851, and
// the exit status tells whether it was taken.
#include "TestSupport.h"

#include "shell/CanalMensajes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets its own XDG_RUNTIME_DIR, so the receiver and velmora-bandeja meet only there.
// TearDown restores the previous value.
class VelmoraBandeja : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QDir(dir_.path()).mkpath("run");
        // Owner-only access, as runtime directories are required to have.
        QFile(Ruta("run")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        anterior_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Ruta("run")));
    }

    void TearDown() override
    {
        if (receptor_.state() != QProcess::NotRunning) {
            receptor_.kill();
            receptor_.waitForFinished();
        }
        qputenv("XDG_RUNTIME_DIR", anterior_);
    }

    QString Ruta(const QString& relativa) const { return QDir(dir_.path()).filePath(relativa); }

    // Runs velmora-bandeja in the temporary folder, so relative names resolve against it. It waits
    // up to 10 s, optionally keeps standard error and returns the exit status.
    int Bandeja(const QStringList& argumentos, QByteArray* errores = nullptr)
    {
        QProcess bandeja;
        bandeja.setWorkingDirectory(dir_.path());
        bandeja.start(testsupport::builtProgram("velmora-bandeja"), argumentos);
        EXPECT_TRUE(bandeja.waitForFinished(10000));
        if (errores)
            *errores = bandeja.readAllStandardError();
        return bandeja.exitCode();
    }

    // The receiver listens under velmora's name and writes each message it gets to recibido.txt.
    // Its first line "escuchando" shows it is listening before anything is sent.
    void EscuchaComoVelmora()
    {
        receptor_.start(testsupport::builtProgram("velmora-canal-prueba"), {PROGRAMA_VELMORA, Ruta("recibido.txt")});
        ASSERT_TRUE(receptor_.waitForReadyRead(10000));
        ASSERT_EQ(receptor_.readLine().trimmed(), "escuchando");
    }

    QTemporaryDir dir_;
    QByteArray anterior_;
    QProcess receptor_;
};

TEST_F(VelmoraBandeja, EntregaLaListaConRutasCompletas)
{
    EscuchaComoVelmora();
    EXPECT_EQ(Bandeja({"hoja 1.jpg", Ruta("b.pdf")}), 0);
    // The relative name becomes a full path. The line holds 851, a tab, 0, a tab, then each path
    // followed by ";".
    EXPECT_EQ(QString::fromUtf8(testsupport::readAll(Ruta("recibido.txt"))),
              "851\t0\t" + Ruta("hoja 1.jpg") + ";" + Ruta("b.pdf") + ";\n");
}

TEST_F(VelmoraBandeja, UnNombreQueLaListaNoPuedeLlevarNoEntregaNada)
{
    EscuchaComoVelmora();
    // ";" would add "secreto.pdf" of velmora's own folder to the list.
    for (const QString& malo : {QStringLiteral("a;secreto.pdf;z.jpg"), QStringLiteral("x\" INYECTADO \"y.jpg"),
                                QStringLiteral("dos\nlineas.jpg"), QStringLiteral("retorno\r.jpg")}) {
        QByteArray errores;
        EXPECT_EQ(Bandeja({Ruta("bueno.jpg"), malo}, &errores), 2);
        // Each bad name gives status 2 and is named in standard error. The expected text shows a
        // carriage return as a line break.
        EXPECT_TRUE(QString::fromUtf8(errores).contains(Ruta(malo).replace(u'\r', u'\n'))) << errores.toStdString();
    }
    EXPECT_EQ(Bandeja({Ruta("bueno.jpg")}), 0);
    // recibido.txt holds one line, for the good name alone, so none of the rejected lists were
    // delivered.
    EXPECT_EQ(QString::fromUtf8(testsupport::readAll(Ruta("recibido.txt"))), "851\t0\t" + Ruta("bueno.jpg") + ";\n");
}

TEST_F(VelmoraBandeja, SinVelmoraOSinFicherosFalla)
{
    // With no receiver the status is 1; with no files it is 2, even before any receiver is looked
    // for.
    EXPECT_EQ(Bandeja({Ruta("a.jpg")}), 1);
    EXPECT_EQ(Bandeja({}), 2);
}

} // namespace
