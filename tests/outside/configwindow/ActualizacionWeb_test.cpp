/*
 * Tests the update check against a local HTTP server that publishes a version ini and serves an
 * installer, which is the argument-recording program. A key pair generated per test signs that
 * installer, and its public half is written to the PEM path the check is given. Each test
 * publishes a version file, writes the server address and password into the settings ini, and
 * calls CompruebaActualizacion through comprueba. It then checks the result, the messages recorded
 * by the scripted message service and the answers it gave, the server's request log, the record
 * the installer leaves, and any files left in the redirected temporary folder.
 */
#include "outside/configwindow/ActualizacionWeb.h"

#include "outside/config/FicheroIni.h"
#include "outside/messages/ServicioMensajesGuion.h"

#include "ServidorHttpPrueba.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

using testsupport::readAll;
using testsupport::writeText;

namespace {

// A publisher's key pair of the test's own: the public half as a PEM file, the private half to sign.
class Editor {
public:
    // EVP_PKEY_Q_keygen creates a new Ed25519 key. Its public half is written as PEM into a memory
    // BIO and then copied into the file at clavePublica.
    explicit Editor(const QString& clavePublica) : clave_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free)
    {
        const std::unique_ptr<BIO, decltype(&BIO_free)> salida(BIO_new(BIO_s_mem()), BIO_free);
        EXPECT_EQ(PEM_write_bio_PUBKEY(salida.get(), clave_.get()), 1);
        char* datos = nullptr;
        const long largo = BIO_get_mem_data(salida.get(), &datos);
        writeText(clavePublica, QByteArray(datos, int(largo)));
    }

    // Ed25519 signs the raw bytes in one pass, so no digest is given to EVP_DigestSignInit. The
    // signature is 64 bytes and is returned in base64, the form the version file carries.
    QByteArray firma(const QByteArray& datos) const
    {
        const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> contexto(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        QByteArray firma(64, '\0');
        size_t largo = size_t(firma.size());
        EXPECT_EQ(EVP_DigestSignInit(contexto.get(), nullptr, nullptr, nullptr, clave_.get()), 1);
        EXPECT_EQ(EVP_DigestSign(contexto.get(), reinterpret_cast<unsigned char*>(firma.data()), &largo,
                                 reinterpret_cast<const unsigned char*>(datos.constData()), size_t(datos.size())),
                  1);
        return firma.toBase64();
    }

private:
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> clave_;
};

const QString kRutaVersion = QStringLiteral("/norvel/almacen/version/VersionGS.ini");
const QString kRutaInstalador = QStringLiteral("/norvel/almacen/version/VelmoraSetup.run");

// The update server: it serves the version file and the installer (the stand-in program that
// records its arguments).
class ServidorActualizaciones : public testsupport::ServidorHttpPrueba {
public:
    // The installer served is the bytes of the program at RECORD_ARGS_PROGRAM. The version file
    // starts out empty until a test publishes one.
    ServidorActualizaciones() : instalador_(readAll(RECORD_ARGS_PROGRAM))
    {
        sirve(kRutaInstalador, instalador_);
        publicaTexto({});
    }

