// The ZOVAR day folders: the faces of each card under its number, numbers for cards without one,
// and the removal of day folders older than fifteen days.
#include "VentanaIntakePrueba.h"

#include "intake/CarpetaZovar.h"
#include "outside/files/Rficheros.h"
#include "outside/text/Rnumcad.h"

namespace {

// Points the ZOVAR folder setting at a folder under the test root and fixes the current time, so
// day folder names and folder ages are known in advance.
class CarpetaZovar : public IntakePrueba {
protected:
    void SetUp() override
    {
        IntakePrueba::SetUp();
        Ajusta(Ajuste::CarpetaZovar, Ruta("zovar"));
        FijaAhora(kHoy);
    }

    void TearDown() override
    {
        // Clears the fixed time so that later tests see the real clock again.
        FijaAhora(QDateTime());
        IntakePrueba::TearDown();
    }

    QStringList DiaDeHoy()
    {
        QStringList nombres;
        // Lists the files of the day folder named after kHoy in yymmdd form.
        FindFileNoRecursivo(Ruta("zovar/220115/*.*"), nombres, false);
        return nombres;
    }

    const QDateTime kHoy{QDate(2022, 1, 15), QTime(10, 30)};
};

TEST_F(CarpetaZovar, LasCarasSeGuardanConElNumeroDelDocumento)
{
    QDir().mkpath(Ruta("zovar/220115"));
    Fichero("zovar/220115/12345678Z_A.jpg", "vieja");
    // An existing front for the same number is overwritten. The number's dots and dash are
    // dropped, and each face keeps its source extension, upper case included.
    EXPECT_TRUE(GuardaCarpetaZovarDia(Config(), Fichero("Original/IMAGEN000001.jpg", "anverso"),
                                      Fichero("Original/IMAGEN000002.JPEG", "reverso"), "12.345.678-Z", kHoy));
    EXPECT_EQ(DiaDeHoy(), (QStringList{"12345678Z_A.jpg", "12345678Z_R.JPEG"}));
    EXPECT_EQ(testsupport::readAll(Ruta("zovar/220115/12345678Z_A.jpg")), "anverso");
}

TEST_F(CarpetaZovar, SinNumeroSeTomaElPrimerDNILibre)
{
    QDir().mkpath(Ruta("zovar/220115"));
    Fichero("zovar/220115/DNI_1_A.jpg");
    const QString anverso = Fichero("a.jpg");
    const QString reverso = Fichero("r.jpg");
    EXPECT_TRUE(GuardaCarpetaZovarDia(Config(), anverso, reverso, QString(), kHoy));
    EXPECT_TRUE(GuardaCarpetaZovarDia(Config(), anverso, reverso, " - ", kHoy));
    // An empty number and one made only of separators both count as no number. DNI_1 already has a
    // face, so the first call takes 2 and the second takes 3.
    EXPECT_EQ(DiaDeHoy(), (QStringList{"DNI_1_A.jpg", "DNI_2_A.jpg", "DNI_2_R.jpg", "DNI_3_A.jpg", "DNI_3_R.jpg"}));
}

TEST_F(CarpetaZovar, NadaSeGuardaSinLasDosCarasOSinLaCarpetaDelDia)
{
    const QString anverso = Fichero("a.jpg");
    // This fails because the day folder does not exist yet. After it is created, the next call
    // fails because the back is missing.
    EXPECT_FALSE(GuardaCarpetaZovarDia(Config(), anverso, Fichero("r.jpg"), "X1234567L", kHoy));
    QDir().mkpath(Ruta("zovar/220115"));
    EXPECT_FALSE(GuardaCarpetaZovarDia(Config(), anverso, QString(), "X1234567L", kHoy));
    EXPECT_TRUE(DiaDeHoy().isEmpty());
}

TEST_F(CarpetaZovar, UnaCarpetaDuraQuinceDiasExactos)
{
    // Day names a little over, exactly at and under fifteen days old, plus names that are not
    // valid six-digit dates and must be left alone.
    for (const char* carpeta : {"211231", "211230", "220115", "abcdef", "2112301", "211399"})
        QDir().mkpath(Ruta(QStringLiteral("zovar/") + carpeta));
    FijaAhora(QDateTime(QDate(2022, 1, 15), QTime(0, 0)));
    EliminaCarpetaZovarDia(Config());
    QStringList quedan;
    FindCarpetaNoRecursivo(Ruta("zovar/*.*"), quedan, false);
    // At midnight 211231 is exactly fifteen days old and stays, while 211230 is removed.
    EXPECT_EQ(quedan, (QStringList{"2112301", "211231", "211399", "220115", "abcdef"}));

    // One second later 211231 has passed fifteen days and goes.
    FijaAhora(QDateTime(QDate(2022, 1, 15), QTime(0, 0, 1)));
    EliminaCarpetaZovarDia(Config());
    EXPECT_FALSE(QFileInfo::exists(Ruta("zovar/211231")));
    EXPECT_TRUE(QFileInfo::exists(Ruta("zovar/220115")));
}

TEST_F(CarpetaZovar, GuardarUnaTarjetaRetiraLasCarpetasViejas)
{
    QDir().mkpath(Ruta("zovar/220115"));
    Fichero("zovar/211201/DNI_1_A.jpg");
    // Saving a card also removes day folders older than fifteen days, even one with files in it.
    EXPECT_TRUE(GuardaCarpetaZovarDia(Config(), Fichero("a.jpg"), Fichero("r.jpg"), "Y7654321G", kHoy));
    EXPECT_FALSE(QFileInfo::exists(Ruta("zovar/211201")));
}

} // namespace
