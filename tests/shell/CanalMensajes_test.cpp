// The message channel: frames, delivery between two real processes, the single-receiver rule,
// refusal of malformed frames and the peer's user check.
#include "outside/text/ListaArchivos.h"
#include "shell/CanalMensajes.h"
#include "shell/CredencialesPar.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Polls the condition, processing events for up to 20 ms each round, so sockets and queued signals
// move on while the test waits; false once the deadline passes.
bool esperaHasta(const std::function<bool()>& condicion, int milisegundos = 10000)
{
    QDeadlineTimer plazo(milisegundos);
    while (!condicion()) {
        if (plazo.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A program name no other test (nor a real program) uses.
QString programaUnico()
{
    // The process id plus a per-call counter, so neither two tests of one run nor two runs side by
    // side share a name.
    static int contador = 0;
    return QStringLiteral("prueba-canal-%1-%2").arg(QCoreApplication::applicationPid()).arg(++contador);
}

// A frame header as the tests forge it: VLM1 and then the length as a 32-bit big-endian number;
// the length counts the bytes after the header, 12 fixed bytes plus the text, so cabecera(14)
// precedes 12 fixed bytes and a 2-byte text.
QByteArray cabecera(quint32 longitud)
{
    char bytes[4];
    qToBigEndian(longitud, bytes);
    return QByteArray("VLM1") + QByteArray(bytes, 4);
}

// ---- Frames -------------------------------------------------------------------------------------

TEST(TramaMensaje, SeReconstruyeAunqueLlegueByteAByte)
{
    // A negative value, a non-ASCII path and an empty text must all come back unchanged.
    const MensajeVentana primero{MENSAJE_RECIBE_ARCHIVOS, -7, QStringLiteral("/datos/año 1.jpg;/datos/b.jpg;")};
    const MensajeVentana segundo{MENSAJE_CAMBIA_PERFIL, 3, QString()};
    const QByteArray flujo = CodificaTrama(primero) + CodificaTrama(segundo);

    QByteArray buffer;
    QList<MensajeVentana> leidos;
    for (char byte : flujo) {
        buffer.append(byte);
        ResultadoTrama resultado = ExtraeTrama(buffer);
        // No prefix of a valid stream may be taken for an error; until a frame is whole the result
        // is neither error nor message.
        ASSERT_FALSE(std::holds_alternative<TramaErronea>(resultado));
        if (auto* mensaje = std::get_if<MensajeVentana>(&resultado))
            leidos.append(*mensaje);
    }
    EXPECT_EQ(leidos, (QList<MensajeVentana>{primero, segundo}));
    // Each message taken is removed from the buffer, so nothing is left once both have been read.
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(TramaMensaje, SeRechazanLasTramasMalformadas)
{
    const QByteArray datosFijos(12, '\0');
    const struct {
        const char* caso;
        QByteArray trama;
    } casos[] = {
        {"otra marca", QByteArray("HTTP/1.1 200 OK\r\n")},
        {"marca rota antes de la longitud", QByteArray("VLX")},
        {"más corta que sus datos fijos", cabecera(11) + QByteArray(11, '\0')},
        {"más larga que el máximo", cabecera(quint32(TAMANO_MAXIMO_TRAMA))},
        {"texto que no es UTF-8", cabecera(14) + datosFijos + QByteArray("\xC3\x28")},
    };
    for (const auto& caso : casos) {
        QByteArray buffer = caso.trama;
        EXPECT_TRUE(std::holds_alternative<TramaErronea>(ExtraeTrama(buffer))) << caso.caso;
    }
}

// ---- Two processes ------------------------------------------------------------------------------

class CanalEntreProcesos : public ::testing::Test {
protected:
    // Receivers are killed and waited for, so none outlives its test holding the program's name.
    void TearDown() override
    {
        for (auto& receptor : receptores_) {
            receptor->kill();
            receptor->waitForFinished();
        }
    }

    // Receivers append each message here as a line of numeric kind, value and text separated by
    // tabs.
    QString salida() const { return carpeta_.filePath("recibidos.txt"); }

    // Starts a receiver of the program and returns it once it has answered how it started.
    QProcess& arrancaReceptor(const QString& programa)
    {
        // Kept in receptores_ so TearDown kills it even when an assertion ends the test early; the
        // reference stays valid because the vector holds pointers.
        auto& receptor = *receptores_.emplace_back(std::make_unique<QProcess>());
        receptor.start(QStringLiteral(RECEPTOR_PRUEBA), {programa, salida()});
        EXPECT_TRUE(receptor.waitForStarted()) << receptor.errorString().toStdString();
        // Returns on a first line or an exit; a listening receiver prints "escuchando", a second
        // one prints its refusal and exits.
        EXPECT_TRUE(esperaHasta([&] { return receptor.canReadLine() || receptor.state() == QProcess::NotRunning; }));
        return receptor;
    }

    // Rereads the file until it holds at least the expected lines; on timeout it returns what is
    // there, so the size assertion reports the shortfall.
    QStringList lineasRecibidas(qsizetype esperadas)
    {
        QStringList lineas;
        esperaHasta([&] {
            lineas = QString::fromUtf8(testsupport::readAll(salida())).split(u'\n', Qt::SkipEmptyParts);
            return lineas.size() >= esperadas;
        });
        return lineas;
    }

    QTemporaryDir carpeta_;
    QString programa_ = programaUnico();
    std::vector<std::unique_ptr<QProcess>> receptores_;
};

TEST_F(CanalEntreProcesos, LasListasLleganEnOrdenYSeDividen)
{
    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    ASSERT_TRUE(ProgramaResponde(programa_));

    const QStringList lista = {"/escaner/IMAGEN000001.jpg", "/escaner/año 2024/cara B.jpg"};
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(lista)));
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR, "/otro/c.pdf;"));
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_CAMBIA_PERFIL, QString(), 3, false));

    const QStringList lineas = lineasRecibidas(3);
    ASSERT_EQ(lineas.size(), 3);
    const QStringList primera = lineas[0].split(u'\t');
    // The list is compared after splitting, so the test does not depend on how UneListaArchivos
    // separates names.
    EXPECT_EQ(primera.mid(0, 2), (QStringList{"850", "0"}));
    EXPECT_EQ(DivideListaArchivos(primera[2]), lista);
    EXPECT_EQ(lineas[1], "851\t0\t/otro/c.pdf;");
    EXPECT_EQ(lineas[2], "852\t3\t");
}