    const QByteArray& instalador() const { return instalador_; }
    QByteArray huellaInstalador() const
    {
        // Lowercase hex SHA-256 of the served installer, the form the version file's SHA256 key
        // holds.
        return QCryptographicHash::hash(instalador_, QCryptographicHash::Sha256).toHex();
    }
    void publica(const QByteArray& fecha, const QByteArray& huella, const QByteArray& firma)
    {
        // Fecha is day/month/year and the version is fixed at 2022.03; tests check both in the
        // question shown to the operator.
        publicaTexto("[Velmora]\r\nFecha=" + fecha + "\r\nVersion=2022.03\r\nInstalador=VelmoraSetup.run\r\nSHA256="
                     + huella + "\r\nFirma=" + firma + "\r\n");
    }
    void publicaTexto(const QByteArray& texto) { sirve(kRutaVersion, texto); }

private:
    QByteArray instalador_;
};

class Actualizacion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Downloads go to the temporary folder: this one, to see what is left behind.
        qputenv("TMPDIR", QFile::encodeName(temporal.path()));
        qputenv("RECORD_ARGS_FILE", QFile::encodeName(registro));
        // With RECORD_ARGS_STDIN set, the record also holds what the program got on standard
        // input, after a "<stdin>" marker, as the password test expects.
        qputenv("RECORD_ARGS_STDIN", "1");
        EscribeIni(ini, "ACTUALIZACION", "Servidor", servidor.direccion());
        EscribeIni(ini, "ACTUALIZACION", "PasswordInstalador", "clave de 7");
    }
    void TearDown() override
    {
        // RECORD_ARGS_EXIT is cleared too, because one failure case sets it to make the installer
        // exit with code 3.
        for (const char* variable : {"TMPDIR", "RECORD_ARGS_STDIN", "RECORD_ARGS_EXIT"})
            qunsetenv(variable);
    }

    // The installer as the publisher publishes it.
    void publica(const QByteArray& fecha)
    {
        // Publishes the real hash and a signature made with the key the check is given, so
        // verification succeeds unless a test changes something.
        servidor.publica(fecha, servidor.huellaInstalador(), editor.firma(servidor.instalador()));
    }
    ResultadoActualizacion comprueba(bool silencioso)
    {
        // The record is built from the settings ini, and its public key path is then replaced by
        // the test's PEM in place of the installed one.
        TRegistroAplicacion aplicacion = RegistroAplicacionVelmora(ini);
        aplicacion.sClavePublica = clavePublica;
        return CompruebaActualizacion(nullptr, 3, aplicacion, silencioso);
    }
    // Lists only the files left in the temporary folder. Every test expects it to be empty, so
    // downloads must always be deleted.
    QStringList restos() const { return QDir(temporal.path()).entryList(QDir::Files); }
    QTemporaryDir dir;
    QTemporaryDir temporal;
    QString ini = dir.filePath("Velmora.ini");
    QString registro = dir.filePath("argumentos.txt");
    QString clavePublica = dir.filePath("actualizaciones.pem");
    // Members are built in declaration order, so dir and clavePublica exist before Editor writes
    // the public key into that folder.
    Editor editor{clavePublica};
    ServidorActualizaciones servidor;
    ServicioMensajesGuion mensajes;
};

TEST_F(Actualizacion, TheApplicationRecordCarriesThePasswordOfTheSettings)
{
    const TRegistroAplicacion registro = RegistroAplicacionVelmora(ini);
    EXPECT_EQ(registro.sNombreAplicacion, "Velmora");
    // The application's own date is 19/01/2022, so publishing that date or an earlier one is not
    // an update.
    EXPECT_EQ(registro.dFechaVersionAplicacion, QDate(2022, 1, 19));
    EXPECT_EQ(registro.sFicheroConfiguracion, ini);
    EXPECT_EQ(registro.sPathInternetFichero, "norvel/almacen/version");
    EXPECT_EQ(registro.sFicheroVersionIni, "VersionGS.ini");
    EXPECT_EQ(registro.sParamsFicheroActualiza, QStringList({"/SILENT", "/NOCANCEL"}));
    EXPECT_EQ(registro.sPasswordInstalador, "clave de 7");
    EXPECT_TRUE(registro.sClavePublica.endsWith("/share/velmora/actualizaciones.pem"))
        << registro.sClavePublica.toStdString();
}

TEST_F(Actualizacion, NoNewerVersionDoesNothing)
{
    for (const QByteArray fecha : {"19/01/2022", "02/02/2021"}) {
        publica(fecha);
        // Clearing the last check date lets the quiet check run on each round.
        EscribeIni(ini, "ACTUALIZACION", "UltimaComprobacion", ""); // as on a first start
        EXPECT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    }
    EXPECT_TRUE(mensajes.mensajes().isEmpty());
    // Only the version file is requested, twice, and the installer is never downloaded.
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaVersion}));
    EXPECT_TRUE(restos().isEmpty());
}

