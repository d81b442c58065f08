// Queries through both gateways against stand-ins on this machine: the gateway program of tools/
// and a real HTTPS server on 127.0.0.1 that asks for the station's certificate.
#include "identity/zovar/ConsultaZovar.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kRespuesta =
    QStringLiteral("<dig:CONSULTA_PERSONA_RESPONSE xmlns:dig=\"urn:zovar\"><dig:RESULTADO><dig:CODIGO_RETORNO>OK"
                   "</dig:CODIGO_RETORNO></dig:RESULTADO><dig:PERSONA><dig:NOMBRE>LUCÍA</dig:NOMBRE></dig:PERSONA>"
                   "</dig:CONSULTA_PERSONA_RESPONSE>");

// A query's outcome: whether one was made, and its answer.
struct Resultado {
    // Holds the return value of ConsultaPersonasDigitalizacion; when it is false no signal is
    // awaited and respuesta stays empty.
    bool preguntada = false;
    // The first argument of the single respondida emission, or empty when the signal never
    // arrived.
    QString respuesta;
};

class ConsultaZovarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every later step writes into the temporary folder, so a folder that could not be made
        // stops the test here.
        ASSERT_TRUE(carpeta_.isValid());
        // One notary with code 2801 and issuer E9: the program test expects them as --notario and
        // --emisor, and the HTTPS test expects the code inside CUV.
        EscribeIni(ini_, QStringLiteral("NOTARIOS"), QStringLiteral("NUMERO"), QStringLiteral("1"));
        EscribeIni(ini_, QStringLiteral("NOTARIOS"), QStringLiteral("NOTARIO_1_CODIGO"), QStringLiteral("2801"));
        EscribeIni(ini_, QStringLiteral("NOTARIOS"), QStringLiteral("NOTARIO_1_EMISOR"), QStringLiteral("E9"));
        // The stalling cases ('lento', Callado) depend on this limit running out well before the
        // 60-second wait in consulta.
        ajusta(Ajuste::TiempoMaximoZovar, QStringLiteral("1"));
    }

    // Writes through the same TClaseConfEscaner that consulta passes to each new TConsultaZovar,
    // so the change applies to the next query.
    void ajusta(Ajuste ajuste, const QString& valor) { configuracion_.Escribe(ajuste, valor); }
    QString ruta(const QString& nombre) const { return carpeta_.filePath(nombre); }

    // An empty respuesta means either that nothing was asked or that the signal carried empty
    // text; preguntada tells the two apart.
    Resultado consulta(const QString& numero)
    {
        TConsultaZovar consulta(configuracion_);
        QSignalSpy respondida(&consulta, &TConsultaZovar::respondida);
        Resultado resultado;
        resultado.preguntada = consulta.ConsultaPersonasDigitalizacion(numero);
        EXPECT_TRUE(respondida.isEmpty()); // never from inside the call
        if (resultado.preguntada) {
            // QSignalSpy::wait runs the event loop, which the query needs in order to finish,
            // until the signal arrives or 60 seconds pass.
            EXPECT_TRUE(respondida.wait(60'000));
            EXPECT_EQ(respondida.size(), 1);
            if (!respondida.isEmpty())
                resultado.respuesta = respondida.first().first().toString();
        }
        return resultado;
    }

    QTemporaryDir carpeta_;
    // Members initialise in declaration order: this path needs carpeta_, and configuracion_ below
    // needs this path.
    const QString ini_ = ruta(QStringLiteral("Velmora.ini"));
    TClaseConfEscaner configuracion_{ini_};
};

// ---- The gateway program ---------------------------------------------------------------------------

class ConsultaProgramaZovar : public ConsultaZovarTest {
protected:
    void SetUp() override
    {
        ConsultaZovarTest::SetUp();
        ajusta(Ajuste::PasarelaZovar, testsupport::builtProgram(QStringLiteral("pasarela-zovar-prueba")));
        QFile respuesta(ruta(QStringLiteral("respuesta.xml")));
        ASSERT_TRUE(respuesta.open(QIODevice::WriteOnly) && respuesta.write(kRespuesta.toUtf8()) > 0);
        qputenv("ZOVAR_PRUEBA_RESPUESTA", QFile::encodeName(respuesta.fileName()));
        qputenv("ZOVAR_PRUEBA_COPIA", QFile::encodeName(copia()));
    }
    void TearDown() override
    {
        // The variables are cleared so they cannot reach later tests; only the failure test sets
        // ZOVAR_PRUEBA_MODO.
        qunsetenv("ZOVAR_PRUEBA_MODO");
        qunsetenv("ZOVAR_PRUEBA_COPIA");
        qunsetenv("ZOVAR_PRUEBA_RESPUESTA");
    }
    QString copia() const { return ruta(QStringLiteral("copia.txt")); }
};

TEST_F(ConsultaProgramaZovar, TheProgramGetsAPrivateRequestFileThatIsRemovedAfterwards)
{
    const Resultado resultado = consulta(QStringLiteral("12345678Z"));
    EXPECT_TRUE(resultado.preguntada);
    EXPECT_EQ(resultado.respuesta, kRespuesta);
    // The copy's first line holds the arguments joined by '|': eight fixed ones followed by the
    // path of the request file.
    const QList<QByteArray> lineas = testsupport::readAll(copia()).split('\n');
    ASSERT_GE(lineas.size(), 3);
    const QStringList argumentos = QString::fromUtf8(lineas[0]).split(u'|');
    ASSERT_EQ(argumentos.size(), 9);
    EXPECT_EQ(argumentos.mid(0, 8),
              (QStringList{"--ajustes", configuracion_.GetFicheroPasarelaZovar(), "--notario", "2801", "--emisor", "E9",
                           "--servicio", "CONSULTAPERSONAS-DIGITALIZACIONDNI"}));
    EXPECT_TRUE(argumentos[8].endsWith(QLatin1String(".xml")));
    EXPECT_EQ(lineas[1], "600");
    // The lines after the second one contain the request body, so the number must have reached the
    // XML.
    EXPECT_TRUE(lineas.join('\n').contains("<NUMERO_DOCUMENTO_IDENTIFICACION>12345678Z<"));
    // This runs after the answer arrived, so by then the request file must have been deleted.
    EXPECT_FALSE(QFile::exists(argumentos[8]));
}

TEST_F(ConsultaProgramaZovar, FailuresGiveAnEmptyAnswerAndRemoveTheRequest)
{
    const struct {
        const char* modo;
        const char* programa; // empty: the stand-in
    } casos[] = {{"falla", ""}, {"lento", ""}, {"", "/nonexistent/pasarela"}};
    for (const auto& caso : casos) {
        qputenv("ZOVAR_PRUEBA_MODO", caso.modo);
        if (*caso.programa)
            ajusta(Ajuste::PasarelaZovar, QString::fromLatin1(caso.programa));
        // The copy is removed first so that any copy found afterwards belongs to this case.
        QFile::remove(copia());
        const Resultado resultado = consulta(QStringLiteral("12345678Z"));
        EXPECT_TRUE(resultado.preguntada) << caso.modo;
        EXPECT_TRUE(resultado.respuesta.isEmpty()) << caso.modo;
        if (QFile::exists(copia())) {
            const QString peticion = QString::fromUtf8(testsupport::readAll(copia()).split('\n')[0]).split(u'|').last();
            EXPECT_FALSE(QFile::exists(peticion)) << caso.modo;
        }
    }
}

TEST_F(ConsultaProgramaZovar, FileNamesAndEmptyNumbersAreNeverSent)
{
    // An empty number and a number shaped like a file name are both refused before any gateway
    // runs, so no copy appears.
    for (const char* numero : {"", "DNI_12345678Z_A"}) {
        EXPECT_FALSE(consulta(QString::fromLatin1(numero)).preguntada) << numero;
        EXPECT_FALSE(QFile::exists(copia())) << numero;
    }
}

// ---- The HTTPS endpoint ----------------------------------------------------------------------------

// Runs openssl with these arguments in `carpeta`; true when it succeeded.
bool openssl(const QString& carpeta, const QStringList& argumentos)
{
    QProcess proceso;
    proceso.setWorkingDirectory(carpeta);
    proceso.start(QStringLiteral("openssl"), argumentos);
    const bool hecho =
        proceso.waitForFinished(60'000) && proceso.exitStatus() == QProcess::NormalExit && proceso.exitCode() == 0;
    if (!hecho)
        ADD_FAILURE() << argumentos.join(u' ').toStdString() << ": " << proceso.readAllStandardError().toStdString();
    return hecho;
}

// An authority, and a server and a client certificate it signed (elliptic-curve keys: quick to make).
bool hazCertificados(const QString& carpeta)
{
    // A new P-256 key for each certificate, written unencrypted (-nodes) so it loads without a
    // passphrase.
    const QStringList clave{"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    QFile extension(carpeta + "/servidor.ext");
    if (!extension.open(QIODevice::WriteOnly) || extension.write("subjectAltName=IP:127.0.0.1\n") < 0)
        return false;
    extension.close();
    bool hecho = openssl(
        carpeta,
        QStringList{"req", "-x509"} + clave
            + QStringList{"-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj", "/CN=Autoridad de prueba"});
    // Each name gets a key and a signing request, then a certificate signed by the authority; &&
    // stops at the first openssl failure.
    for (const char* nombre : {"servidor", "cliente"}) {
        hecho = hecho
            && openssl(carpeta,
                       QStringList{"req"} + clave
                           + QStringList{"-keyout", QString(nombre) + ".key", "-out", QString(nombre) + ".csr", "-subj",
                                         QString("/CN=") + nombre})
            && openssl(carpeta,
                       {"x509", "-req", "-in", QString(nombre) + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                        "-CAcreateserial", "-out", QString(nombre) + ".pem", "-days", "2", "-extfile", "servidor.ext"});
    }
    return hecho;
}

QSslKey leeClave(const QString& fichero)
{
    QFile archivo(fichero);
    // Reads a PEM elliptic-curve key, matching what hazCertificados made; a file that cannot be
    // opened gives a null key.
    return archivo.open(QIODevice::ReadOnly) ? QSslKey(archivo.readAll(), QSsl::Ec) : QSslKey();
}

// An HTTPS server that requires a client certificate from the test authority and answers every
// POST by its mode.
class ServidorHttpsPrueba : public QTcpServer {
public:
    // Responde answers 200 with cuerpo, Error500 answers 500 with cuerpo, and Callado records the
    // request but never replies.
    enum class Modo { Responde, Error500, Callado };

    ServidorHttpsPrueba(const QString& carpeta) : carpeta_(carpeta)
    {
        tls_.setLocalCertificate(QSslCertificate::fromPath(carpeta + "/servidor.pem").value(0));
        tls_.setPrivateKey(leeClave(carpeta + "/servidor.key"));
        tls_.setCaCertificates(QSslCertificate::fromPath(carpeta + "/ca.pem"));
        // The handshake fails unless the client presents a certificate that chains to ca.pem.
        tls_.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // With no port given, the system picks a free one, and direccion reads it back.
        listen(QHostAddress::LocalHost);
    }

    // The path is never checked, because atiende does not parse the request line.
    QString direccion() const { return QStringLiteral("https://127.0.0.1:%1/consulta").arg(serverPort()); }

    Modo modo = Modo::Responde;
    QByteArray cuerpo;
    QByteArray recibido; // the last request body
    QString cliente;     // the common name of the last client certificate

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // The socket is parented to the server so it goes away with it; a socket that disconnects
        // deletes itself.
        auto* conexion = new QSslSocket(this);
        conexion->setSslConfiguration(tls_);
        if (!conexion->setSocketDescriptor(descriptor)) {
            delete conexion;
            return;
        }
        connect(conexion, &QSslSocket::disconnected, conexion, &QObject::deleteLater);
        // Decrypted data can arrive split across several readyRead calls, so atiende buffers it
        // per connection.
        connect(conexion, &QSslSocket::readyRead, this, [this, conexion] { atiende(conexion); });
        conexion->startServerEncryption();
    }

private:
    void atiende(QSslSocket* conexion)
    {
        QByteArray& datos = pendientes_[conexion];
        datos += conexion->readAll();
        // Nothing is handled until the blank line that ends the headers has arrived.
        const qsizetype fin = datos.indexOf("\r\n\r\n");
        if (fin < 0)
            return;
        // The headers are lowercased so that Content-Length matches whatever letter case the
        // client used.
        const QByteArray cabecera = datos.left(fin).toLower();
        const qsizetype longitud = cabecera.indexOf("content-length:");
        // 15 is the length of "content-length:" and the value runs up to the next CR; for example,
        // "content-length: 312\r\n" gives 312, and with no such header the body length is 0.
        const int esperados = longitud < 0 ? 0 : cabecera.mid(longitud + 15).split('\r').first().trimmed().toInt();
        // Counts the bytes after the 4-byte separator and returns until the whole body is
        // buffered.
        if (datos.size() - fin - 4 < esperados)
            return;
        recibido = datos.mid(fin + 4, esperados);
        cliente = conexion->peerCertificate().subjectInfo(QSslCertificate::CommonName).value(0);
        // The connection stays open with no reply, so only the client's time limit can end the
        // query.
        if (modo == Modo::Callado)
            return;
        const QByteArray estado = modo == Modo::Responde ? "200 OK" : "500 Internal Server Error";
        // Connection: close together with disconnectFromHost ends each exchange after one request.
        conexion->write("HTTP/1.1 " + estado + "\r\nContent-Type: application/xml\r\nContent-Length: "
                        + QByteArray::number(cuerpo.size()) + "\r\nConnection: close\r\n\r\n" + cuerpo);
        conexion->disconnectFromHost();
    }

    QString carpeta_;
    // Starts from Qt's default configuration; the constructor adds the certificate, key, authority
    // and peer verification.
    QSslConfiguration tls_ = QSslConfiguration::defaultConfiguration();
    QHash<QSslSocket*, QByteArray> pendientes_;
};

class ConsultaHttpsZovar : public ConsultaZovarTest {
protected:
    void SetUp() override
    {
        ConsultaZovarTest::SetUp();
        ASSERT_TRUE(hazCertificados(carpeta_.path()));
        servidor_ = std::make_unique<ServidorHttpsPrueba>(carpeta_.path());
        ASSERT_TRUE(servidor_->isListening());
        servidor_->cuerpo = kRespuesta.toUtf8();
        // Here PasarelaZovar holds the server's URL instead of a program path.
        ajusta(Ajuste::PasarelaZovar, servidor_->direccion());
        // The client certificate and key presented to the server, plus the authority used to check
        // the server's certificate.
        ajusta(Ajuste::CertificadoZovar, ruta(QStringLiteral("cliente.pem")));
        ajusta(Ajuste::ClaveZovar, ruta(QStringLiteral("cliente.key")));
        ajusta(Ajuste::AutoridadZovar, ruta(QStringLiteral("ca.pem")));
    }

    std::unique_ptr<ServidorHttpsPrueba> servidor_;
};

TEST_F(ConsultaHttpsZovar, PostsTheRequestWithTheOfficesCertificate)
{
    const Resultado resultado = consulta(QStringLiteral("12345678Z"));
    EXPECT_EQ(resultado.respuesta, kRespuesta);
    EXPECT_EQ(servidor_->cliente, QStringLiteral("cliente"));
    // CUV carries the notary code 2801 written in the base SetUp.
    EXPECT_TRUE(servidor_->recibido.contains("<CUV>2801</CUV>")) << servidor_->recibido.toStdString();
    EXPECT_TRUE(servidor_->recibido.contains("<NUMERO_DOCUMENTO_IDENTIFICACION>12345678Z<"));
}

TEST_F(ConsultaHttpsZovar, FailuresGiveAnEmptyAnswer)
{
    // Each case changes one setting for one query and then restores the saved value, so the cases
    // do not affect one another.
    const struct {
        const char* caso;
        ServidorHttpsPrueba::Modo modo;
        Ajuste ajuste;
        QString valor;
    } casos[] = {
        {"error 500", ServidorHttpsPrueba::Modo::Error500, Ajuste::ClaveZovar, ruta(QStringLiteral("cliente.key"))},
        {"slow past the time", ServidorHttpsPrueba::Modo::Callado, Ajuste::ClaveZovar,
         ruta(QStringLiteral("cliente.key"))},
        {"server not trusted", ServidorHttpsPrueba::Modo::Responde, Ajuste::AutoridadZovar, QString()},
        {"no key", ServidorHttpsPrueba::Modo::Responde, Ajuste::ClaveZovar, ruta(QStringLiteral("nonexistent.key"))},
        {"key of another certificate", ServidorHttpsPrueba::Modo::Responde, Ajuste::ClaveZovar,
         ruta(QStringLiteral("servidor.key"))},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        servidor_->modo = caso.modo;
        const QString antes = configuracion_.Valor(caso.ajuste);
        ajusta(caso.ajuste, caso.valor);
        EXPECT_TRUE(consulta(QStringLiteral("12345678Z")).respuesta.isEmpty());
        ajusta(caso.ajuste, antes);
    }
    // Once the listening socket is closed the connection is refused, which is the last failure
    // route.
    servidor_->close(); // down
    EXPECT_TRUE(consulta(QStringLiteral("12345678Z")).respuesta.isEmpty());
}

} // namespace
