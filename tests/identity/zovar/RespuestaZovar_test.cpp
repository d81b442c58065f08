/*
 * Checks how an answer from the person query becomes a ResultadoZovar through
 * RecuperarDatosDeZOVAR, and how AvisoCaducidadZovar turns a stored expiry into a warning. The two
 * helpers build an answer from a return code and a PERSONA body, and kPersona fills every field at
 * once. The first tests trace each field through a successful answer with a foreign address and
 * then one with a Spanish address. The next test sends bad, foreign, truncated and entity-laden
 * texts, and each must leave the result without success, name or expiry. The last test checks the
 * warning at the edges of its thirty-day window.
 */
#include "identity/zovar/RespuestaZovar.h"

#include <gtest/gtest.h>

namespace {

// An answer as the platform sends it: every element qualified with "dig:".
QString respuesta(const QString& codigo, const QString& persona)
{
    // %1 goes into CODIGO_RETORNO and %2 inside PERSONA. The ERROR block is always present, so the
    // tests can see that the error code and description are read even when the call succeeds.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<dig:CONSULTA_PERSONA_RESPONSE xmlns:dig="urn:zovar">
  <dig:RESULTADO><dig:CODIGO_RETORNO>%1</dig:CODIGO_RETORNO>
    <dig:ERROR><dig:CODIGO>17</dig:CODIGO><dig:DESCRIPCION>Sin datos</dig:DESCRIPCION></dig:ERROR>
  </dig:RESULTADO>
  <dig:PERSONA>%2</dig:PERSONA>
</dig:CONSULTA_PERSONA_RESPONSE>)")
        .arg(codigo, persona);
}

// Builds one identification block holding an expiry and an issue date. kPersona holds two of them
// so the tests can see how several blocks are merged.
QString identificacion(const char* caducidad, const char* expedicion)
{
    return QStringLiteral("<dig:IDENTIFICACION_PERSONA><dig:FECHA_CADUCIDAD>%1</dig:FECHA_CADUCIDAD>"
                          "<dig:FECHA_EXPEDICION>%2</dig:FECHA_EXPEDICION></dig:IDENTIFICACION_PERSONA>")
        .arg(QLatin1String(caducidad), QLatin1String(expedicion));
}

// Two identification blocks, the one with the later expiry listed first, followed by a full name,
// birth place and foreign address. The accented letters check that text comes through unchanged.
const QString kPersona =
    identificacion("2031-03-01", "2021-03-01") + identificacion("2028-06-30", "2018-06-30") + QStringLiteral(R"(
  <dig:NOMBRE>LUCÍA</dig:NOMBRE><dig:APELLIDO1>PEÑA</dig:APELLIDO1><dig:APELLIDO2>ROS</dig:APELLIDO2>
  <dig:GENERO>M</dig:GENERO>
  <dig:NACIONALIDAD_ISO><dig:CODIGO_ISO_PAIS>ES</dig:CODIGO_ISO_PAIS><dig:NOMBRE_ISO_PAIS>España</dig:NOMBRE_ISO_PAIS></dig:NACIONALIDAD_ISO>
  <dig:FECHA_NACIMIENTO>1980-05-14</dig:FECHA_NACIMIENTO>
  <dig:LUGAR_NACIMIENTO><dig:PAIS_ISO><dig:CODIGO_ISO_PAIS>ES</dig:CODIGO_ISO_PAIS></dig:PAIS_ISO>
    <dig:PROVINCIA_INE><dig:CODIGO_INE_PROVINCIA>28</dig:CODIGO_INE_PROVINCIA></dig:PROVINCIA_INE>
    <dig:MUNICIPIO_INE><dig:CODIGO_INE_MUNICIPIO>079</dig:CODIGO_INE_MUNICIPIO><dig:NOMBRE_INE_MUNICIPIO>Madrid</dig:NOMBRE_INE_MUNICIPIO></dig:MUNICIPIO_INE>
  </dig:LUGAR_NACIMIENTO>
  <dig:NOMBRE_PADRE>JUAN</dig:NOMBRE_PADRE><dig:NOMBRE_MADRE>ANA</dig:NOMBRE_MADRE>
  <dig:DOMICILIO><dig:DOMICILIO_EXTRANJERO><dig:PAIS_ISO><dig:CODIGO_ISO_PAIS>FR</dig:CODIGO_ISO_PAIS></dig:PAIS_ISO>
    <dig:EST_PRV>Gironde</dig:EST_PRV><dig:POB>Bordeaux</dig:POB><dig:VIA>Rue Sainte-Catherine</dig:VIA>
    <dig:NUM_VIA>12</dig:NUM_VIA><dig:DIS_POS>33000</dig:DIS_POS></dig:DOMICILIO_EXTRANJERO></dig:DOMICILIO>)");

} // namespace