// The password reaches the installer whole on its standard input, never on its command line, however
// it is written; the installer is deleted once it has run.
TEST_F(Actualizacion, AVerifiedInstallerRunsUnattendedWithThePasswordOnItsInput)
{
    publica("01/03/2022");
    // The second password holds a quote, a backslash and a /DIR= switch. The record must still
    // show only the two fixed arguments, with the password whole on the input.
    for (const QString password : {"clave de 7", "x\\\" /DIR=/tmp/evil"}) {
        EscribeIni(ini, "ACTUALIZACION", "PasswordInstalador", password);
        QFile::remove(registro);
        mensajes.olvidaMensajes();
        mensajes.responde(true);

        ASSERT_EQ(comprueba(false), ResultadoActualizacion::Instalada);

        EXPECT_EQ(readAll(registro), "/SILENT\n/NOCANCEL\n<stdin>" + password.toUtf8() + "\n\n");
        ASSERT_EQ(mensajes.mensajes().size(), 1);
        EXPECT_EQ(mensajes.mensajes()[0].tipo, TipoMensaje::SiNo);
        EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("2022.03, del 01/03/2022"));
        // The question gives the version and date but never the password.
        EXPECT_FALSE(mensajes.mensajes()[0].texto.contains(password)) << "the password is never shown";
        EXPECT_TRUE(restos().isEmpty());
    }
    // Each round downloads the version file and then the installer.
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaInstalador, kRutaVersion, kRutaInstalador}));
}

// Whole but not signed by the publisher, or unverifiable: deleted and never run. Run and failed:
// told, and deleted as well.
TEST_F(Actualizacion, AnInstallerIsRunOnlyWithThePublishersSignatureAndDeletedInEveryCase)
{
    // The second key writes its PEM to otra.pem, so the check never receives it, and its signature
    // cannot match.
    const Editor otro{dir.filePath("otra.pem")};
    // The installed key is saved here because cases delete or overwrite it, and it is restored at
    // the start of each round.
    const QByteArray clave = readAll(clavePublica);
    const struct {
        const char* caso;
        std::function<void()> prepara;
        const char* queDice;
        bool ejecutado;
    } casos[] = {
        {"firmado por otro",
         [&] { servidor.publica("01/03/2022", servidor.huellaInstalador(), otro.firma(servidor.instalador())); },
         "la firma no corresponde", false},
        {"sin la clave instalada", [&] { QFile::remove(clavePublica); }, "actualizaciones.pem", false},
        {"la clave no es Ed25519",
         [&] { writeText(clavePublica, "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n"); },
         "no es una clave pública Ed25519", false},
        {"el instalador falla", [&] { qputenv("RECORD_ARGS_EXIT", "3"); }, "código 3", true},
    };
    for (const auto& caso : casos) {
        QFile::remove(registro);
        writeText(clavePublica, clave);
        publica("01/03/2022");
        mensajes.olvidaMensajes();
        mensajes.responde(true);
        caso.prepara();

        EXPECT_EQ(comprueba(false), ResultadoActualizacion::Fallida) << caso.caso;

        // Two messages: the yes/no question, then the failure, whose reason may be in texto or
        // segundoTexto.
        ASSERT_EQ(mensajes.mensajes().size(), 2) << caso.caso;
        const Mensaje& mensaje = mensajes.mensajes()[1];
        EXPECT_TRUE((mensaje.texto + mensaje.segundoTexto).contains(caso.queDice))
            << caso.caso << ": " << mensaje.segundoTexto.toStdString();
        // The record exists only when the installer actually ran, which happens only in the case
        // where it exits with code 3.
        EXPECT_EQ(QFile::exists(registro), caso.ejecutado) << caso.caso;
        EXPECT_TRUE(restos().isEmpty()) << caso.caso;
    }
}

TEST_F(Actualizacion, DecliningDownloadsNothing)
{
    publica("01/03/2022");
    mensajes.responde(false);

    // Answering no gives Rechazada after only the version file is requested, so nothing is
    // downloaded.
    EXPECT_EQ(comprueba(true), ResultadoActualizacion::Rechazada);
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion}));
    EXPECT_TRUE(restos().isEmpty());
}

TEST_F(Actualizacion, AnInstallerThatDoesNotMatchItsHashIsDeletedAndNeverRun)
{
    // The hash is 64 'a' characters while the signature is valid, so only the hash check can
    // reject the installer.
    servidor.publica("01/03/2022", QByteArray(64, 'a'), editor.firma(servidor.instalador()));
    mensajes.responde(true);

    EXPECT_EQ(comprueba(true), ResultadoActualizacion::Fallida);

    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaInstalador}));
    EXPECT_TRUE(restos().isEmpty());
    ASSERT_EQ(mensajes.mensajes().size(), 2);
    EXPECT_TRUE(mensajes.mensajes()[1].texto.contains("no coincide con el publicado"));
    EXPECT_EQ(mensajes.mensajes()[1].icono, IconoError);
    // Waiting 300 ms before checking for the record means even a delayed start of the installer
    // would be caught.
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(registro));
}

