// The cadastre client against a local HTTP server answering the service's documents: a finca found
// (urban or rustic), not found, malformed, an error, slow, too large, and no server at all.
#include "properties/ClienteCatastro.h"

#include "ServidorHttpPrueba.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A record that is found and urban: the expected section takes its use, area, province,
// municipality and address parts, but not the cp/cm codes, the full address text or the year.
const char* const kUrbana = R"(<?xml version="1.0" encoding="utf-8"?>
<consulta_dnp xmlns="http://www.catastro.meh.es/">
 <control><cudnp>1</cudnp><cucons>1</cucons><cucul>0</cucul></control>
 <bico><bi>
  <idbi><cn>UR</cn><rc><pc1>9872023</pc1><pc2>VH5797S</pc2><car>0001</car><cc1>W</cc1><cc2>X</cc2></rc></idbi>
  <dt><loine><cp>18</cp><cm>140</cm></loine><np>GRANADA</np><nm>MOTRIL</nm>
   <locs><lous><lourb>
    <dir><cv>123</cv><tv>CL</tv><nv>MAYOR</nv><pnp>5</pnp><plp>B</plp></dir>
    <loint><es>1</es><pt>02</pt><pu>A</pu></loint><dp>18600</dp><dm>1</dm>
   </lourb></lous></locs>
  </dt>
  <ldt>CL MAYOR 5 Es:1 Pl:02 Pt:A 18600 MOTRIL (GRANADA)</ldt>
  <debi><luso>Residencial</luso><sfc>96</sfc><cpt>100,000000</cpt><ant>1985</ant></debi>
 </bi></bico>
</consulta_dnp>)";

const char* const kRustica = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<consulta_dnp xmlns="http://www.catastro.meh.es/"><control><cudnp>1</cudnp></control>
 <bico><bi><idbi><cn>RU</cn></idbi>
  <dt><np>BADAJOZ</np><nm>ALBURQUERQUE</nm><locs><lors><lorus>
   <czc>0</czc><cpp><cpo>12</cpo><cpa>245</cpa></cpp><npa>LA DEHESA</npa></lorus></lors></locs></dt>
  <debi><luso>Agrario</luso><sfc>15320</sfc></debi></bi></bico></consulta_dnp>)";

// The service's "not found" shape: a cudnp of 0 and an error list instead of a bico, which must
// give an empty section.
const char* const kNoExiste = R"(<?xml version="1.0" encoding="utf-8"?>
<consulta_dnp xmlns="http://www.catastro.meh.es/"><control><cudnp>0</cudnp><cuerr>1</cuerr></control>
 <lerr><err><cod>6</cod><des>LA REFERENCIA CATASTRAL NO ESTA CORRECTAMENTE FORMADA</des></err></lerr>
</consulta_dnp>)";

// The exact path the test server matches on, with empty Provincia and Municipio. A reference the
// client sends with other spacing or case would miss it.
QString consulta(const QString& referencia)
{
    return QStringLiteral("/ovcservweb/OVCSWLocalizacionRC/OVCCallejero.asmx/Consulta_DNPRC?Provincia=&Municipio=&RC=")
        + referencia;
}

// Asks on a worker thread, as the analyzer does, while this thread serves.
QString pregunta(const QString& referencia, const ServicioCatastro& servicio)
{
    QString datos;
    testsupport::runOnWorker([&] { datos = ConsultaDatosOVC(referencia, servicio); });
    return datos;
}