TEST(RespuestaZovar, ReadsThePersonOfASuccessfulAnswer)
{
    const ResultadoZovar leido = RecuperarDatosDeZOVAR(respuesta(QStringLiteral("ok"), kPersona));
    EXPECT_TRUE(leido.exito); // lower case counts
    // The ERROR block is read even though the return code means success.
    EXPECT_EQ(leido.codigoError, 17);
    EXPECT_EQ(leido.descripcionError, QStringLiteral("Sin datos"));
    // The later expiry wins whatever the order; the issue date is the last one listed.
    EXPECT_EQ(AQDate(leido.caducidad), QDate(2031, 3, 1));
    // So expiry and issue date can come from different blocks: the expiry comes from the first
    // block and the issue date from the second.
    EXPECT_EQ(AQDate(leido.expedicion), QDate(2018, 6, 30));
    EXPECT_EQ(leido.nombre, QStringLiteral("LUCÍA"));
    EXPECT_EQ(leido.apellido1, QStringLiteral("PEÑA"));
    EXPECT_EQ(leido.apellido2, QStringLiteral("ROS"));
    EXPECT_EQ(leido.genero, QStringLiteral("M"));
    EXPECT_EQ(leido.nacionalidadISO, QStringLiteral("ES"));
    EXPECT_EQ(leido.nacionalidadNombre, QStringLiteral("España"));
    EXPECT_EQ(AQDate(leido.nacimiento), QDate(1980, 5, 14));
    EXPECT_EQ(leido.paisNacimientoISO, QStringLiteral("ES"));
    EXPECT_EQ(leido.lugarNacimiento.codigoProvincia, QStringLiteral("28"));
    // The municipality code keeps its leading zero, so it must be read as text and not as a
    // number.
    EXPECT_EQ(leido.lugarNacimiento.codigoMunicipio, QStringLiteral("079"));
    EXPECT_EQ(leido.lugarNacimiento.nombreMunicipio, QStringLiteral("Madrid"));
    EXPECT_EQ(leido.padre, QStringLiteral("JUAN"));
    EXPECT_EQ(leido.madre, QStringLiteral("ANA"));
    EXPECT_FALSE(leido.conDomicilioEspanya);
    // ASSERT stops the test before the foreign address is read if the flag is unset.
    ASSERT_TRUE(leido.conDomicilioExtranjero);
    const DomicilioExtranjeroZovar& fuera = leido.domicilioExtranjero;
    EXPECT_EQ(fuera.codigoPais, QStringLiteral("FR"));
    EXPECT_EQ(fuera.estado, QStringLiteral("Gironde"));
    EXPECT_EQ(fuera.poblacion, QStringLiteral("Bordeaux"));
    EXPECT_EQ(fuera.via, QStringLiteral("Rue Sainte-Catherine"));
    EXPECT_EQ(fuera.numero, QStringLiteral("12"));
    EXPECT_EQ(fuera.distritoPostal, QStringLiteral("33000"));
}