TEST_F(CanalEntreProcesos, UnaListaGrandeLlegaEnteraYUnaExcesivaNoSeManda)
{
    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    QStringList lista;
    // 20000 names of about 45 characters each, roughly 900000 characters, which must still go in
    // one frame.
    for (int i = 0; i < 20000; ++i)
        lista.append(
            QStringLiteral("/compartido/escaneos/lote %1/IMAGEN%2.jpg").arg(i / 100).arg(i, 6, 10, QChar('0')));
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(lista)));
    // A text of TAMANO_MAXIMO_TRAMA characters cannot fit once the header is added, so the sender
    // refuses it and only one line arrives.
    EXPECT_FALSE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, QString(TAMANO_MAXIMO_TRAMA, u'x')));

    const QStringList lineas = lineasRecibidas(1);
    ASSERT_EQ(lineas.size(), 1);
    // section from the third field to the end keeps the whole text even if it held a tab.
    EXPECT_EQ(DivideListaArchivos(lineas[0].section(u'\t', 2)), lista);
}

TEST_F(CanalEntreProcesos, UnSegundoReceptorVeQueYaSeEjecutaYUnoMuertoNoEstorba)
{
    QProcess& primero = arrancaReceptor(programa_);
    ASSERT_EQ(primero.readLine(), "escuchando\n");

    // It may have ended before we wait for it, and then waitForFinished() says false.
    QProcess& segundo = arrancaReceptor(programa_);
    ASSERT_TRUE(segundo.state() == QProcess::NotRunning || segundo.waitForFinished());
    EXPECT_EQ(segundo.exitCode(), 2);
    EXPECT_EQ(segundo.readAll(), "ya en ejecucion\n");
    // The first receiver is untouched by the second start.
    EXPECT_TRUE(ProgramaResponde(programa_));

    // Killed outright, the first leaves its socket behind; that is no running receiver.
    primero.kill();
    ASSERT_TRUE(primero.waitForFinished());
    // A name whose socket file remains but nobody accepts on it does not count as running.
    EXPECT_FALSE(ProgramaResponde(programa_));
    EXPECT_FALSE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;"));

    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;"));
    EXPECT_EQ(lineasRecibidas(1), QStringList{"850\t0\t/a.jpg;"});
}

