/*
 * Tests TClaseConfEscaner over an ini file in a temporary folder, with XDG_DATA_HOME redirected so
 * that default folders fall under that folder's "datos/Velmora". The tests check the defaults of a
 * new install without writing the file and the settings table's types and unique keys. Values are
 * read from the file on every call, so another instance's writes show at once. The tests also
 * cover the file path taken from VELMORA_CONFIG, alias resolution and the scope in which a
 * configuration is the current one. Remote folders chosen by profile and role, and the dated Zovar
 * folder, complete the set.
 */
#include "outside/config/ConfiguracionActual.h"

#include "outside/config/ConfNorvel.h"
#include "outside/config/FicheroIni.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using testsupport::writeText;

namespace {

class ConfEscanerTest : public ::testing::Test {
protected:
    // Every default folder is built from XDG_DATA_HOME, so pointing it into the test's folder
    // keeps the checks off the real user data. TearDown puts back the old value.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        antiguoDatos_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir_.filePath("datos")));
    }
    void TearDown() override { qputenv("XDG_DATA_HOME", antiguoDatos_); }

    QString ini() const { return dir_.filePath("Velmora.ini"); }
    QString datos(const QString& relativo) const { return dir_.filePath("datos/Velmora/" + relativo); }

    QTemporaryDir dir_;
    QByteArray antiguoDatos_;
};

TEST_F(ConfEscanerTest, UnaInstalacionNuevaFuncionaConLosValoresPorDefecto)
{
    TClaseConfEscaner conf(ini());
    EXPECT_EQ(conf.GetPerfil(), NumeroPerfil::DNINuevo);
    EXPECT_EQ(conf.GetTwainResolucion(), 300);
    EXPECT_EQ(conf.GetMargenDNISuperior(), 10);
    EXPECT_EQ(conf.GetIndiceImpresora(), -1);
    // Each device and remote-connection flag starts off.
    for (bool dispositivo : {conf.GetTwain(), conf.GetICARBox(), conf.GetFI6130(), conf.GetI940(), conf.GetP208(),
                             conf.GetScanSnap(), conf.GetConexionRemotaServidor(), conf.GetConexionRemotaCliente()})
        EXPECT_FALSE(dispositivo);
    EXPECT_EQ(conf.GetPathImagenes(), datos("Imagenes"));
    EXPECT_EQ(conf.GetCarpetaDocumentosUnidosNorvel(), datos("WordQRV/DU"));
    EXPECT_EQ(conf.GetFicheroPasarelaZovar(), datos("PasarelaWeb.ini"));
    EXPECT_EQ(conf.GetPasswordInstalador(), "4719qzk");
    EXPECT_EQ(conf.GetConexionRemotaOrigenDNIServidor(), "");
    ASSERT_NE(conf.ConfNorvel(), nullptr);
    // The suite alias defaults to a demo folder under the data folder, and RutaDelAlias resolves
    // the scanner alias to the same place.
    EXPECT_EQ(conf.ConfNorvel()->RutaAliasNorvel(), datos("demo/norvel"));
    EXPECT_EQ(conf.RutaDelAlias(conf.GetAliasEscaner()), datos("demo/norvel"));
    EXPECT_FALSE(QFile::exists(ini())) << "reading must not create the settings file";
}

TEST_F(ConfEscanerTest, CadaValorPorDefectoEsDeSuTipoYLaTablaNoRepiteClaves)
{
    QSet<QString> claves;
    for (const DefinicionAjuste& d : TablaAjustes()) {
        const QString porDefecto = QString::fromUtf8(d.porDefecto);
        // Logical defaults must be exactly "0" or "1", and integer defaults must parse.
        if (d.tipo == TipoAjuste::Logico) {
            EXPECT_TRUE(porDefecto == "0" || porDefecto == "1") << d.clave;
        }
        if (d.tipo == TipoAjuste::Entero) {
            bool ok = false;
            porDefecto.toInt(&ok);
            EXPECT_TRUE(ok) << d.clave;
        }
        // Keys are compared lower-cased as section/key, so two entries that differ only in case
        // count as duplicates.
        const QString clave = QString("%1/%2").arg(d.seccion, d.clave).toLower();
        EXPECT_FALSE(claves.contains(clave)) << d.clave;
        claves.insert(clave);
        EXPECT_FALSE(QString::fromUtf8(d.etiqueta).isEmpty()) << d.clave;
    }
}

