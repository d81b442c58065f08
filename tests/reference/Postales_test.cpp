// The postal-code database: the start-up questions, and the update against a real HTTP server on
// 127.0.0.1 serving zip archives: installed sets, backups restored after a failed unpacking,
// archives never left behind, hostile entries never written outside the data folder.
#include "reference/Postales.h"
#include "reference/TablasReferencia.h"

#include "dbase/Table.h"
#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/messages/ServicioMensajesGuion.h"
#include "outside/tables/EstructuraTabla.h"

#include "ServidorHttpPrueba.h"
#include "TestSupport.h"
#include "ZipPrueba.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Folder under the server root where each archive and its .sha256 text are served; pedidosDe
// builds the expected request paths from it.
const QString kRutaAlmacen = QStringLiteral("/norvel/almacen/tablasNorvel/");

// Each test gets a fresh temporary root holding the data folder and the ini file, a local HTTP
// server, and guion_, which records the messages shown and gives the answers set with responde.
class Postales : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegistraTablasReferencia();
        QDir(raiz_.path()).mkpath(QStringLiteral("datos"));
        // The ini must exist before ConfiguracionEnUso is built, which is why enUso_ is an
        // optional filled here and emptied in TearDown.
        configura(servidor_.direccion(QStringLiteral("/")), true, true);
        enUso_.emplace(configuracion_);
    }
    void TearDown() override { enUso_.reset(); }

    void configura(const QString& direccion, bool norvel, bool codigosPostales)
    {
        // Tests call this again mid-test to change the server or the two switches; the booleans
        // are written as 0 or 1 and AliasEscaner always points at the data folder.
        testsupport::writeText(ini_,
                               QStringLiteral("[NORVEL]\nAliasEscaner=%1\nNorvel=%2\nCodigosPostales=%3\n"
                                              "[ACTUALIZACION]\nServidor=%4\n")
                                   .arg(datos())
                                   .arg(int(norvel))
                                   .arg(int(codigosPostales))
                                   .arg(direccion)
                                   .toUtf8());
    }
    // The archive with its SHA-256 published beside it, as sha256sum writes it (or another text).
    void sirve(const QString& nombre, const QByteArray& cuerpo, std::optional<QByteArray> huella = std::nullopt)
    {
        servidor_.sirve(kRutaAlmacen + nombre, cuerpo);
        // toHex gives lowercase hexadecimal, 64 characters for a SHA-256 digest.
        const QByteArray propia = QCryptographicHash::hash(cuerpo, QCryptographicHash::Sha256).toHex();
        // A given huella replaces the whole published text, so a test can publish a wrong hash,
        // free text or an empty body.
        servidor_.sirve(kRutaAlmacen + nombre + ".sha256", huella.value_or(propia + "  " + nombre.toUtf8() + "\n"));
    }
    QString datos() const { return raiz_.filePath(QStringLiteral("datos")); }
    QString enDatos(const QString& fichero) const { return QDir(datos()).filePath(fichero); }
    bool existe(const QString& fichero) const { return QFileInfo::exists(enDatos(fichero)); }

    // A real empty table of that structure, with its index, as the archives carry it.
    std::vector<EntradaZip> tabla(const QString& nombreEnArchivo, const QString& estructura)
    {
        // The table is built under tablas/ in the root, outside the data folder, so making an
        // archive never touches the files the update is checked against.
        const QString ruta = raiz_.filePath(QStringLiteral("tablas/") + nombreEnArchivo);
        QDir().mkpath(QFileInfo(ruta).path());
        // Files left by an earlier call are removed, so every call starts from nothing.
        QFile::remove(ruta);
        QFile::remove(QString(ruta).replace(QStringLiteral(".DBF"), QStringLiteral(".MDX")));
        const EstructuraTabla e = *EstructuraRegistrada(estructura);
        // The table is closed before its bytes and its index's bytes are read back below.
        dbase::Table::create(ruta.toStdString(), e.campos, e.indices).close();
        QString indice = nombreEnArchivo;
        indice.replace(QStringLiteral(".DBF"), QStringLiteral(".MDX"));
        // Two entries: the table and its index, named by swapping .DBF for .MDX, e.g.
        // Postales/POSTAL18.DBF and Postales/POSTAL18.MDX.
        return {{nombreEnArchivo, testsupport::readAll(ruta)},
                {indice, testsupport::readAll(QString(ruta).replace(QStringLiteral(".DBF"), QStringLiteral(".MDX")))}};
    }
    QByteArray zip(const std::vector<EntradaZip>& entradas)
    {
        // Every archive is built in the same trabajo.zip and returned as bytes, so each call
        // overwrites the one before.
        return zipEnMemoria(raiz_.filePath(QStringLiteral("trabajo.zip")), entradas);
    }
    QByteArray archivoPrincipal() { return zip(tabla(kTablaPostal, kTablaPostal)); }
    // The second set sits inside a Postales/ folder in its archive, while the main table sits at
    // the archive root.
    QByteArray archivoPostales() { return zip(tabla(QStringLiteral("Postales/POSTAL18.DBF"), kTablaPostal18)); }

    // Plain text in place of a table: the start-up check only needs the file to be there, and
    // tests read "tabla" back to see a file was left alone.
    void ponPostales() { testsupport::writeText(enDatos(QStringLiteral("Postales/POSTAL18.DBF")), "tabla"); }
    void ponPrincipal()
    {
        testsupport::writeText(enDatos(kTablaPostal), "tabla");
        testsupport::writeText(enDatos(QStringLiteral("POSTAL.MDX")), "indice");
    }

    // Only Emergente messages count, so the question dialogs guion_ also records stay out of the
    // comparisons.
    QStringList avisos() const
    {
        QStringList textos;
        for (const Mensaje& m : guion_.mensajes())
            if (m.tipo == TipoMensaje::Emergente)
                textos.append(m.texto);
        return textos;
    }
    QStringList archivosQueQuedan() const { return QDir(datos()).entryList({QStringLiteral("*.ZIP")}, QDir::Files); }

    // Every archive is asked for after its published hash.
    static QStringList pedidosDe(std::initializer_list<const char*> nombres)
    {
        // For each name the hash path comes first, then the archive: {"A.ZIP"} gives A.ZIP.sha256
        // then A.ZIP under kRutaAlmacen.
        QStringList rutas;
        for (const char* nombre : nombres)
            rutas << kRutaAlmacen + QLatin1String(nombre) + ".sha256" << kRutaAlmacen + QLatin1String(nombre);
        return rutas;
    }

    // Declaration order matters: ini_ is built from raiz_ and configuracion_ from ini_, and
    // members are initialized in this order.
    QTemporaryDir raiz_;
    QString ini_ = raiz_.filePath(QStringLiteral("Velmora.ini"));
    TClaseConfEscaner configuracion_{ini_};
    std::optional<ConfiguracionEnUso> enUso_;
    testsupport::ServidorHttpPrueba servidor_;
    ServicioMensajesGuion guion_;
};