TEST(RespuestaZovar, ReadsAnAddressInSpain)
{
    // An answer holding only a Spanish address, with no identification block and no name.
    const ResultadoZovar leido = RecuperarDatosDeZOVAR(respuesta(QStringLiteral("OK"), QStringLiteral(R"(
  <dig:DOMICILIO><dig:DOMICILIO_ESPANYA>
    <dig:PROVINCIA_INE><dig:CODIGO_INE_PROVINCIA>08</dig:CODIGO_INE_PROVINCIA><dig:NOMBRE_INE_PROVINCIA>Barcelona</dig:NOMBRE_INE_PROVINCIA></dig:PROVINCIA_INE>
    <dig:MUNICIPIO_INE><dig:CODIGO_INE_MUNICIPIO>019</dig:CODIGO_INE_MUNICIPIO></dig:MUNICIPIO_INE>
    <dig:TIP_VIA>CL</dig:TIP_VIA><dig:VIA>MAYOR</dig:VIA><dig:NUM_VIA>3</dig:NUM_VIA><dig:DUP>B</dig:DUP>
    <dig:BLQ>1</dig:BLQ><dig:ESC>A</dig:ESC><dig:PLA>2</dig:PLA><dig:PTA>D</dig:PTA><dig:APR_KM>4</dig:APR_KM>
    <dig:RES>FONDO</dig:RES><dig:COD_POS>08001</dig:COD_POS>
  </dig:DOMICILIO_ESPANYA></dig:DOMICILIO>)")));
    ASSERT_TRUE(leido.conDomicilioEspanya);
    EXPECT_FALSE(leido.conDomicilioExtranjero);
    const DomicilioEspanyaZovar& d = leido.domicilioEspanya;
    // The order follows the list built below. The empty string is the municipality name, which the
    // answer does not contain and which reads as empty.
    const QStringList esperado{"08", "Barcelona", "019", "",  "CL", "MAYOR", "3",    "B",
                               "1",  "A",         "2",   "D", "4",  "FONDO", "08001"};
    EXPECT_EQ((QStringList{d.lugar.codigoProvincia, d.lugar.nombreProvincia, d.lugar.codigoMunicipio,
                           d.lugar.nombreMunicipio, d.tipoVia, d.via, d.numero, d.duplicado, d.bloque, d.escalera,
                           d.planta, d.puerta, d.aproximacionKM, d.resto, d.codigoPostal}),
              esperado);
    // With no identification block the expiry stays 0, the value these tests treat as no date.
    EXPECT_EQ(leido.caducidad, 0);
}

TEST(RespuestaZovar, UnsuccessfulOrForeignAnswersYieldNoPerson)
{
    const QString persona = identificacion("2031-03-01", "2021-03-01") + QStringLiteral("<dig:NOMBRE>X</dig:NOMBRE>");
    // Each text must fail: a KO code, an empty code, empty text, text that is not XML, an answer
    // with another root and unqualified elements, and a good answer cut at 300 characters so its
    // XML is incomplete.
    for (const QString& texto :
         {respuesta(QStringLiteral("KO"), persona), respuesta(QString(), persona), QString(), QStringLiteral("garbage"),
          QStringLiteral("<OTRA><RESULTADO><CODIGO_RETORNO>OK</CODIGO_RETORNO></RESULTADO><PERSONA><NOMBRE>X</NOMBRE>"
                         "</PERSONA></OTRA>"),
          respuesta(QStringLiteral("OK"), persona).left(300)}) {
        const ResultadoZovar leido = RecuperarDatosDeZOVAR(texto);
        EXPECT_FALSE(leido.exito) << texto.toStdString();
        // Name and expiry are checked too, so a failed read may not leave partial person data
        // behind.
        EXPECT_TRUE(leido.nombre.isEmpty() && leido.caducidad == 0) << texto.toStdString();
    }
}

TEST(RespuestaZovar, ReadsNoOutsideEntity)
{
    // The text declares an external entity that refers to a local file and uses it as the name.
    const ResultadoZovar leido = RecuperarDatosDeZOVAR(
        QStringLiteral("<!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                       "<CONSULTA_PERSONA_RESPONSE><RESULTADO><CODIGO_RETORNO>OK</CODIGO_RETORNO></RESULTADO>"
                       "<PERSONA><NOMBRE>&e;</NOMBRE></PERSONA></CONSULTA_PERSONA_RESPONSE>"));
    // The test accepts a rejected answer or a read one. It only demands that the referenced file's
    // contents never reach the name.
    EXPECT_FALSE(leido.nombre.contains(QLatin1String("root")));
}

TEST(RespuestaZovar, WarnsOfExpiryWithinThirtyDays)
{
    // A fixed today makes the day boundaries exact.
    const QDate hoy(2026, 12, 13);
    const struct {
        QDate caducidad;
        const char* aviso;
    } casos[] = {
        {QDate(), ""},
        {hoy.addDays(31), ""},
        {hoy.addDays(30), "El DNI almacenado en ZOVAR está próximo a caducar"},
        {hoy, "El DNI almacenado en ZOVAR está próximo a caducar"},
        {hoy.addDays(-1), "El DNI almacenado en ZOVAR está caducado"},
    };
    // The window includes both ends. An invalid date and 31 days ahead give no warning, 30 days
    // ahead and today give the near-expiry text, and yesterday gives the expired text.
    for (const auto& caso : casos)
        EXPECT_EQ(AvisoCaducidadZovar(AFecha(caso.caducidad), hoy), QString::fromUtf8(caso.aviso))
            << caso.caducidad.toString().toStdString();
}