TEST(ClienteCatastro, AnswersBecomeTheCadastreSection)
{
    testsupport::ServidorHttpPrueba servidor;
    const ServicioCatastro servicio{.direccion = servidor.direccion(), .esperaMs = 1500, .maximoBytes = 4096};
    servidor.sirve(consulta("9872023VH5797S0001WX"), kUrbana);
    servidor.sirve(consulta("06011A012002450000QE"), QByteArray(kRustica).replace("DEHESA", "DEHES\xC1"));
    servidor.sirve(consulta("7837301VG8173B0001TT"), kNoExiste);
    // A truncated document that never closes its elements.
    servidor.sirve(consulta("0474001QE5307C0033DW"), "<consulta_dnp><bico><bi>");
    // A valid body sent with status 500: the client has to reject it on the status alone.
    servidor.sirve(consulta("06900A228000090000EB"), kUrbana, "500 Internal Server Error");
    servidor.sirve(consulta("4A08169P03PRAT0001LR"), QByteArray(8192, ' ') + kUrbana);

    struct Caso {
        const char* referencia;
        const char* datos;
    };
    // The rustic case asks with blanks and lower case. It is served only under the upper-case
    // path, so the client must trim and upper-case the reference before it asks.
    const Caso casos[] = {
        {"9872023VH5797S0001WX",
         "<DatosOVC><TipoFinca>U</TipoFinca><DescripcionFinca>Residencial</DescripcionFinca>"
         "<SuperficieConstruida>96</SuperficieConstruida><Direccion><Provincia>GRANADA</Provincia>"
         "<Municipio>MOTRIL</Municipio><TipoVia>CL</TipoVia><Via>MAYOR</Via><Numero1>5</Numero1>"
         "<Duplicado1>B</Duplicado1><Escalera>1</Escalera><Planta>02</Planta><Puerta>A</Puerta>"
         "<CodPostal>18600</CodPostal></Direccion></DatosOVC>"},
        {" 06011a012002450000qe ",
         "<DatosOVC><TipoFinca>R</TipoFinca><DescripcionFinca>Agrario</DescripcionFinca>"
         "<SuperficieConstruida>15320</SuperficieConstruida><Direccion><Provincia>BADAJOZ</Provincia>"
         "<Municipio>ALBURQUERQUE</Municipio><Poligono>12</Poligono><Parcela>245</Parcela>"
         "<Paraje>LA DEHESÁ</Paraje></Direccion></DatosOVC>"},
        {"7837301VG8173B0001TT", ""}, // not found
        {"0474001QE5307C0033DW", ""}, // malformed
        {"06900A228000090000EB", ""}, // an error of the service
        {"4A08169P03PRAT0001LR", ""}, // too large
        {"9872023VH5797S0001W", ""},  // not a reference: not even asked
        {"9872023VH5797S0001W&", ""},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(pregunta(QString::fromUtf8(caso.referencia), servicio), QString::fromUtf8(caso.datos))
            << caso.referencia;
    // The reference ending in '&' must never reach the server, so no request ends with a stray
    // parameter separator.
    for (const QString& pedido : servidor.pedidos())
        EXPECT_FALSE(pedido.contains(u'&') && pedido.endsWith(u'&')) << pedido.toStdString();
    // There are six requests, one per served reference. The 19-character reference and the one
    // with '&' are refused before any connection.
    EXPECT_EQ(servidor.pedidos().size(), 6);
}

TEST(ClienteCatastro, NoTimelyServiceNoSection)
{
    // Bytes keep arriving, so only a limit on the whole answer, and not on each read, can stop
    // this within 1500 ms.
    testsupport::ServidorHttpPrueba lento;
    // A drop at a time: seconds for the whole answer, a byte now and then to keep it alive.
    lento.sirveGoteo(consulta("06063A002000200001SL"),
                     QByteArray(kUrbana).replace("?>", "?>" + QByteArray(300 * 1024, ' ')));
    EXPECT_EQ(pregunta(QStringLiteral("06063A002000200001SL"), {.direccion = lento.direccion(), .esperaMs = 1500}),
              QString());

    // A server started and then destroyed leaves a local address where nothing listens any more.
    std::unique_ptr<testsupport::ServidorHttpPrueba> servidor = std::make_unique<testsupport::ServidorHttpPrueba>();
    const QString direccion = servidor->direccion();
    servidor.reset(); // nobody listens there any more
    // A refused connection, a scheme other than HTTP and an empty address must each give an empty
    // section rather than an error or a hang.
    for (const QString& base : {direccion, QStringLiteral("ftp://127.0.0.1"), QString()})
        EXPECT_EQ(pregunta(QStringLiteral("9872023VH5797S0001WX"), {.direccion = base, .esperaMs = 1500}), QString())
            << base.toStdString();
}

} // namespace
