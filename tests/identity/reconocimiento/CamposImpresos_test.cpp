/*
 * Tests InterpretaImpresos, which takes the recognised text lines of a card face and places each
 * printed field by the label line above it. The place of birth gives town then province, "HIJO/A
 * DE" gives father and mother split at the slash, and the address gives street, town and province.
 * Names come back in the spelling the expectations show, such as ÉCIJA as ECIJA and CACERÉS as
 * CÁCERES. A field that cannot be placed with certainty is left empty rather than filled wrongly,
 * and the remaining fields are still read.
 */
#include "identity/reconocimiento/CamposImpresos.h"

#include <gtest/gtest.h>

namespace {

// Lines read with full confidence but `dudosa`, whose characters were read at 40.
QList<LineaLeida> Lineas(const QStringList& textos, qsizetype dudosa = -1)
{
    // Each line gets one confidence per character. lineas.size() at the moment of appending is the
    // new line's index, so the default -1 marks no line as doubtful.
    QList<LineaLeida> lineas;
    for (const QString& t : textos)
        lineas.append({t, QList<float>(t.size(), lineas.size() == dudosa ? 40.0F : 96.0F)});
    return lineas;
}

// A whole face in reading order, each label followed by its value lines. Index 6 is the street
// line.
const QStringList kCara = {
    "LUGAR DE NACIMIENTO", "ÉCIJA", "SEVILLA", "HIJO/A DE", "ANTONIO / MARÍA JOSÉ", "DOMICILIO", "C. DEL OLMO 12 P03 B",
    "ALCALÁ DE HENARES",   "MADRID"};

TEST(CamposImpresos, CadaCampoBajoSuEtiqueta)
{
    const DatosImpresos d = InterpretaImpresos(Lineas(kCara));
    EXPECT_EQ(d.localidadNacimiento, "ECIJA");
    EXPECT_EQ(d.provinciaNacimiento, "SEVILLA");
    EXPECT_EQ(d.padre, "ANTONIO");
    EXPECT_EQ(d.madre, "MARIA JOSE");
    EXPECT_EQ(d.domicilio, "C. DEL OLMO 12 P03 B");
    EXPECT_EQ(d.localidad, "ALCALA DE HENARES");
    EXPECT_EQ(d.provincia, "MADRID");
}

// What is not sure stays empty; the rest of the face is still read.
TEST(CamposImpresos, LoDudosoQuedaVacio)
{
    // One case holds the lines fed in and the value expected for each field, where empty means the
    // field must not be filled.
    struct Caso {
        const char* que;
        QList<LineaLeida> lineas;
        QString localidadNacimiento, provinciaNacimiento, padre, domicilio, localidad, provincia;
    } casos[] = {
        {"street read without confidence", Lineas(kCara, 6), "ECIJA", "SEVILLA", "ANTONIO", "", "ALCALA DE HENARES",
         "MADRID"},
        {"accents lost or misread",
         Lineas({"LUGAR DE NACIMIENTO", "ECIJA", "CACERÉS", "DOMICILIO", "C. PEÑALARA 3", "LOGROÑO", "LA RIOJA"}),
         "ECIJA", "CÁCERES", "", "C. PEÑALARA 3", "LOGROÑO", "LA RIOJA"},
        {"labels read with small faults",
         Lineas({"LUGAR DE NACIMlENTO", "ÉCIJA", "SEVILLA", "HIJO/A DF", "ANTONIO / MARÍA JOSÉ", "DOMIC1LIO",
                 "C. DEL OLMO 12 P03 B", "ALCALÁ DE HENARES", "MADRID"}),
         "ECIJA", "SEVILLA", "ANTONIO", "C. DEL OLMO 12 P03 B", "ALCALA DE HENARES", "MADRID"},
        {"a line of the address lost: no line of it can be placed",
         Lineas({"LUGAR DE NACIMIENTO", "ÉCIJA", "SEVILLA", "DOMICILIO", "C. DEL OLMO 12 P03 B", "MADRID"}), "ECIJA",
         "SEVILLA", "", "", "", ""},
        {"a province that is none", Lineas({"LUGAR DE NACIMIENTO", "ÉCIJA", "SEVILIA"}), "ECIJA", "", "", "", "", ""},
        {"parents without their separator", Lineas({"HIJO/A DE", "ANTONIO MARÍA JOSÉ"}), "", "", "", "", "", ""},
        {"a character no printed field holds", Lineas({"LUGAR DE NACIMIENTO", "ÉC|JA", "SEVILLA"}), "", "SEVILLA", "",
         "", "", ""},
        {"a smudge under the address is no line of it",
         [] {
             QList<LineaLeida> lineas = Lineas({"DOMICILIO", "C. DEL OLMO 12", "ECIJA", "SEVILLA"});
             // Thirteen characters at confidence 10 follow the address, so the reader must not
             // take them as part of it.
             lineas.append({"TRE SPEOT/TOD", QList<float>(13, 10.0F)});
             return lineas;
         }(),
         "", "", "", "C. DEL OLMO 12", "ECIJA", "SEVILLA"},
        {"no labels at all", Lineas({"ÉCIJA", "SEVILLA", "C. DEL OLMO 12"}), "", "", "", "", "", ""},
    };
    for (const Caso& c : casos) {
        // Labels every failing expectation with the case description, since all the cases share
        // one loop.
        SCOPED_TRACE(c.que);
        const DatosImpresos d = InterpretaImpresos(c.lineas);
        EXPECT_EQ(d.localidadNacimiento, c.localidadNacimiento);
        EXPECT_EQ(d.provinciaNacimiento, c.provinciaNacimiento);
        EXPECT_EQ(d.padre, c.padre);
        EXPECT_EQ(d.domicilio, c.domicilio);
        EXPECT_EQ(d.localidad, c.localidad);
        EXPECT_EQ(d.provincia, c.provincia);
    }
}

} // namespace
