// Where an electronic archive is filed, its code and history text, the names refused for it and the
// copy that never writes over a file already there.
#include "intake/ventanas/FichaArchivoElectronicoDatos.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using T = TipoArchivoElectronico;

// Each case pairs the form's data with the folder it is filed in below the suite's folder, the
// numeric code and the history text. The expected codes follow one pattern: year times 100000 plus
// the number for protocols and policies, plus 0.3 for each bis (37/2021 with bis 1 gives
// 202100037.3). Case files use year times 1000000 plus the number, with no bis.
struct Archivo {
    DatosArchivoElectronico datos;
    const char* carpeta; // below the suite's folder
    double codigo;
    const char* historico;
};

TEST(FichaArchivoElectronicoDatos, CadaTipoVaASuCarpetaConSuCodigo)
{
    // The folders pad the number to five digits and add "-NBis" for protocols and policies, and
    // policies add "Electronicos". Case files pad to six digits and leave out the notary. The two
    // protocol cases share one suite folder, so building a second path beside the first must work.
    const Archivo casos[] = {
        {{T::Protocolo, "N01", "37", "2021", 1},
         "Archivos/Protocolo/2021/N01/00037-1Bis",
         202100037.3,
         "Protocolo: 37 / 2021"},
        {{T::Protocolo, "N01", "8", "2022", 2},
         "Archivos/Protocolo/2022/N01/00008-2Bis",
         202200008.6,
         "Protocolo: 8 / 2022"},
        {{T::PolizaA, "N02", "1234", "2022", 3},
         "Archivos/Poliza/2022/N02/01234-3Bis/Electronicos",
         202201234.9,
         "Póliza A: 1234 / 2022"},
        {{T::PolizaB, "N01", "5", "2024", 0},
         "Archivos/Poliza-B/2024/N01/00005/Electronicos",
         202400005,
         "Póliza B: 5 / 2024"},
        // Case files: no notary level and no bis, whatever the form still holds.
        {{T::ExpedienteProtocolo, "N01", "12", "2023", 2},
         "Archivos/Expediente.Prt/2023/000012",
         2023000012,
         "Expediente: 12 / 2023"},
        {{T::ExpedientePoliza, "", "999", "2020", 0},
         "Archivos/Expediente.Pol/2020/000999",
         2020000999,
         "Expediente: 999 / 2020"},
    };
    QTemporaryDir suite;
    for (const Archivo& caso : casos) {
        SCOPED_TRACE(caso.carpeta);
        // Every case must pass validation before its path is built, so the table holds only data
        // the form would accept.
        EXPECT_EQ(MotivoDatosNoValidos(caso.datos), QString());
        // The path is not only computed: the isDir check below shows that RutaArchivoElectronico
        // also creates the whole folder chain.
        const QString ruta = RutaArchivoElectronico(suite.path(), caso.datos);
        EXPECT_EQ(ruta, suite.filePath(caso.carpeta));
        EXPECT_TRUE(QFileInfo(ruta).isDir());
        const double codigo = CodNumeroArchivo(caso.datos);
        EXPECT_DOUBLE_EQ(codigo, caso.codigo);
        // The history text is built from the code, not from the form, so number and year are read
        // back out of it and the bis part does not appear.
        EXPECT_EQ(TextoHistoricoArchivo(caso.datos.tipo, codigo), QString::fromUtf8(caso.historico));
    }
}

TEST(FichaArchivoElectronicoDatos, SinLaCarpetaDeLaSuiteNoSeCreaNada)
{
    QTemporaryDir dir;
    const QString suite = dir.filePath("norvel");
    // When the suite's folder does not exist, the suite path comes back unchanged and no archive
    // folder is made below it. An empty suite path gives an empty result.
    EXPECT_EQ(RutaArchivoElectronico(suite, {T::Protocolo, "N01", "1", "2021", 0}), suite);
    EXPECT_FALSE(QFileInfo::exists(suite));
    EXPECT_EQ(RutaArchivoElectronico(QString(), {T::Protocolo, "N01", "1", "2021", 0}), QString());
}

TEST(FichaArchivoElectronicoDatos, DatosIncompletosOFueraDeSuFormaSeRechazan)
{
    // Each entry pairs rejected data with the exact message shown. A three-digit notary-less
    // PolizaA fails, while the ExpedientePoliza case above passes with no notary.
    const std::pair<DatosArchivoElectronico, const char*> casos[] = {
        {{T::Protocolo, "N01", "", "2021", 0}, "Escriba el número del documento"},
        {{T::Protocolo, "N01", "12", "21", 0}, "Escriba el año del documento con sus cuatro cifras"},
        {{T::Protocolo, "N01", "12", "0999", 0}, "Escriba el año del documento con sus cuatro cifras"},
        {{T::PolizaA, "", "12", "2021", 0}, "Seleccione el notario del documento"},
        {{T::Protocolo, "../N01", "12", "2021", 0},
         "La carpeta del notario «../N01» no es válida; revise la configuración de los notarios"},
        {{T::PolizaB, "..", "12", "2021", 0},
         "La carpeta del notario «..» no es válida; revise la configuración de los notarios"},
    };
    for (const auto& [datos, motivo] : casos)
        EXPECT_EQ(MotivoDatosNoValidos(datos), QString::fromUtf8(motivo)) << motivo;
}