const QString kCorrecto = QStringLiteral("La base de datos de códigos postales se ha actualizado correctamente");
const QString kProblemas = QStringLiteral("Problemas al extraer los datos seleccionados");
const QString kErrorDescarga = QStringLiteral("Se ha producido un error al descargar el fichero");

TEST_F(Postales, UpdateInstallsBothSetsAndLeavesNoArchive)
{
    sirve(QStringLiteral("POSTALES.ZIP"), archivoPrincipal());
    sirve(QStringLiteral("POSTALES2.ZIP"), archivoPostales());
    ActualizaTablaPostales(nullptr);

    // Hash, archive, hash, archive: the main archive is handled completely before the second one
    // is asked for.
    EXPECT_EQ(servidor_.pedidos(), pedidosDe({"POSTALES.ZIP", "POSTALES2.ZIP"}));
    EXPECT_EQ(avisos(), QStringList({kCorrecto, kCorrecto}));
    for (const Mensaje& m : guion_.mensajes()) {
        if (m.tipo != TipoMensaje::Emergente)
            continue;
        EXPECT_EQ(std::tuple(m.titulo, m.segundoTexto, m.estilo),
                  std::tuple(QStringLiteral("Actualización de Postales"), QStringLiteral("Actualización finalizada"),
                             QStringLiteral("H")));
    }
    // check() on the installed tables must report no problem, so the unpacked files are whole
    // tables, not just present.
    for (const char* tabla : {"POSTAL.DBF", "Postales/POSTAL18.DBF"})
        EXPECT_TRUE(dbase::Table::open(enDatos(QLatin1String(tabla)).toStdString()).check().empty()) << tabla;
    EXPECT_TRUE(QFileInfo(enDatos(QStringLiteral("ActualizaSeguridad"))).isDir());
    EXPECT_TRUE(archivosQueQuedan().isEmpty());
    // Every wait the update opens must be closed again; the error-path tests below check the same.
    EXPECT_EQ(guion_.esperasAbiertas(), 0);
}

