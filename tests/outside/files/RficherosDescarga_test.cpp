/*
 * Drives DescargarFichero against a local test HTTP server whose paths give a whole body, a 404, a
 * truncated body and a very slow body. The checks cover a full download with progress, failures
 * that set a reason and leave no file, and failures that keep a file already at the destination,
 * including a write cut off by a file-size limit. Cancelling is tried through the progress
 * callback and through the progress window of the overload that takes a parent widget.
 */
#include "outside/files/Rficheros.h"

#include "LimiteEscritura.h"
#include "ServidorHttpPrueba.h"
#include "TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

// 4096 copies of an 8-character word give a 32768-byte body. /corto sends 16384 bytes, and /lento
// trickles 100 times that amount.
const QByteArray cuerpo = QByteArray("POSTALES").repeated(4096);

// /entero the whole body, /falta a 404, /corto half of what it announces and then hangs up,
// /lento a trickle far too slow to wait for.
class Descarga : public ::testing::Test {
protected:
    Descarga()
    {
        servidor.sirve(QStringLiteral("/entero"), cuerpo);
        servidor.sirveCortado(QStringLiteral("/corto"), cuerpo, cuerpo.size() / 2);
        servidor.sirveGoteo(QStringLiteral("/lento"), cuerpo.repeated(100));
    }
    QString destino() const { return dir.filePath("POSTALES.ZIP"); }
    QTemporaryDir dir;
    testsupport::ServidorHttpPrueba servidor;
    QString motivo;
};

TEST_F(Descarga, AWholeFileArrivesAndProgressReachesTheTotal)
{
    qint64 ultimo = 0;
    qint64 total = 0;
    // The callback receives the bytes received, the announced total and a cancel flag by
    // reference. Only the last call is kept, so the check is that the final report equals the body
    // size.
    const ProgresoDescarga progreso = [&](qint64 recibidos, qint64 anunciado, bool&) {
        ultimo = recibidos;
        total = anunciado;
    };
    ASSERT_TRUE(DescargarFichero(servidor.direccion("/entero"), destino(), progreso, &motivo)) << motivo.toStdString();
    EXPECT_TRUE(motivo.isEmpty());
    EXPECT_EQ(readAll(destino()), cuerpo);
    EXPECT_EQ(ultimo, cuerpo.size());
    EXPECT_EQ(total, cuerpo.size());
    // Hidden files are listed as well, so a dot-named temporary left next to the target would make
    // this fail.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"POSTALES.ZIP"}));
}

TEST_F(Descarga, FailuresSayWhyAndLeaveNoFile)
{
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const QString rechazada = QStringLiteral("http://127.0.0.1:%1/entero").arg(cerrado.serverPort());
    // The port is taken from a server that was listening and is then closed, so connecting to it
    // is refused.
    cerrado.close();

    const struct {
        QString direccion;
        const char* queDice;
    } casos[] = {
        {servidor.direccion("/falta"), "Not Found"}, {servidor.direccion("/corto"), "closed"}, {rechazada, "refused"},
        {"file:///etc/passwd", "no válida"},         {"no es una dirección", "no válida"},
    };
    for (const auto& caso : casos) {
        EXPECT_FALSE(DescargarFichero(caso.direccion, destino(), {}, &motivo)) << caso.direccion.toStdString();
        EXPECT_TRUE(motivo.contains(caso.queDice)) << motivo.toStdString();
        // Every failure, whatever its cause, must leave the folder empty.
        EXPECT_TRUE(QDir(dir.path()).isEmpty(QDir::Files | QDir::Hidden)) << caso.direccion.toStdString();
    }
}

TEST_F(Descarga, AFailedDownloadKeepsTheFileThatWasThere)
{
    writeText(destino(), "versión anterior");
    EXPECT_FALSE(DescargarFichero(servidor.direccion("/corto"), destino()));
    EXPECT_EQ(readAll(destino()), "versión anterior");
    {
        // With writes capped at 1000 bytes, the 32768-byte body cannot be written in full. The
        // download must fail and the old content must survive.
        LimiteEscritura limite(1000); // the disk fills up half way
        EXPECT_FALSE(DescargarFichero(servidor.direccion("/entero"), destino(), {}, &motivo));
    }
    EXPECT_FALSE(motivo.isEmpty());
    EXPECT_EQ(readAll(destino()), "versión anterior");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"POSTALES.ZIP"}));
}

TEST_F(Descarga, CancelFromTheProgressCallbackStopsASlowBody)
{
    // Asks to cancel once 2048 bytes have arrived, long before /lento would finish.
    const ProgresoDescarga progreso = [](qint64 recibidos, qint64, bool& cancelar) { cancelar = recibidos >= 2048; };
    EXPECT_FALSE(DescargarFichero(servidor.direccion("/lento"), destino(), progreso, &motivo));
    EXPECT_TRUE(motivo.contains("cancelada")) << motivo.toStdString();
    EXPECT_FALSE(QFile::exists(destino()));
}

TEST_F(Descarga, TheProgressWindowCancelButtonStopsTheDownload)
{
    QPointer<QProgressDialog> visto;
    QTimer pulsador;
    // Every 100 ms the timer looks for a visible QProgressDialog and presses cancel. It can only
    // fire while the download call processes events.
    QObject::connect(&pulsador, &QTimer::timeout, [&] {
        for (QWidget* ventana : QApplication::topLevelWidgets()) {
            if (auto* progreso = qobject_cast<QProgressDialog*>(ventana); progreso && progreso->isVisible()) {
                visto = progreso;
                progreso->cancel();
            }
        }
    });
    pulsador.start(100);
    QWidget propietario;
    EXPECT_FALSE(DescargarFichero(&propietario, servidor.direccion("/lento"), destino(), &motivo));
    EXPECT_TRUE(motivo.contains("cancelada")) << motivo.toStdString();
    EXPECT_FALSE(QFile::exists(destino()));
    // The QPointer turns null once the dialog is destroyed, so this shows the window was removed
    // before the call returned.
    EXPECT_TRUE(visto.isNull()); // the window went away with the download
}

} // namespace