TEST_F(Actualizacion, FailuresBeforeTheQuestionAreToldOnlyWhenTheOperatorAsked)
{
    // Listening and then closing yields a local port that nothing is listening on, to simulate a
    // server that is down.
    QTcpServer cerrado;
    cerrado.listen(QHostAddress::LocalHost);
    const QString caido = QStringLiteral("http://127.0.0.1:%1").arg(cerrado.serverPort());
    cerrado.close();

    const struct {
        QString servidor;
        QByteArray version;
        const char* queDice;
    } casos[] = {
        {caido, {}, "No se ha podido comprobar"},
        {"http://actualizaciones.example", {}, "no es válida"}, // plain http elsewhere than 127.0.0.1
        {"", {}, "No hay ningún servidor"},
        {servidor.direccion(), "[Otra]\nFecha=01/03/2022\n", "no tiene la sección [Velmora]"},
        {servidor.direccion(), "[Velmora]\nFecha=ayer\n", "no es una fecha"},
        {servidor.direccion(), "[Velmora]\nFecha=01/03/2022\nInstalador=../../bin/sh\nSHA256=" + QByteArray(64, 'a'),
         "nombre del instalador"},
        {servidor.direccion(), "[Velmora]\nFecha=01/03/2022\nInstalador=Setup.run\n", "huella SHA256"},
        {servidor.direccion(),
         "[Velmora]\nFecha=01/03/2022\nInstalador=Setup.run\nSHA256=" + QByteArray(64, 'a') + "\nFirma=AAAA\n",
         "firma del instalador"},
    };
    for (const auto& caso : casos) {
        EscribeIni(ini, "ACTUALIZACION", "Servidor", caso.servidor);
        servidor.publicaTexto(caso.version);
        mensajes.olvidaMensajes();

        // Each quiet check in the loop must return Fallida and not NoComprobada, so a failed check
        // does not start the three-day wait, and it shows nothing.
        EXPECT_EQ(comprueba(true), ResultadoActualizacion::Fallida) << caso.queDice;
        EXPECT_TRUE(mensajes.mensajes().isEmpty()) << caso.queDice;

        // Asked for by the operator, the same failure shows exactly one message containing the
        // case's reason.
        EXPECT_EQ(comprueba(false), ResultadoActualizacion::Fallida) << caso.queDice;
        ASSERT_EQ(mensajes.mensajes().size(), 1) << caso.queDice;
        const Mensaje& mensaje = mensajes.mensajes()[0];
        EXPECT_TRUE((mensaje.texto + mensaje.segundoTexto).contains(QString::fromUtf8(caso.queDice)))
            << caso.queDice << ": " << mensaje.texto.toStdString() << " / " << mensaje.segundoTexto.toStdString();
    }
    // The installer name with ".." is never requested from the server.
    EXPECT_FALSE(servidor.pedidos().contains(QStringLiteral("/bin/sh")));
    EXPECT_TRUE(restos().isEmpty());
}

TEST_F(Actualizacion, AQuietCheckRunsOnlyOnceInThreeDays)
{
    publica("19/01/2022");
    ASSERT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    // After a successful quiet check, another quiet check right away is skipped.
    EXPECT_EQ(comprueba(true), ResultadoActualizacion::NoComprobada);

    // Asked for by the operator, it runs anyway and says the program is up to date.
    EXPECT_EQ(comprueba(false), ResultadoActualizacion::AlDia);
    ASSERT_EQ(mensajes.mensajes().size(), 1);
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("al día"));

    // Backdating the last check by exactly three days lets a quiet check run again.
    EscribeIni(ini, "ACTUALIZACION", "UltimaComprobacion", QDate::currentDate().addDays(-3).toString(Qt::ISODate));
    EXPECT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    // Three requests: the first quiet check, the operator's check and the last quiet check. The
    // skipped check requested nothing.
    EXPECT_EQ(servidor.pedidos().size(), 3);
}

} // namespace