TEST_F(Postales, StartUpCheckAsksNothingWhenBothSetsArePresent)
{
    ponPrincipal();
    ponPostales();
    CompruebaTablaPostales(nullptr);
    EXPECT_TRUE(guion_.mensajes().isEmpty());
    EXPECT_TRUE(servidor_.pedidos().isEmpty());
}

TEST_F(Postales, StartUpCheckFetchesOnlyTheMissingSecondSetOnYes)
{
    ponPrincipal();
    sirve(QStringLiteral("POSTALES2.ZIP"), archivoPostales());
    // The first answer is no: one question, and nothing is fetched.
    guion_.responde(false);
    CompruebaTablaPostales(nullptr);
    ASSERT_EQ(guion_.mensajes().size(), 1);
    EXPECT_EQ(guion_.mensajes()[0].titulo, QStringLiteral("Actualizar la base de datos de códigos postales"));
    EXPECT_EQ(guion_.mensajes()[0].texto,
              QStringLiteral("¿Desea descargar ahora los datos necesarios?\rEsta operación tardará pocos minutos"));
    EXPECT_TRUE(servidor_.pedidos().isEmpty());

    guion_.responde(true);
    // After yes only the missing second set is fetched, and the main table keeps its old content.
    CompruebaTablaPostales(nullptr);
    EXPECT_EQ(servidor_.pedidos(), pedidosDe({"POSTALES2.ZIP"}));
    EXPECT_TRUE(existe(QStringLiteral("Postales/POSTAL18.DBF")));
    EXPECT_EQ(testsupport::readAll(enDatos(kTablaPostal)), "tabla");
}

TEST_F(Postales, StartUpCheckOffersToSwitchTheModuleOn)
{
    // The postal module is switched off in the ini, so the start-up check first offers to switch
    // it on.
    configura(servidor_.direccion(QStringLiteral("/")), true, false);
    ponPostales();
    sirve(QStringLiteral("POSTALES.ZIP"), archivoPrincipal());
    guion_.responde(true);
    CompruebaTablaPostales(nullptr);
    ASSERT_FALSE(guion_.mensajes().isEmpty());
    EXPECT_EQ(guion_.mensajes()[0].titulo, QStringLiteral("Atención"));
    EXPECT_TRUE(
        guion_.mensajes()[0].texto.endsWith(QStringLiteral("\rPara más información llame a nuestro servicio ténico")));
    // The yes answer switches the module on in the configuration and then fetches the main table
    // that was missing.
    EXPECT_TRUE(configuracion_.ConfNorvel()->ActivarCodigosPostales());
    EXPECT_TRUE(existe(kTablaPostal));
}