TEST_F(ConfEscanerTest, LeeElFicheroEnCadaUso)
{
    // The file uses a lower-case section, spaces around "=", "si" for true, a trailing slash, a
    // relative folder and a blank one. These check case-insensitive lookup, slash trimming,
    // relative folders resolved under the data folder and blanks falling back to the default.
    writeText(ini(),
              "[escaneres]\ntwain = si\nTwainResolucion=mucha\n"
              "[Carpetas]\nImagenes=/srv/escaner/img/\nZovar=otra/zovar\nImagenesXML=\n");
    TClaseConfEscaner conf(ini());
    TClaseConfEscaner otroProceso(ini());
    EXPECT_TRUE(conf.GetTwain());
    EXPECT_EQ(conf.GetTwainResolucion(), 300) << "a value that is not a number falls back to the default";
    EXPECT_EQ(conf.GetPathImagenes(), "/srv/escaner/img");
    EXPECT_EQ(conf.GetCarpetaZovar(), datos("otra/zovar"));
    EXPECT_EQ(conf.GetPathImagenesXML(), datos("ImagenesXML")) << "a blank folder is the default one";

    // The settings written through the second instance are read through the first, which shows
    // that getters read the file each time and that no value is cached.
    otroProceso.SetPerfil(NumeroPerfil::Fincas);
    otroProceso.SetIndiceImpresora(2);
    otroProceso.SetAvisionUltimaCarpetaEscaneada("/media/lote 1/");
    otroProceso.SetConexionRemotaServidorPerfil(1);
    EXPECT_EQ(conf.GetPerfil(), NumeroPerfil::Fincas);
    EXPECT_EQ(conf.GetIndiceImpresora(), 2);
    EXPECT_EQ(conf.GetAvisionUltimaCarpetaEscaneada(), "/media/lote 1/");
    EXPECT_EQ(conf.GetConexionRemotaServidorPerfil(), 1);
    EXPECT_TRUE(conf.GetTwain()) << "writing other keys keeps the rest";
}

TEST_F(ConfEscanerTest, ElFicheroDeAjustesPuedeVenirDelEntorno)
{
    const QByteArray antes = qgetenv("VELMORA_CONFIG");
    qputenv("VELMORA_CONFIG", QFile::encodeName(ini()));
    // The default constructor takes its file from VELMORA_CONFIG. Without it, the path falls back
    // to "Velmora/Velmora.ini" under the data folder.
    EXPECT_EQ(VAR_ESCANER_CONFIG_INI(), ini());
    EXPECT_EQ(TClaseConfEscaner().FicheroIni(), ini());
    qunsetenv("VELMORA_CONFIG");
    EXPECT_TRUE(VAR_ESCANER_CONFIG_INI().endsWith("/Velmora/Velmora.ini"));
    qputenv("VELMORA_CONFIG", antes);
}

