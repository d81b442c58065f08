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
#include <QtEndian>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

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
    static int contador = 0;
    return QStringLiteral("prueba-canal-%1-%2").arg(QCoreApplication::applicationPid()).arg(++contador);
}

QByteArray cabecera(quint32 longitud)
{
    char bytes[4];
    qToBigEndian(longitud, bytes);
    return QByteArray("VLM1") + QByteArray(bytes, 4);
}

// ---- Frames -------------------------------------------------------------------------------------

TEST(TramaMensaje, SeReconstruyeAunqueLlegueByteAByte)
{
    const MensajeVentana primero{MENSAJE_RECIBE_ARCHIVOS, -7, QStringLiteral("/datos/año 1.jpg;/datos/b.jpg;")};
    const MensajeVentana segundo{MENSAJE_CAMBIA_PERFIL, 3, QString()};
    const QByteArray flujo = CodificaTrama(primero) + CodificaTrama(segundo);

    QByteArray buffer;
    QList<MensajeVentana> leidos;
    for (char byte : flujo) {
        buffer.append(byte);
        ResultadoTrama resultado = ExtraeTrama(buffer);
        ASSERT_FALSE(std::holds_alternative<TramaErronea>(resultado));
        if (auto* mensaje = std::get_if<MensajeVentana>(&resultado))
            leidos.append(*mensaje);
    }
    EXPECT_EQ(leidos, (QList<MensajeVentana>{primero, segundo}));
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
    void TearDown() override
    {
        for (auto& receptor : receptores_) {
            receptor->kill();
            receptor->waitForFinished();
        }
    }

    QString salida() const { return carpeta_.filePath("recibidos.txt"); }

    // Starts a receiver of the program and returns it once it has answered how it started.
    QProcess& arrancaReceptor(const QString& programa)
    {
        auto& receptor = *receptores_.emplace_back(std::make_unique<QProcess>());
        receptor.start(QStringLiteral(RECEPTOR_PRUEBA), {programa, salida()});
        EXPECT_TRUE(receptor.waitForStarted()) << receptor.errorString().toStdString();
        EXPECT_TRUE(esperaHasta([&] { return receptor.canReadLine() || receptor.state() == QProcess::NotRunning; }));
        return receptor;
    }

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
    EXPECT_EQ(primera.mid(0, 2), (QStringList{"850", "0"}));
    EXPECT_EQ(DivideListaArchivos(primera[2]), lista);
    EXPECT_EQ(lineas[1], "851\t0\t/otro/c.pdf;");
    EXPECT_EQ(lineas[2], "852\t3\t");
}

TEST_F(CanalEntreProcesos, UnaListaGrandeLlegaEnteraYUnaExcesivaNoSeManda)
{
    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    QStringList lista;
    for (int i = 0; i < 20000; ++i)
        lista.append(
            QStringLiteral("/compartido/escaneos/lote %1/IMAGEN%2.jpg").arg(i / 100).arg(i, 6, 10, QChar('0')));
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, UneListaArchivos(lista)));
    EXPECT_FALSE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS, QString(TAMANO_MAXIMO_TRAMA, u'x')));

    const QStringList lineas = lineasRecibidas(1);
    ASSERT_EQ(lineas.size(), 1);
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
    EXPECT_TRUE(ProgramaResponde(programa_));

    // Killed outright, the first leaves its socket behind; that is no running receiver.
    primero.kill();
    ASSERT_TRUE(primero.waitForFinished());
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
    ocupado.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(ocupado.listen(NombreServidor(programa_)));

    // It may have ended before we wait for it, and then waitForFinished() says false.
    QProcess& segundo = arrancaReceptor(programa_);
    ASSERT_TRUE(segundo.state() == QProcess::NotRunning || segundo.waitForFinished());
    EXPECT_EQ(segundo.exitCode(), 2);
    EXPECT_TRUE(ProgramaResponde(programa_));
}

TEST_F(CanalEntreProcesos, UnaTramaMalformadaSeRechazaYElReceptorSigue)
{
    ASSERT_EQ(arrancaReceptor(programa_).readLine(), "escuchando\n");
    for (const QByteArray& basura : {QByteArray("GET / HTTP/1.0\r\n\r\n"), cabecera(0x7FFFFFFF)}) {
        QLocalSocket socket;
        socket.connectToServer(NombreServidor(programa_));
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(basura);
        ASSERT_TRUE(socket.waitForReadyRead(5000));
        EXPECT_EQ(socket.read(1), QByteArray(1, ACUSE_RECHAZADO));
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000));
    }
    EXPECT_TRUE(MandaMensajeCadena(programa_, MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR, "/b.jpg;"));
    EXPECT_EQ(lineasRecibidas(1), QStringList{"851\t0\t/b.jpg;"});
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
    EXPECT_EQ(otro.escucha(programa), ResultadoEscucha::YaEnEjecucion);

    ASSERT_TRUE(MandaMensajeCadena(programa, MENSAJE_RECIBE_ARCHIVOS, "/a.jpg;/b.jpg;"));
    EXPECT_EQ(recibidos.count(), 0) << "a handler must not run inside the sender's call";
    ASSERT_TRUE(esperaHasta([&] { return recibidos.count() == 1; }));
    const auto mensaje = recibidos.at(0).at(0).value<MensajeVentana>();
    EXPECT_EQ(mensaje, (MensajeVentana{MENSAJE_RECIBE_ARCHIVOS, 0, "/a.jpg;/b.jpg;"}));

    canal.reset();
    EXPECT_FALSE(ProgramaResponde(programa));
    EXPECT_EQ(otro.escucha(programa), ResultadoEscucha::Escuchando);
}

// ---- Peer's user --------------------------------------------------------------------------------

TEST(CredencialesPar, ElUsuarioDelParSeLeeDelNucleo)
{
    int par[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, par), 0);
    EXPECT_EQ(UsuarioDelPar(par[0]), std::optional<uint>(geteuid()));
    EXPECT_TRUE(ParDelMismoUsuario(par[1]));
    close(par[0]);
    close(par[1]);

    int tuberia[2];
    ASSERT_EQ(pipe(tuberia), 0);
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
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    QLocalServer servidor;
    servidor.setSocketOptions(QLocalServer::WorldAccessOption);
    ASSERT_TRUE(servidor.listen(dir.filePath("s")));

    sockaddr_un direccion{};
    direccion.sun_family = AF_UNIX;
    qstrncpy(direccion.sun_path, QFile::encodeName(servidor.fullServerName()).constData(), sizeof direccion.sun_path);
    const pid_t hijo = fork();
    if (hijo == 0) {
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        char fin;
        if (setresuid(kOtroUsuario, kOtroUsuario, kOtroUsuario) != 0
            || connect(fd, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0)
            _exit(1);
        _exit(read(fd, &fin, 1) < 0 ? 1 : 0); // holds the connection until the test hangs up
    }
    ASSERT_GT(hijo, 0);
    ASSERT_TRUE(servidor.waitForNewConnection(5000));
    std::unique_ptr<QLocalSocket> conexion(servidor.nextPendingConnection());
    EXPECT_EQ(UsuarioDelPar(conexion->socketDescriptor()), std::optional<uint>(kOtroUsuario));
    EXPECT_FALSE(ParDelMismoUsuario(conexion->socketDescriptor()));
    conexion.reset();
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
}

} // namespace