TEST_F(Postales, MissingDataFolderIsToldAndNothingIsFetched)
{
    // Both entry points are tried without the data folder; each gives its own message and neither
    // asks the server for anything.
    QDir(datos()).removeRecursively();
    CompruebaTablaPostales(nullptr);
    ActualizaTablaPostales(nullptr);
    ASSERT_EQ(guion_.mensajes().size(), 2);
    EXPECT_EQ(std::tuple(guion_.mensajes()[0].titulo, guion_.mensajes()[0].texto, guion_.mensajes()[0].icono),
              std::tuple(QStringLiteral("Error en la configuración"),
                         QStringLiteral("No se ha encontrado la ruta a la base de datos de códigos postales"), 4));
    EXPECT_EQ(guion_.mensajes()[1].texto, QStringLiteral("No se ha encontrado la ruta donde descargar los ficheros"));
    EXPECT_TRUE(servidor_.pedidos().isEmpty());
}

TEST_F(Postales, AnArchiveTheServerLacksIsToldForTheMainTableOnlyAndTheOtherSetIsStillFetched)
{
    sirve(QStringLiteral("POSTALES2.ZIP"), archivoPostales());
    ActualizaTablaPostales(nullptr); // the server answers 404 for the main archive
    EXPECT_EQ(servidor_.pedidos(), pedidosDe({"POSTALES.ZIP", "POSTALES2.ZIP"}));
    EXPECT_EQ(avisos(),
              QStringList({QStringLiteral("No se ha encontrado el fichero de postales a actualizar"), kCorrecto}));
    EXPECT_FALSE(existe(kTablaPostal));
    EXPECT_TRUE(existe(QStringLiteral("Postales/POSTAL18.DBF")));

    QFile::remove(enDatos(QStringLiteral("Postales/POSTAL18.DBF")));
    ponPrincipal();
    // The second archive now gets an error status, and the main table is present this time.
    servidor_.sirve(kRutaAlmacen + QStringLiteral("POSTALES2.ZIP"), {}, "404 Not Found");
    ActualizaTablaPostales(nullptr); // nothing is said of a missing second set
    // Messages from the first run are not cleared, so a count still at two means this run added no
    // notice.
    EXPECT_EQ(avisos().size(), 2);
    EXPECT_TRUE(archivosQueQuedan().isEmpty());
    EXPECT_EQ(guion_.esperasAbiertas(), 0);
}

TEST_F(Postales, ServerDownEndsInTheDownloadError)
{
    ponPostales();
    configura(QStringLiteral("http://127.0.0.1:1/"), true, true);
    ActualizaTablaPostales(nullptr); // nothing listens there
    EXPECT_EQ(avisos(), QStringList({kErrorDescarga}));
    EXPECT_FALSE(existe(kTablaPostal));
    EXPECT_TRUE(archivosQueQuedan().isEmpty());
    EXPECT_EQ(guion_.esperasAbiertas(), 0);
}