TEST_F(ConfEscanerTest, ResuelveLosAlias)
{
    const QString clientes = dir_.filePath("tablas/clientes");
    QDir().mkpath(clientes);
    writeText(ini(), ("[ALIAS]\nCLIENTES=" + clientes + "\nnorvel=/mnt/norvel\n").toUtf8());
    TClaseConfEscaner conf(ini());
    const struct {
        QString alias;
        QString carpeta;
    } casos[] = {
        {"clientes", clientes}, {"NORVEL", "/mnt/norvel"},        {clientes + "/", clientes},
        {"DESCONOCIDO", ""},    {dir_.filePath("no/existe"), ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(conf.RutaDelAlias(c.alias), c.carpeta) << c.alias.toStdString();

    {
        // ConfiguracionActual returns the configuration only while a ConfiguracionEnUso for it is
        // alive. After the scope ends, the call throws logic_error.
        const ConfiguracionEnUso enUso(conf);
        EXPECT_EQ(&ConfiguracionActual(), &conf);
    }
    EXPECT_THROW(ConfiguracionActual(), std::logic_error);
}

using GetterTexto = QString (TClaseConfEscaner::*)() const;

TEST_F(ConfEscanerTest, CarpetasRemotasPorPerfilYRol)
{
    // Every remote folder setting gets a value equal to its own key, so each getter shows which
    // setting it read.
    TClaseConfEscaner conf(ini());
    for (const DefinicionAjuste& d : TablaAjustes())
        if (QLatin1String(d.seccion) == QLatin1String("CONEXION_REMOTA") && d.tipo == TipoAjuste::Carpeta)
            conf.Escribe(d.id, QString("/r/") + d.clave);
    const struct {
        GetterTexto getter;
        const char* carpeta;
    } casos[] = {
        {&TClaseConfEscaner::GetConexionRemotaOrigenPasaportesServidor, "/r/OrigenPasaportesServidor"},
        {&TClaseConfEscaner::GetConexionRemotaOrigenDNI_NuevosServidor, "/r/OrigenDNI_NuevosServidor"},
        {&TClaseConfEscaner::GetConexionRemotaOrigenJPGServidor, "/r/OrigenJPGServidor"},
        {&TClaseConfEscaner::GetConexionRemotaOrigenFincasCliente, "/r/OrigenFincasCliente"},
        {&TClaseConfEscaner::GetConexionRemotaOrigenDNI_NuevosCliente, "/r/OrigenDNI_NuevosCliente"},
        {&TClaseConfEscaner::GetConexionRemotaDestinoPDFCliente, "/r/DestinoPDFCliente"},
        {&TClaseConfEscaner::GetConexionRemotaDestinoDocumentosUnidosCliente, "/r/DestinoDocumentosUnidosCliente"},
    };
    for (const auto& c : casos)
        EXPECT_EQ((conf.*c.getter)(), c.carpeta);
    // DNINuevo's client destination reads the DestinoPasaportesCliente setting, so the two
    // profiles share that folder.
    EXPECT_EQ(conf.CarpetaRemota(NumeroPerfil::DNINuevo, RolRemoto::DestinoCliente), "/r/DestinoPasaportesCliente");
    EXPECT_EQ(conf.CarpetaRemota(NumeroPerfil::Ninguno, RolRemoto::Servidor), "/r/OrigenDNIServidor");
    // A profile number past NUMERO_PERFILES falls back to the DNI server origin, but for the
    // client origin role it gives an empty string.
    EXPECT_EQ(conf.CarpetaRemota(PerfilDeNumero(NUMERO_PERFILES + 1), RolRemoto::Servidor), "/r/OrigenDNIServidor");
    EXPECT_EQ(conf.CarpetaRemota(PerfilDeNumero(NUMERO_PERFILES + 1), RolRemoto::OrigenCliente), "");

    // A selected remote profile decides where the server shares; the client folders stay.
    writeText(ini(),
              QByteArray(testsupport::readAll(ini()))
                  + "[PERFILES]\nNUMERO=2\nPERFIL_1_NOMBRE=Sala\nPERFIL_2_NOMBRE=Despacho\n"
                    "PERFIL_2_ARCHIVOS=/compartida/despacho\nPERFIL_2_DU=/compartida/du\n");
    // Profile 2 supplies ARCHIVOS and DU, which replace the server's DNI and joined-documents
    // origins.
    conf.SetConexionRemotaServidorPerfil(2);
    EXPECT_EQ(conf.NumeroPerfilesRemotos(), 2);
    EXPECT_EQ(conf.PerfilRemoto(2).sNombre, "Despacho");
    EXPECT_EQ(conf.GetConexionRemotaOrigenDNIServidor(), "/compartida/despacho");
    EXPECT_EQ(conf.GetConexionRemotaOrigenDocumentosUnidosServidor(), "/compartida/du");
    EXPECT_EQ(conf.GetConexionRemotaOrigenDNICliente(), "/r/OrigenDNICliente");
    conf.SetConexionRemotaServidorPerfil(1); // a profile without folders
    EXPECT_EQ(conf.GetConexionRemotaOrigenDNIServidor(), "/r/OrigenDNIServidor");
    conf.SetConexionRemotaServidorPerfil(3); // beyond NUMERO
    EXPECT_EQ(conf.GetConexionRemotaOrigenDNIServidor(), "/r/OrigenDNIServidor");
}

TEST_F(ConfEscanerTest, CarpetaZovarDelDia)
{
    TClaseConfEscaner conf(ini());
    // The day's folder appends the date as yymmdd: 2021-12-31 gives "211231". The trailing slash
    // of "/zovar/" is dropped before appending, which gives "/zovar/220105".
    EXPECT_EQ(conf.GetCarpetaZovarDia(QDate(2021, 12, 31)), datos("Zovar/211231"));
    conf.Escribe(Ajuste::CarpetaZovar, "/zovar/");
    EXPECT_EQ(conf.GetCarpetaZovarDia(QDate(2022, 1, 5)), "/zovar/220105");
}

} // namespace
