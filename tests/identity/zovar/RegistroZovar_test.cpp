/*
 * Checks how CompletaRegistroZovar merges a ZOVAR answer into a TDNIStruct filled by the document
 * reader, with the ConBaseDemo base providing the alias that turns codes into place names. zovar()
 * builds a successful answer with the birth place and Spanish address given as codes, plus a
 * foreign address. leido() starts from InicializaStructDNI and sets three fields. Without priority
 * only empty fields are filled, with priority ZOVAR's non-empty values win, and an unsuccessful
 * answer changes nothing.
 */
#include "identity/zovar/RegistroZovar.h"

#include "ConBaseDemo.h"

namespace {

ResultadoZovar zovar()
{
    ResultadoZovar z;
    z.exito = true;
    // The dates differ from leido's validity date, so each test can tell which source won.
    z.caducidad = AFecha(QDate(2031, 3, 1));
    z.expedicion = AFecha(QDate(2021, 3, 1));
    z.nombre = QStringLiteral("LUCÍA");
    z.apellido1 = QStringLiteral("PEÑA");
    // The code 'V' is expected to come out as 'H' in Sexo.
    z.genero = QStringLiteral("V");
    z.nacionalidadISO = QStringLiteral("FR");
    z.paisNacimientoISO = QStringLiteral("ES");
    // Only codes are given here; the test expects the province and town names to be looked up
    // through the alias.
    z.lugarNacimiento = {QStringLiteral("28"), QString(), QStringLiteral("079"), QString()};
    z.conDomicilioEspanya = true;
    z.domicilioEspanya.lugar = {QStringLiteral("08"), QString(), QStringLiteral("019"), QString()};
    z.domicilioEspanya.via = QStringLiteral("MAYOR");
    z.domicilioEspanya.codigoPostal = QStringLiteral("08001");
    // The foreign address marks the record NoResidente and names the country from its code.
    z.conDomicilioExtranjero = true;
    z.domicilioExtranjero.codigoPais = QStringLiteral("FR");
    z.domicilioExtranjero.poblacion = QStringLiteral("Bordeaux");
    return z;
}

// A record as the reader leaves it: a name, a validity date and the default nationality.
TDNIStruct leido()
{
    TDNIStruct registro;
    // The initialised defaults include Nacionalidad 'ESP', which the first test expects to
    // survive.
    InicializaStructDNI(registro);
    registro.Nombre = QStringLiteral("LUCIA");
    registro.FechaValidez = AFecha(QDate(2030, 1, 1));
    registro.Domicilio = QStringLiteral("MENOR");
    return registro;
}

} // namespace

class RegistroZovar : public ConBaseDemo {};

TEST_F(RegistroZovar, FillsEmptyFieldsAndNamesThePlaces)
{
    TDNIStruct registro = leido();
    // false means no priority: only fields the reader left empty take ZOVAR's values, except the
    // issue date.
    CompletaRegistroZovar(registro, zovar(), false, alias());
    // What the reader found stays.
    EXPECT_EQ(registro.Nombre, QStringLiteral("LUCIA"));
    EXPECT_EQ(AQDate(registro.FechaValidez), QDate(2030, 1, 1));
    EXPECT_EQ(registro.Nacionalidad, QStringLiteral("ESP"));
    EXPECT_EQ(registro.Domicilio, QStringLiteral("MENOR"));
    // The rest comes from ZOVAR; the issue date always does.
    EXPECT_EQ(AQDate(registro.FechaExpedicion), QDate(2021, 3, 1));
    EXPECT_EQ(registro.Apellido1, QStringLiteral("PEÑA"));
    EXPECT_TRUE(registro.Apellido2.isEmpty());
    EXPECT_EQ(registro.Sexo, QStringLiteral("H"));
    EXPECT_EQ(registro.PaisNacimiento, QStringLiteral("ESPAÑA"));
    EXPECT_EQ(registro.ProvinciaNacimiento, QStringLiteral("MADRID"));
    EXPECT_EQ(registro.LocalidadNacimiento, QStringLiteral("MADRID"));
    EXPECT_EQ(registro.CodProvincia, QStringLiteral("08"));
    EXPECT_EQ(registro.Provincia, QStringLiteral("BARCELONA"));
    // CodINE joins the province code and the municipality code: 08 + 019 gives 08019.
    EXPECT_EQ(registro.CodINE, QStringLiteral("08019"));
    EXPECT_EQ(registro.Localidad, QStringLiteral("BARCELONA"));
    EXPECT_EQ(registro.CodPostal, QStringLiteral("08001"));
    EXPECT_TRUE(registro.NoResidente);
    EXPECT_EQ(registro.NoResidentePais, QStringLiteral("FRANCIA"));
    EXPECT_EQ(registro.NoResidenteCodPais, QStringLiteral("FR"));
    EXPECT_EQ(registro.NoResidentePoblacion, QStringLiteral("Bordeaux"));
}

TEST_F(RegistroZovar, WithPriorityZovarsValuesReplaceTheReadOnesButNotWithNothing)
{
    TDNIStruct registro = leido();
    ResultadoZovar z = zovar();
    // A municipality name sent by ZOVAR is kept as it is instead of the looked-up name.
    z.lugarNacimiento.nombreMunicipio = QStringLiteral("Madrid (capital)");
    CompletaRegistroZovar(registro, z, true, alias());
    EXPECT_EQ(registro.Nombre, QStringLiteral("LUCÍA"));
    EXPECT_EQ(AQDate(registro.FechaValidez), QDate(2031, 3, 1));
    EXPECT_EQ(registro.Nacionalidad, QStringLiteral("FRANCIA"));
    EXPECT_EQ(registro.Domicilio, QStringLiteral("MAYOR"));
    EXPECT_EQ(registro.LocalidadNacimiento, QStringLiteral("Madrid (capital)"));
    // A field ZOVAR leaves empty stays empty even with priority.
    EXPECT_TRUE(registro.Padre.isEmpty());
}

TEST_F(RegistroZovar, AnUnsuccessfulAnswerChangesNothing)
{
    TDNIStruct registro = leido();
    ResultadoZovar z = zovar();
    z.exito = false;
    CompletaRegistroZovar(registro, z, true, alias());
    EXPECT_EQ(registro.Nombre, QStringLiteral("LUCIA"));
    EXPECT_TRUE(registro.Apellido1.isEmpty());
    EXPECT_FALSE(registro.NoResidente);
    // FechaExpedicion keeps its initialised 0.
    EXPECT_EQ(registro.FechaExpedicion, 0);
}