TEST_F(Postales, FailedUnpackingRestoresThePreviousFilesAndWritesNothingOutside)
{
    // fuera lies in the root, the data folder's parent, so both the ../fuera.txt entry and the
    // absolute entry would land exactly here.
    const QString fuera = raiz_.filePath(QStringLiteral("fuera.txt"));
    const QByteArray bueno = archivoPrincipal();
    const std::vector<std::pair<const char*, QByteArray>> archivos{
        {"truncated", bueno.left(bueno.size() / 2)},
        {"without POSTAL.DBF", zip({{QStringLiteral("POSTAL.MDX"), "nuevo"}})},
        {"climbing out",
         zip({{QStringLiteral("POSTAL.DBF"), "nuevo"},
              {QStringLiteral("POSTAL.MDX"), "nuevo"},
              {QStringLiteral("../fuera.txt"), "x"}})},
        {"absolute path",
         zip({{QStringLiteral("POSTAL.DBF"), "nuevo"}, {QStringLiteral("POSTAL.MDX"), "nuevo"}, {fuera, "x"}})},
        {"symbolic link",
         zip({{QStringLiteral("POSTAL.DBF"), raiz_.path().toUtf8(), true}, {QStringLiteral("POSTAL.MDX"), "nuevo"}})},
    };
    ponPostales();
    for (const auto& [caso, archivo] : archivos) {
        SCOPED_TRACE(caso);
        // Each case starts with no messages and a fresh POSTAL.MDX, so the restore of the previous
        // file is checked again every time.
        guion_.olvidaMensajes();
        testsupport::writeText(enDatos(QStringLiteral("POSTAL.MDX")), "anterior");
        sirve(QStringLiteral("POSTALES.ZIP"), archivo);
        ActualizaTablaPostales(nullptr);
        EXPECT_EQ(avisos(), QStringList({kProblemas}));
        // The backup taken before unpacking must be put back whatever the failure.
        EXPECT_EQ(testsupport::readAll(enDatos(QStringLiteral("POSTAL.MDX"))), "anterior");
        EXPECT_FALSE(existe(kTablaPostal));
        EXPECT_FALSE(QFileInfo::exists(fuera));
        EXPECT_TRUE(archivosQueQuedan().isEmpty());
        EXPECT_EQ(guion_.esperasAbiertas(), 0);
    }
}

TEST_F(Postales, OnlyASecureServerIsAskedAndOnlyAnArchiveMatchingItsPublishedHashIsUnpacked)
{
    ponPostales();
    // The refused addresses reuse the test server's port, so they differ from the accepted one
    // only in host name or scheme.
    const QString puerto = QString::number(QUrl(servidor_.direccion()).port());
    for (const QString& inseguro : {"http://localhost:" + puerto + "/", "ftp://127.0.0.1:" + puerto + "/"}) {
        guion_.olvidaMensajes();
        configura(inseguro, true, true);
        ActualizaTablaPostales(nullptr);
        ASSERT_EQ(avisos().size(), 1);
        EXPECT_TRUE(avisos()[0].startsWith("La dirección del servidor de actualizaciones debe empezar por https://"))
            << avisos()[0].toStdString();
    }
    // Refused addresses are turned down before any request reaches the server.
    EXPECT_TRUE(servidor_.pedidos().isEmpty());

    configura(servidor_.direccion(QStringLiteral("/")), true, true);
    const QByteArray otro = QCryptographicHash::hash("otro", QCryptographicHash::Sha256).toHex();
    // Three bad publications: the hash of other content under the right name, text that is no hash
    // at all, and an empty body.
    for (const QByteArray& publicada : {otro + "  POSTALES.ZIP\n", QByteArray("no es una huella"), QByteArray()}) {
        guion_.olvidaMensajes();
        testsupport::writeText(enDatos(QStringLiteral("POSTAL.MDX")), "anterior");
        sirve(QStringLiteral("POSTALES.ZIP"), archivoPrincipal(), publicada);
        ActualizaTablaPostales(nullptr);
        EXPECT_EQ(avisos(),
                  QStringList{"POSTALES.ZIP no coincide con la huella SHA-256 publicada y no se ha instalado"});
        EXPECT_FALSE(existe(kTablaPostal));
        EXPECT_EQ(testsupport::readAll(enDatos(QStringLiteral("POSTAL.MDX"))), "anterior");
        EXPECT_EQ(guion_.esperasAbiertas(), 0);
    }
}