TEST_F(CanalEntreProcesos, UnReceptorOcupadoSigueContandoComoEnEjecucion)
{
    // A server that reads nothing, like a window busy with a long task: a new start must not
    // take its name.
    QLocalServer ocupado;
    // The socket is open to this user only, as the channel's own would be.
    ocupado.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(ocupado.listen(NombreServidor(programa_)));

    // It may have ended before we wait for it, and then waitForFinished() says false.
    QProcess& segundo = arrancaReceptor(programa_);
    // Connecting is enough for the new start to see the name taken, even though this server never
    // reads.
    ASSERT_TRUE(segundo.state() == QProcess::NotRunning || segundo.waitForFinished());
    EXPECT_EQ(segundo.exitCode(), 2);
    EXPECT_TRUE(ProgramaResponde(programa_));
}

TEST_F(CanalEntreProcesos, UnaTramaMalformadaSeRechazaYElReceptorSigue)
{
    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    // An HTTP request and a header announcing 0x7FFFFFFF bytes: each must get one refusal byte and
    // a hang-up.
    for (const QByteArray& basura : {QByteArray("GET / HTTP/1.0\r\n\r\n"), cabecera(0x7FFFFFFF)}) {
        QLocalSocket socket;
        socket.connectToServer(NombreServidor(programa_));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(basura);
        ASSERT_TRUE(socket.waitForReadyRead(5000));
        EXPECT_EQ(socket.read(1), QByteArray(1, ACUSE_RECHAZADO));
        // The receiver may already have hung up by the time the state is read.
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000));
    }
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR, "/b.jpg;"));
    EXPECT_EQ(lineasRecibidas(1), QStringList{"851\t0\t/b.jpg;"});
}

// A receiver out of descriptors cannot take more connections, but it goes on listening: no second
// receiver takes its place, and once the connections are gone it takes messages again.
TEST_F(CanalEntreProcesos, UnReceptorSinDescriptoresSigueSiendoElUnico)
{
    auto& receptor = *receptores_.emplace_back(std::make_unique<QProcess>());
    receptor.setChildProcessModifier([] {
        // Only what the receiver opens itself counts against its limit.
        ::close_range(3, ~0U, 0);
        const rlimit limite{24, 24};
        ::setrlimit(RLIMIT_NOFILE, &limite);
    });
    receptor.start(QStringLiteral(RECEPTOR_PRUEBA), {programa_, salida()});
    ASSERT_TRUE(esperaHasta([&] { return receptor.canReadLine() || receptor.state() == QProcess::NotRunning; }));
    ASSERT_EQ(receptor.readLine(), "escuchando\n") << receptor.readAllStandardError().toStdString();
    // One message taken, and its connection closed, before: the checks of a sanitized build need
    // descriptors the first time they meet a type.
    ASSERT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;"));
    ASSERT_EQ(lineasRecibidas(1).size(), 1);
    // Gives the receiver time to close the first connection before the flood.
    QThread::msleep(300);

    std::vector<std::unique_ptr<QLocalSocket>> ociosas;
    // 60 connections, far beyond the 24 descriptors the receiver may hold.
    for (int i = 0; i < 60; ++i) {
        auto& socket = *ociosas.emplace_back(std::make_unique<QLocalSocket>());
        socket.connectToServer(NombreServidor(programa_));
        ASSERT_TRUE(socket.waitForConnected(5000)) << i;
    }
    QCoreApplication::processEvents();
    QThread::msleep(500); // the receiver meets the limit meanwhile

    QProcess& segundo = arrancaReceptor(programa_);
    ASSERT_TRUE(segundo.state() == QProcess::NotRunning || segundo.waitForFinished())
        << receptor.readAllStandardError().toStdString();
    EXPECT_EQ(segundo.exitCode(), 2) << segundo.readAllStandardError().toStdString();
    // The receiver that ran out of descriptors must still be running.
    EXPECT_EQ(receptor.state(), QProcess::Running) << receptor.readAllStandardError().toStdString();

    // Closing the idle sockets frees the receiver's descriptors; the send is retried until one
    // goes through.
    ociosas.clear();
    EXPECT_TRUE(esperaHasta([&] { return MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, "/b.jpg;"); }));
    // Both the message sent before the flood and the one after arrive, in that order.
    EXPECT_EQ(lineasRecibidas(2), QStringList({"850\t0\t/a.jpg;", "850\t0\t/b.jpg;"}))
        << receptor.readAllStandardError().toStdString();
}

