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

using testsupport::readAll;
using testsupport::writeText;

namespace {

const QString kRutaVersion = QStringLiteral("/norvel/almacen/version/VersionGS.ini");
const QString kRutaInstalador = QStringLiteral("/norvel/almacen/version/VelmoraSetup.run");

// The update server: it serves the version file and the installer (the stand-in program that
// records its arguments).
class ServidorActualizaciones : public testsupport::ServidorHttpPrueba {
public:
    ServidorActualizaciones() : instalador_(readAll(RECORD_ARGS_PROGRAM))
    {
        sirve(kRutaInstalador, instalador_);
        publicaTexto({});
    }

    QByteArray huellaInstalador() const
    {
        return QCryptographicHash::hash(instalador_, QCryptographicHash::Sha256).toHex();
    }
    void publica(const QByteArray& fecha, const QByteArray& huella)
    {
        publicaTexto("[Velmora]\r\nFecha=" + fecha
                     + "\r\nVersion=2022.03\r\nInstalador=VelmoraSetup.run\r\nSHA256=" + huella + "\r\n");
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
        EscribeIni(ini, "ACTUALIZACION", "Servidor", servidor.direccion());
        EscribeIni(ini, "ACTUALIZACION", "PasswordInstalador", "clave de 7");
    }
    void TearDown() override { qunsetenv("TMPDIR"); }

    ResultadoActualizacion comprueba(bool silencioso)
    {
        return CompruebaActualizacion(nullptr, 3, RegistroAplicacionVelmora(ini), silencioso);
    }
    QStringList restos() const { return QDir(temporal.path()).entryList(QDir::Files); }
    // What the installer was started with, once it has written it.
    QByteArray argumentosInstalador() const
    {
        for (int espera = 0; espera < 100 && !readAll(registro).endsWith("\n\n"); ++espera)
            QTest::qWait(100);
        return readAll(registro);
    }

    QTemporaryDir dir;
    QTemporaryDir temporal;
    QString ini = dir.filePath("Velmora.ini");
    QString registro = dir.filePath("argumentos.txt");
    ServidorActualizaciones servidor;
    ServicioMensajesGuion mensajes;
};

TEST_F(Actualizacion, TheApplicationRecordCarriesThePasswordOfTheSettings)
{
    const TRegistroAplicacion registro = RegistroAplicacionVelmora(ini);
    EXPECT_EQ(registro.sNombreAplicacion, "Velmora");
    EXPECT_EQ(registro.dFechaVersionAplicacion, QDate(2022, 1, 19));
    EXPECT_EQ(registro.sFicheroConfiguracion, ini);
    EXPECT_EQ(registro.sPathInternetFichero, "norvel/almacen/version");
    EXPECT_EQ(registro.sFicheroVersionIni, "VersionGS.ini");
    EXPECT_EQ(registro.sParamsFicheroActualiza, "/PASSWORD=\"clave de 7\" /SILENT /NOCANCEL");
}

TEST_F(Actualizacion, NoNewerVersionDoesNothing)
{
    for (const QByteArray fecha : {"19/01/2022", "02/02/2021"}) {
        servidor.publica(fecha, servidor.huellaInstalador());
        EscribeIni(ini, "ACTUALIZACION", "UltimaComprobacion", ""); // as on a first start
        EXPECT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    }
    EXPECT_TRUE(mensajes.mensajes().isEmpty());
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaVersion}));
    EXPECT_TRUE(restos().isEmpty());
}

TEST_F(Actualizacion, AVerifiedInstallerIsStartedWithThePasswordAndTheUnattendedSwitches)
{
    servidor.publica("01/03/2022", servidor.huellaInstalador());
    mensajes.responde(true);

    ASSERT_EQ(comprueba(true), ResultadoActualizacion::Instalando);

    EXPECT_EQ(argumentosInstalador(), "/PASSWORD=clave de 7\n/SILENT\n/NOCANCEL\n\n");
    ASSERT_EQ(mensajes.mensajes().size(), 1);
    EXPECT_EQ(mensajes.mensajes()[0].tipo, TipoMensaje::SiNo);
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("2022.03, del 01/03/2022"));
    // The password is never shown.
    EXPECT_FALSE(mensajes.mensajes()[0].texto.contains("clave"));
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaInstalador}));
}

TEST_F(Actualizacion, DecliningDownloadsNothing)
{
    servidor.publica("01/03/2022", servidor.huellaInstalador());
    mensajes.responde(false);

    EXPECT_EQ(comprueba(true), ResultadoActualizacion::Rechazada);
    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion}));
    EXPECT_TRUE(restos().isEmpty());
}

TEST_F(Actualizacion, AnInstallerThatDoesNotMatchItsHashIsDeletedAndNeverRun)
{
    servidor.publica("01/03/2022", QByteArray(64, 'a'));
    mensajes.responde(true);

    EXPECT_EQ(comprueba(true), ResultadoActualizacion::Fallida);

    EXPECT_EQ(servidor.pedidos(), QStringList({kRutaVersion, kRutaInstalador}));
    EXPECT_TRUE(restos().isEmpty());
    ASSERT_EQ(mensajes.mensajes().size(), 2);
    EXPECT_TRUE(mensajes.mensajes()[1].texto.contains("no coincide con el publicado"));
    EXPECT_EQ(mensajes.mensajes()[1].icono, IconoError);
    QTest::qWait(300);
    EXPECT_FALSE(QFile::exists(registro));
}

TEST_F(Actualizacion, FailuresBeforeTheQuestionAreToldOnlyWhenTheOperatorAsked)
{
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
    };
    for (const auto& caso : casos) {
        EscribeIni(ini, "ACTUALIZACION", "Servidor", caso.servidor);
        servidor.publicaTexto(caso.version);
        mensajes.olvidaMensajes();

        EXPECT_EQ(comprueba(true), ResultadoActualizacion::Fallida) << caso.queDice;
        EXPECT_TRUE(mensajes.mensajes().isEmpty()) << caso.queDice;

        EXPECT_EQ(comprueba(false), ResultadoActualizacion::Fallida) << caso.queDice;
        ASSERT_EQ(mensajes.mensajes().size(), 1) << caso.queDice;
        const Mensaje& mensaje = mensajes.mensajes()[0];
        EXPECT_TRUE((mensaje.texto + mensaje.segundoTexto).contains(QString::fromUtf8(caso.queDice)))
            << caso.queDice << ": " << mensaje.texto.toStdString() << " / " << mensaje.segundoTexto.toStdString();
    }
    EXPECT_FALSE(servidor.pedidos().contains(QStringLiteral("/bin/sh")));
    EXPECT_TRUE(restos().isEmpty());
}

TEST_F(Actualizacion, AQuietCheckRunsOnlyOnceInThreeDays)
{
    servidor.publica("19/01/2022", servidor.huellaInstalador());
    ASSERT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    EXPECT_EQ(comprueba(true), ResultadoActualizacion::NoComprobada);

    // Asked for by the operator, it runs anyway and says the program is up to date.
    EXPECT_EQ(comprueba(false), ResultadoActualizacion::AlDia);
    ASSERT_EQ(mensajes.mensajes().size(), 1);
    EXPECT_TRUE(mensajes.mensajes()[0].texto.contains("al día"));

    EscribeIni(ini, "ACTUALIZACION", "UltimaComprobacion", QDate::currentDate().addDays(-3).toString(Qt::ISODate));
    EXPECT_EQ(comprueba(true), ResultadoActualizacion::AlDia);
    EXPECT_EQ(servidor.pedidos().size(), 3);
}

} // namespace