TEST_F(Postales, NothingIsDeletedOrWrittenThroughALinkInTheDataFolder)
{
    const QString ajena = raiz_.filePath(QStringLiteral("ajena"));
    // CLIENTES.DBF stands for data outside the data folder; after each refusal it must be the only
    // file in ajena.
    testsupport::writeText(QDir(ajena).filePath(QStringLiteral("CLIENTES.DBF")), "de otro");
    sirve(QStringLiteral("POSTALES.ZIP"), archivoPrincipal());
    sirve(QStringLiteral("POSTALES2.ZIP"), archivoPostales());
    const auto compruebaRechazo = [&](const QString& enlace) {
        ASSERT_EQ(avisos().size(), 1);
        EXPECT_EQ(avisos()[0],
                  QDir::toNativeSeparators(enlace)
                      + " es un enlace simbólico; la actualización no se hace a través de él");
        EXPECT_EQ(QDir(ajena).entryList(QDir::Files), QStringList{"CLIENTES.DBF"});
        EXPECT_EQ(guion_.esperasAbiertas(), 0);
    };
    // A table that points elsewhere, even nowhere yet, is not written through.
    ponPostales();
    // The link is the main table's name in the data folder; its target in ajena does not exist.
    ASSERT_TRUE(QFile::link(QDir(ajena).filePath(kTablaPostal), enDatos(kTablaPostal)));
    ActualizaTablaPostales(nullptr);
    compruebaRechazo(enDatos(kTablaPostal));
    // The link and the Postales folder made by ponPostales are removed so the next case starts
    // from the main table alone.
    QFile::remove(enDatos(kTablaPostal));
    QDir(enDatos(QStringLiteral("Postales"))).removeRecursively();

    // A Postales folder that points elsewhere is not emptied.
    guion_.olvidaMensajes();
    ponPrincipal();
    // Here the main table is present and the Postales folder itself is the link.
    ASSERT_TRUE(QFile::link(ajena, enDatos(QStringLiteral("Postales"))));
    ActualizaTablaPostales(nullptr);
    compruebaRechazo(enDatos(QStringLiteral("Postales")));

    // Nor is a data folder that is a link, before anything is fetched.
    guion_.olvidaMensajes();
    const QString enlace = raiz_.filePath(QStringLiteral("datos-enlace"));
    ASSERT_TRUE(QFile::link(ajena, enlace));
    // The ini is rewritten with the link as data folder and without the two switches.
    testsupport::writeText(ini_,
                           QStringLiteral("[NORVEL]\nAliasEscaner=%1\n[ACTUALIZACION]\nServidor=%2\n")
                               .arg(enlace, servidor_.direccion(QStringLiteral("/")))
                               .toUtf8());
    // Requests made so far are counted, so an unchanged count proves nothing was fetched.
    const qsizetype pedidos = servidor_.pedidos().size();
    ActualizaTablaPostales(nullptr);
    compruebaRechazo(enlace);
    EXPECT_EQ(servidor_.pedidos().size(), pedidos);
}

// Known prefixes set the street type and are cut from the address; an unknown prefix such as
// AVDA., or a known one in lower case, gives CL and leaves the address unchanged.
TEST(ViasConocidas, KnownPrefixesGiveTheStreetType)
{
    struct Caso {
        const char* domicilio;
        const char* tipo;
        const char* resto;
    };
    const std::vector<Caso> casos{
        {"C. MAYOR 5", "CL", "MAYOR 5"},         {"PLZA ESPAÑA 1", "PZ", "ESPAÑA 1"},
        {"CRTA N-340 KM 3", "CR", "N-340 KM 3"}, {"AVDA. DE LA PAZ", "CL", "AVDA. DE LA PAZ"},
        {"c. mayor 5", "CL", "c. mayor 5"},
    };
    for (const Caso& caso : casos) {
        struct {
            QString Domicilio;
            // Every case starts from XX, so each expected type shows the value was overwritten.
            QString TipoVia = QStringLiteral("XX");
        } dni{QString::fromUtf8(caso.domicilio)};
        CompruebaViasConocidas(dni);
        EXPECT_EQ(dni.TipoVia, QString::fromUtf8(caso.tipo)) << caso.domicilio;
        EXPECT_EQ(dni.Domicilio, QString::fromUtf8(caso.resto)) << caso.domicilio;
    }
}

} // namespace