TEST_F(CanalEntreProcesos, SinReceptorNadaSeEntrega)
{
    EXPECT_FALSE(ProgramaResponde(programa_));
    EXPECT_FALSE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;"));
}

// ---- Within one process -------------------------------------------------------------------------

TEST(CanalMensajes, ElPropioProcesoSeMandaMensajesFueraDelEnvio)
{
    const QString programa = programaUnico();
    auto canal = std::make_unique<CanalMensajes>();
    ASSERT_EQ(canal->escucha(programa), ResultadoEscucha::Escuchando) << canal->error().toStdString();
    QSignalSpy recibidos(canal.get(), &CanalMensajes::mensajeRecibido);

    CanalMensajes otro;
    // A second channel in the same process must find the name taken.
    EXPECT_EQ(otro.escucha(programa), ResultadoEscucha::YaEnEjecucion);

    ASSERT_TRUE(MandaMensajeCadena(programa, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;/b.jpg;"));
    // The count is read right after the send returns, before this thread processes any events.
    EXPECT_EQ(recibidos.count(), 0) << "a handler must not run inside the sender's call";
    ASSERT_TRUE(esperaHasta([&] { return recibidos.count() == 1; }));
    // QSignalSpy keeps the signal's arguments as QVariant; the first is converted back to the
    // message.
    const auto mensaje = recibidos.at(0).at(0).value<MensajeVentana>();
    EXPECT_EQ(mensaje, (MensajeVentana{MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;/b.jpg;"}));

    canal.reset();
    // Destroying the channel frees the name, so the other channel can now listen under it.
    EXPECT_FALSE(ProgramaResponde(programa));
    EXPECT_EQ(otro.escucha(programa), ResultadoEscucha::Escuchando);
}

// ---- Limits within one process ------------------------------------------------------------------

constexpr int kPlazoCortoMs = 300;

// A raw connection to the program's server; `trama` is written at once.
std::unique_ptr<QLocalSocket> conectaCon(const QString& programa, const QByteArray& trama = {})
{
    // With an empty trama nothing is written and the connection just sits idle.
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(NombreServidor(programa));
    EXPECT_TRUE(socket->waitForConnected(5000));
    socket->write(trama);
    return socket;
}

bool colgada(const QLocalSocket& socket)
{
    // An unconnected state is read as the receiver having hung up.
    return socket.state() == QLocalSocket::UnconnectedState;
}

// Waits for the receiver's answer to a frame, or for the hang-up ('\0').
char acuseDe(QLocalSocket& socket)
{
    // The wait's outcome is ignored: on timeout, or a hang-up with nothing to read, getChar fails
    // and the result is '\0'.
    char acuse = 0;
    esperaHasta([&] { return socket.bytesAvailable() > 0 || colgada(socket); });
    return socket.getChar(&acuse) ? acuse : '\0';
}

qsizetype cuantasColgadas(const std::vector<std::unique_ptr<QLocalSocket>>& conexiones)
{
    return std::count_if(conexiones.begin(), conexiones.end(), [](const auto& s) { return colgada(*s); });
}

// Connections beyond the limit are hung up on at once; idle ones, with or without part of a frame,
// once their time is up.
TEST(CanalMensajes, LasConexionesDeMasYLasOciosasSeCuelgan)
{
    constexpr int kPlazoMs = 4000;
    const QString programa = programaUnico();
    // The second argument is the idle time after which the channel hangs up a connection, as the
    // expectations below use it.
    CanalMensajes canal(nullptr, kPlazoMs);
    ASSERT_EQ(canal.escucha(programa), ResultadoEscucha::Escuchando) << canal.error().toStdString();
    std::vector<std::unique_ptr<QLocalSocket>> ociosas;
    for (int i = 0; i < 2 * MAXIMO_CONEXIONES_CANAL; ++i)
        ociosas.push_back(conectaCon(programa, i % 2 ? cabecera(100) : QByteArray()));
    // Waiting only half the idle time keeps time-outs out of this count, so the first hang-ups are
    // the connections beyond the limit.
    ASSERT_TRUE(esperaHasta([&] { return cuantasColgadas(ociosas) >= MAXIMO_CONEXIONES_CANAL; }, kPlazoMs / 2));
    // Exactly the limit is hung up, so the connections within it are still open.
    EXPECT_EQ(cuantasColgadas(ociosas), MAXIMO_CONEXIONES_CANAL);
    // Three times the idle time leaves room for timer delays before all idle connections must be
    // gone.
    EXPECT_TRUE(esperaHasta([&] { return cuantasColgadas(ociosas) == qsizetype(ociosas.size()); }, 3 * kPlazoMs));
    const auto remitente = conectaCon(programa, CodificaTrama({MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;"}));
    // Once the idle connections are gone, a real sender is served again.
    EXPECT_EQ(acuseDe(*remitente), ACUSE_ACEPTADO);
}

// The time limit never drops a sender whose frame arrived while the receiver's thread was busy.
TEST(CanalMensajes, UnaTramaLlegadaMientrasElReceptorEstabaOcupadoSeToma)
{
    const QString programa = programaUnico();
    CanalMensajes canal(nullptr, kPlazoCortoMs);
    ASSERT_EQ(canal.escucha(programa), ResultadoEscucha::Escuchando) << canal.error().toStdString();
    QSignalSpy recibidos(&canal, &CanalMensajes::mensajeRecibido);
    const auto esperando = conectaCon(programa);
    // One round of events lets the channel accept the connection, which starts its idle timer.
    QCoreApplication::processEvents(); // accepted: its time runs
    const MensajeVentana mensaje{MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;"};
    esperando->write(CodificaTrama(mensaje));
    ASSERT_TRUE(esperando->waitForBytesWritten(1000));
    // The thread that runs the channel sleeps, so when events next run, the expired timer and the
    // arrived frame are both pending, and the frame must win.
    QThread::msleep(3 * kPlazoCortoMs);
    EXPECT_EQ(acuseDe(*esperando), ACUSE_ACEPTADO);
    ASSERT_TRUE(esperaHasta([&] { return recibidos.count() == 1; }));
    EXPECT_EQ(recibidos.at(0).at(0).value<MensajeVentana>(), mensaje);
}

// The sender has its answer before the handler runs: a handler that keeps the thread long (a list
// of scans going into the tray) must not make a finished hand-off look failed.
TEST(CanalMensajes, ElAcuseSaleAntesDeQueCorraElManejador)
{
    const QString programa = programaUnico();
    CanalMensajes canal;
    ASSERT_EQ(canal.escucha(programa), ResultadoEscucha::Escuchando) << canal.error().toStdString();
    const auto remitente = conectaCon(programa, CodificaTrama({MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;"}));
    bool manejado = false;
    bool acuseYaLlegado = false;
    QObject::connect(&canal, &CanalMensajes::mensajeRecibido, [&] {
        manejado = true;
        // The handler blocks this thread, which also runs the channel, so reading the
        // acknowledgement here is only possible if it was written before the signal was emitted.
        acuseYaLlegado = remitente->waitForReadyRead(5000);
    });
    ASSERT_TRUE(esperaHasta([&] { return manejado; }));
    EXPECT_TRUE(acuseYaLlegado);
    // waitForReadyRead did not consume the byte, so it is still there to read.
    EXPECT_EQ(acuseDe(*remitente), ACUSE_ACEPTADO);
}

// Frames under way may not make the receiver hold more than its limit: the sender that would go
// beyond it is refused, the others go on, and a small message still gets through.
TEST(CanalMensajes, LasTramasAMediasNoAcaparanMemoria)
{
    const QString programa = programaUnico();
    CanalMensajes canal;
    ASSERT_EQ(canal.escucha(programa), ResultadoEscucha::Escuchando) << canal.error().toStdString();
    // Two parts fill four fifths of what the channel may hold for frames under way; a third would
    // go to six fifths.
    constexpr qint64 kParte = MAXIMO_EN_ESPERA_CANAL * 2 / 5;
    std::vector<std::unique_ptr<QLocalSocket>> grandes;
    for (int i = 0; i < 3; ++i)
        grandes.push_back(conectaCon(programa, cabecera(quint32(TAMANO_MAXIMO_TRAMA - 8)) + QByteArray(kParte, 'x')));
    // Exactly one of the three large senders is hung up, the one that would pass the limit.
    ASSERT_TRUE(esperaHasta([&] { return cuantasColgadas(grandes) == 1; }));
    const auto pequena = conectaCon(programa, CodificaTrama({MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;"}));
    // The fifth left free still lets a small frame through.
    EXPECT_EQ(acuseDe(*pequena), ACUSE_ACEPTADO);
    EXPECT_EQ(cuantasColgadas(grandes), 1);
}

// ---- The channel's folder -----------------------------------------------------------------------

// Without a runtime folder the channel makes one of its own in the temporary folder; one that is
// already there and not the user's alone is refused, left as it is, and nothing lands anywhere else.
TEST(CarpetaCanales, UnaCarpetaAjenaOAbiertaSeRechaza)
{
    QTemporaryDir temporal;
    const QDir tmp(temporal.path());
    // With TMPDIR pointed at the temporary folder and XDG_RUNTIME_DIR removed, this is the folder
    // the receiver uses.
    const QString carpeta = tmp.filePath(QStringLiteral("velmora-%1").arg(geteuid()));
    const QByteArray nombre = QFile::encodeName(carpeta);
    const char* const ruta = nombre.constData();
    tmp.mkpath("otra");
    tmp.mkpath("trabajo");
    const struct {
        const char* caso;
        std::function<bool()> prepara; // false: the case cannot be set up by this user
        bool escucha;
    } casos[] = {
        {"sin carpeta", [] { return true; }, true},
        {"abierta a todos", [&] { return ::mkdir(ruta, 0777) == 0 && ::chmod(ruta, 0777) == 0; }, false},
        {"enlace a una carpeta privada",
         [&] {
             // The link's target is relative, so it resolves to otra next to the link; otra is
             // made private so only the link itself is at fault.
             return ::chmod(QFile::encodeName(tmp.filePath("otra")).constData(), 0700) == 0
                 && ::symlink("otra", ruta) == 0;
         },
         false},
        {"de otro usuario", [&] { return ::mkdir(ruta, 0700) == 0 && ::chown(ruta, 65534, 65534) == 0; }, false},
    };
    for (const auto& caso : casos) {
        // unlink removes a link left by the previous case; a real folder makes it fail and is
        // removed with its contents.
        if (::unlink(ruta) != 0)
            QDir(carpeta).removeRecursively();
        if (!caso.prepara()) {
            EXPECT_NE(geteuid(), 0u) << caso.caso;
            continue;
        }
        // lstat records the link itself, not its target; when nothing exists antes stays zeroed,
        // and it is only compared in the refused cases.
        struct stat antes {};
        ::lstat(ruta, &antes);
        QProcess receptor;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.remove("XDG_RUNTIME_DIR");
        entorno.insert("TMPDIR", temporal.path());
        receptor.setProcessEnvironment(entorno);
        // The empty working folder lets the end of each case check that nothing was made relative
        // to it.
        receptor.setWorkingDirectory(tmp.filePath("trabajo"));
        receptor.start(QStringLiteral(RECEPTOR_PRUEBA), {programaUnico(), tmp.filePath("recibidos.txt")});
        ASSERT_TRUE(esperaHasta([&] { return receptor.canReadLine() || receptor.state() == QProcess::NotRunning; }));
        if (caso.escucha) {
            EXPECT_EQ(receptor.readLine(), "escuchando\n") << caso.caso;
            struct stat estado {};
            ASSERT_EQ(::lstat(ruta, &estado), 0);
            // Only the permission bits are compared; the mask drops the file type.
            EXPECT_EQ(estado.st_mode & 07777, 0700u) << caso.caso;
            receptor.kill();
        } else {
            EXPECT_EQ(receptor.exitCode(), 1) << caso.caso;
            EXPECT_TRUE(receptor.readAllStandardError().contains(ruta)) << caso.caso;
            struct stat despues {};
            ::lstat(ruta, &despues);
            // The mode is read with lstat again, so neither the folder nor the link may have been
            // changed.
            EXPECT_EQ(despues.st_mode, antes.st_mode) << caso.caso << ": the folder must be left as it was";
            // For the link case this looks through it into otra, so nothing may land there either.
            EXPECT_TRUE(QDir(carpeta).isEmpty()) << caso.caso;
        }
        receptor.waitForFinished();
        EXPECT_TRUE(QDir(tmp.filePath("trabajo")).isEmpty()) << caso.caso << ": nothing in the working folder";
    }
}

// ---- Peer's user --------------------------------------------------------------------------------

TEST(CredencialesPar, ElUsuarioDelParSeLeeDelNucleo)
{
    int par[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    // The kernel reports the peer of a socket pair as this user.
    EXPECT_EQ(UsuarioDelPar(par[0]), std::optional<uint>(geteuid()));
    EXPECT_TRUE(ParDelMismoUsuario(par[1]));
    close(par[0]);
    close(par[1]);

    int tuberia[2];
    ASSERT_EQ(pipe(tuberia), 0);
    // A pipe carries no peer credentials, so no user can be read from it.
    EXPECT_EQ(UsuarioDelPar(tuberia[0]), std::nullopt);
    EXPECT_FALSE(ParDelMismoUsuario(tuberia[0])) << "a descriptor that cannot tell is refused";
    close(tuberia[0]);
    close(tuberia[1]);
}

TEST(CredencialesPar, UnParDeOtroUsuarioSeRechaza)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can run the peer as another user";
    constexpr uid_t kOtroUsuario = 65534;
    QTemporaryDir dir;
    // 0711 lets the other user reach the socket through the folder without listing it.
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    QLocalServer servidor;
    // The socket file is opened to every user so the child can connect once it has changed user.
    servidor.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(servidor.listen(dir.filePath("s")));

    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    // The address is filled before fork, so the child only makes system calls; qstrncpy always
    // ends the path with a null byte.
    qstrncpy(direccion.sun_path, QFile::encodeName(servidor.fullServerName()).constData(), sizeof direccion.sun_path);
    const pid_t hijo = fork();
    if (hijo == 0) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        char fin;
        // All three user ids are set, so the child cannot take back root before it connects.
        if (setresuid(kOtroUsuario, kOtroUsuario, kOtroUsuario) != 0
            || connect(fd, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0)
            _exit(1);
        // read returns 0 when the test closes the connection, and the child then exits with 0.
        _exit(read(fd, &fin, 1) < 0 ? 1 : 0); // holds the connection until the test hangs up
    }
    ASSERT_GT(hijo, 0);
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    std::unique_ptr<QLocalSocket> conexion(servidor.nextPendingConnection());
    EXPECT_EQ(UsuarioDelPar(conexion->socketDescriptor()), std::optional<uint>(kOtroUsuario));
    EXPECT_FALSE(ParDelMismoUsuario(conexion->socketDescriptor()));
    // Closing the connection ends the child's read, so waitpid below returns.
    conexion.reset();
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

} // namespace