TEST(FichaArchivoElectronicoDatos, UnNombreQueSaldriaDeLaCarpetaSeRechaza)
{
    // Rejected: anything with a separator of either style, a drive prefix, an absolute or network
    // path, a bare dot or two dots, a control character, or a 300-character name.
    for (const QString& nombre :
         {QStringLiteral("../escritura"), QStringLiteral(".."), QStringLiteral("."), QStringLiteral("otra/escritura"),
          QStringLiteral("otra\\escritura"), QStringLiteral("C:escritura"), QStringLiteral("/etc/passwd"),
          QStringLiteral("\\\\servidor\\x"), QStringLiteral("a\tb"), QString(300, u'a')})
        EXPECT_NE(MotivoNombreNoValido(nombre), QString()) << nombre.toStdString();
    // An empty name is accepted because NombreEnCarpeta then falls back to the scan's own name.
    // Two dots inside a name are fine, since only whole "." and ".." parts would leave the folder.
    for (const QString& nombre : {QString(), QStringLiteral("escritura"), QStringLiteral("Escritura de venta.PDF"),
                                  QStringLiteral("acta..final"), QStringLiteral("poder_2021-07")})
        EXPECT_EQ(MotivoNombreNoValido(nombre), QString()) << nombre.toStdString();
}

TEST(FichaArchivoElectronicoDatos, ElNombreLlevaPdfSalvoQueYaLoLleve)
{
    const QString fichero = QStringLiteral("/tmp/escaner/IMAGEN0003.pdf");
    EXPECT_EQ(NombreEnCarpeta("escritura.PDF", fichero), "escritura.PDF");
    EXPECT_EQ(NombreEnCarpeta("escritura", fichero), "escritura.pdf");
    // A name that already carries ".pdf" before another suffix is kept as typed and gets no ".pdf"
    // added.
    EXPECT_EQ(NombreEnCarpeta("copia.pdf.txt", fichero), "copia.pdf.txt");
    EXPECT_EQ(NombreEnCarpeta("", fichero), "IMAGEN0003.pdf");
}

class CopiaSinSobrescribirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        testsupport::writeText(Ruta("origen.pdf"), "%PDF-nuevo");
    }
    QString Ruta(const QString& nombre) const { return dir_.filePath(nombre); }

    QTemporaryDir dir_;
    QString motivo_;
};

TEST_F(CopiaSinSobrescribirTest, CopiaEntero)
{
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("origen.pdf"), Ruta("destino.pdf"), motivo_), ResultadoCopia::Copiado);
    EXPECT_EQ(testsupport::readAll(Ruta("destino.pdf")), "%PDF-nuevo");
}

TEST_F(CopiaSinSobrescribirTest, UnNombreOcupadoNoSeToca)
{
    testsupport::writeText(Ruta("ocupado.pdf"), "%PDF-anterior");
    // An existing file is reported as Existe and keeps its old bytes. A folder of that name counts
    // as taken too.
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("origen.pdf"), Ruta("ocupado.pdf"), motivo_), ResultadoCopia::Existe);
    EXPECT_EQ(testsupport::readAll(Ruta("ocupado.pdf")), "%PDF-anterior");
    QDir().mkpath(Ruta("carpeta.pdf"));
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("origen.pdf"), Ruta("carpeta.pdf"), motivo_), ResultadoCopia::Existe);
}

TEST_F(CopiaSinSobrescribirTest, NoSeEscribeAtravesDeUnEnlacePlantado)
{
    // The link is made before its target's folder exists, so it dangles. Creating the folder
    // afterwards means a write through the link would now succeed, and the check shows that
    // nothing appears at the target.
    ASSERT_TRUE(QFile::link(Ruta("fuera/robado.pdf"), Ruta("enlace.pdf")));
    QDir().mkpath(Ruta("fuera"));
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("origen.pdf"), Ruta("enlace.pdf"), motivo_), ResultadoCopia::Existe);
    EXPECT_FALSE(QFileInfo::exists(Ruta("fuera/robado.pdf")));
}

TEST_F(CopiaSinSobrescribirTest, UnFalloDiceElFicheroYNoDejaNada)
{
    // A missing source gives Fallo with the source's name in the message and leaves no empty
    // destination behind. A destination in a missing folder also fails and names that folder.
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("falta.pdf"), Ruta("destino.pdf"), motivo_), ResultadoCopia::Fallo);
    EXPECT_TRUE(motivo_.contains("falta.pdf")) << motivo_.toStdString();
    EXPECT_FALSE(QFileInfo::exists(Ruta("destino.pdf")));
    EXPECT_EQ(CopiaSinSobrescribir(Ruta("origen.pdf"), Ruta("no-hay/destino.pdf"), motivo_), ResultadoCopia::Fallo);
    EXPECT_TRUE(motivo_.contains("no-hay")) << motivo_.toStdString();
}

} // namespace
