#include "identity/reconocimiento/ZonaMRZ.h"

#include <gtest/gtest.h>

namespace {

QList<LineaLeida> Lineas(const QStringList& textos)
{
    QList<LineaLeida> lineas;
    for (const QString& t : textos)
        lineas.append({t, {}});
    return lineas;
}

const QDate kHoy(2026, 6, 1);

// Every character read with full confidence but the one at `dudosa`.
QList<float> ConUnaDudosa(int largo, int dudosa, float confianza = 40.0F)
{
    QList<float> c(largo, 99.0F);
    c[dudosa] = confianza;
    return c;
}

TEST(ZonaMRZ, DigitoDeControlDeLosEjemplos)
{
    EXPECT_EQ(DigitoControl(QStringLiteral("L898902C3")), 6);
    EXPECT_EQ(DigitoControl(QStringLiteral("BAA000589")), 5);
    EXPECT_EQ(DigitoControl(QStringLiteral("<<<<<<")), 0);
    EXPECT_EQ(DigitoControl(QStringLiteral("ab")), -1);
}

TEST(ZonaMRZ, ElSigloDeLaFechaDeNacimiento)
{
    struct Caso {
        int yy;
        int anio;
    } casos[] = {{0, 2000}, {26, 2026}, {27, 1927}, {99, 1999}, {5, 2005}};
    for (const Caso& c : casos)
        EXPECT_EQ(SigloNacimiento(c.yy, kHoy), c.anio) << c.yy;
    // Expiry dates are always of this century; a birth after today is refused.
    const DatosZona d = InterpretaZona(
        Lineas({"IDESPBAA000589599999999R<<<<<<", "8001014F3101012ESP<<<<<<<<<<<5", "ESPANOLA<ESPANOLA<<CARMEN<<<<<"}),
        kHoy);
    ASSERT_TRUE(d.reconocido);
    EXPECT_EQ(d.nacimiento, QDate(1980, 1, 1));
    EXPECT_EQ(d.caducidad, QDate(2031, 1, 1));
    EXPECT_FALSE(InterpretaZona(Lineas({"IDESPBAA000589599999999R<<<<<<", "8001014F3101012ESP<<<<<<<<<<<5",
                                        "ESPANOLA<ESPANOLA<<CARMEN<<<<<"}),
                                QDate(1979, 1, 1))
                     .reconocido);
}

TEST(ZonaMRZ, LasDisposicionesDeTarjetaYPasaporte)
{
    struct Caso {
        QStringList lineas;
        ClaseDocumentoZona clase;
        QString numero, neto, apellidos, nombre;
        QChar sexo;
    } casos[] = {
        {{"IDESPBAA000589599999999R<<<<<<", "8001014F3101012ESP<<<<<<<<<<<5", "ESPANOLA<ESPANOLA<<CARMEN<<<<<"},
         ClaseDocumentoZona::DNI,
         "BAA000589",
         "99999999R",
         "ESPANOLA ESPANOLA",
         "CARMEN",
         u'F'},
        {{"IDESP12345678Z3<<<<<<<<<<<<<<<", "7410150M0903226ESP<<<<<<<<<<<4", "ESPANOL<ESPANOL<<JUAN<<<<<<<<<"},
         ClaseDocumentoZona::DNI,
         "12345678Z",
         "12345678Z",
         "ESPANOL ESPANOL",
         "JUAN",
         u'M'},
        {{"IRESPE175849060Y0896235P<<<<<<", "6101242M2402284ESP<<<<<<<<<<<6", "RUIZ<MUNOZ<<BEGONA<<<<<<<<<<<<"},
         ClaseDocumentoZona::NIE,
         "E17584906",
         "Y0896235P",
         "RUIZ MUNOZ",
         "BEGONA",
         u'M'},
        {{"P<ESPORTIZ<VILLAR<<QUERALT<<<<<<<<<<<<<<<<<<", "GVN0371322ESP4208192M310716243473260V<<<<<46"},
         ClaseDocumentoZona::Pasaporte,
         "GVN037132",
         "GVN037132",
         "ORTIZ VILLAR",
         "QUERALT",
         u'M'},
        {{"P<ESPYANEZ<DIAZ<<PEDRO<<<<<<<<<<<<<<<<<<<<<<", "LNJ8992779ESP5403259M350511572015027A<<<<<26"},
         ClaseDocumentoZona::Pasaporte,
         "LNJ899277",
         "LNJ899277",
         "YANEZ DIAZ",
         "PEDRO",
         u'M'},
        {{"P<D<<XIMENEZ<GARCIA<<INIGO<<<<<<<<<<<<<<<<<<", "DOQ5146494D<<7603237F2603287<<<<<<<<<<<<<<<4"},
         ClaseDocumentoZona::Pasaporte,
         "DOQ514649",
         "DOQ514649",
         "XIMENEZ GARCIA",
         "INIGO",
         u'F'},
        {{"I<UTOD231458907<<<<<<<<<<<<<<<", "7408122F1204159UTO<<<<<<<<<<<6", "ERIKSSON<<ANNA<MARIA<<<<<<<<<<"},
         ClaseDocumentoZona::Desconocido,
         "D23145890",
         "D23145890",
         "ERIKSSON",
         "ANNA MARIA",
         u'F'},
    };
    for (const Caso& c : casos) {
        const DatosZona d = InterpretaZona(Lineas(c.lineas), kHoy);
        ASSERT_TRUE(d.reconocido) << c.lineas.join('|').toStdString();
        EXPECT_EQ(d.lineas, c.lineas);
        EXPECT_EQ(d.clase, c.clase);
        EXPECT_EQ(d.numeroDocumento, c.numero);
        EXPECT_EQ(d.neto, c.neto);
        EXPECT_EQ(d.apellidos, c.apellidos);
        EXPECT_EQ(d.nombre, c.nombre);
        EXPECT_EQ(d.sexo, c.sexo);
        EXPECT_FALSE(d.nombreDudoso);
    }
}

TEST(ZonaMRZ, ReparaSoloLoQueConfirmanLosDigitosDeControl)
{
    const QStringList buena = {"IDESPBAA000589599999999R<<<<<<", "8001014F3101012ESP<<<<<<<<<<<5",
                               "ESPANOLA<ESPANOLA<<CARMEN<<<<<"};
    struct Caso {
        QStringList leidas;
        bool repara;
        QStringList esperadas = {}; // the card above when empty
    } casos[] = {
        // Letters and digits read as each other in fields of one kind.
        {{"IDESP8AA0OO589599999999R<<<<<<", "8OO1O14F31O1O12E5P<<<<<<<<<<<S", buena[2]}, true},
        // Fillers read as letters, one too many or one too few.
        {{"IDESPBAA000589599999999R<<K<<<", "8001014F3101012ESP<<<<<<<<<<<<5", buena[2]}, true},
        {{"IDESPBAA000589599999999R<<<<<", "8001014F3101012ESP<<<<<<<<<<5", buena[2]}, true},
        // A letter read as a digit where either shape would do: the shape that fits the reading wins.
        {{"P<D<<XIMENEZ<GARCIA<<INIGO<<<<<<<<<<<<<<<<<<", "D0Q5146494D<<7603237F2603287<<<<<<<<<<<<<<<4"},
         true,
         {"P<D<<XIMENEZ<GARCIA<<INIGO<<<<<<<<<<<<<<<<<<", "DOQ5146494D<<7603237F2603287<<<<<<<<<<<<<<<4"}},
        {{"P<FRALOPEZ<DE<HARO<DEL<RIO<<XAVIER<<<<<<<<<<", "7KF9480221FRA6503020M3204245<<<<<<<<<<<<<<<6"},
         true,
         {"P<FRALOPEZ<DE<HARO<DEL<RIO<<XAVIER<<<<<<<<<<", "ZKF9480221FRA6503020M3204245<<<<<<<<<<<<<<<6"}},
        // ...and when that shape fails its check, the shape one change away that passes it.
        {{"P<ITADEL<RIO<ECHEVERRIA<<ZOE<<<<<<<<<<<<<<<<", "SS013668241TA7305210F2503273<<<<<<<<<<<<<<<8"},
         true,
         {"P<ITADEL<RIO<ECHEVERRIA<<ZOE<<<<<<<<<<<<<<<<", "SSO1366824ITA7305210F2503273<<<<<<<<<<<<<<<8"}},
        // A wrong digit of the same kind: only the check digits can tell, and they refuse it.
        {{"IDESPBAA000589599999998R<<<<<<", buena[1], buena[2]}, false},
        {{buena[0], "8001024F3101012ESP<<<<<<<<<<<5", buena[2]}, false},
        {{"IDESPBAA000580599999999R<<<<<<", buena[1], buena[2]}, false},
        // The DNI letter must be the number's own.
        {{"IDESPBAA000589599999999T<<<<<<", "8001014F3101012ESP<<<<<<<<<<<7", buena[2]}, false},
        // A lost composite digit, a lost line.
        {{buena[0], "8001014F3101012ESP<<<<<<<<<<<<", buena[2]}, false},
        {{buena[0], buena[1]}, false},
    };
    for (const Caso& c : casos) {
        const DatosZona d = InterpretaZona(Lineas(c.leidas), kHoy);
        EXPECT_EQ(d.reconocido, c.repara) << c.leidas.join('|').toStdString();
        if (c.repara) {
            EXPECT_EQ(d.lineas, c.esperadas.isEmpty() ? buena : c.esperadas);
        }
    }
}

TEST(ZonaMRZ, LosNombresDudososSeSenalan)
{
    const QString l1 = "IDESPBAA000589599999999R<<<<<<";
    const QString l2 = "8001014F3101012ESP<<<<<<<<<<<5";
    struct Caso {
        QString nombre;
        QList<float> confianza;
        QString apellidos, nombrePila;
        bool dudoso;
    } casos[] = {
        {"ESPANOLA<ESPANOLA<<CARMEN<<K<<", {}, "ESPANOLA ESPANOLA", "CARMEN", true},
        {"ESPANOLA<ESPANOLA<<CARMENX<<<<", QList<float>(30, 99.0F), "ESPANOLA ESPANOLA", "CARMENX", false},
        {"ESPANOLA<ESPANOLA<<CARMENX<<<<", ConUnaDudosa(30, 25), "ESPANOLA ESPANOLA", "CARMENX", true},
        {"ESPAN0LA<ESPANOLA<<CARMEN<<<<<", {}, "ESPANOLA ESPANOLA", "CARMEN", true},
        {"ESPANOLA<ESPANOLA<<CARME", {}, "ESPANOLA ESPANOLA", "CARME", true},
    };
    for (const Caso& c : casos) {
        QList<LineaLeida> lineas = Lineas({l1, l2, c.nombre});
        lineas[2].confianza = c.confianza;
        const DatosZona d = InterpretaZona(lineas, kHoy);
        ASSERT_TRUE(d.reconocido) << c.nombre.toStdString();
        EXPECT_EQ(d.apellidos, c.apellidos);
        EXPECT_EQ(d.nombre, c.nombrePila);
        EXPECT_EQ(d.nombreDudoso, c.dudoso) << c.nombre.toStdString();
    }
}

// Readings of scanned documents that once passed every check digit with a wrong field: the
// characters as read, and the one read without confidence (0: two characters read in one cell).
TEST(ZonaMRZ, LoQueLosDigitosDeControlNoVenNoPasaPorBueno)
{
    struct Caso {
        QStringList lineas;
        int linea, posicion;
        float confianza;
        bool reconocido;
        QString numero, nombre;
        bool nombreDudoso;
    } casos[] = {
        // A G read as 6 and an 8 read as S weigh the same in every check: the shape of a Spanish
        // card's number decides.
        {{"IDESPOG6253928100130823E<<<<<<", "9910160F3111116ESP<<<<<<<<<<<3", "HERNANDEZ<DE<LA<TORRE<MARTINEZ"},
         0,
         7,
         40.0F,
         true,
         "OGG253928",
         "",
         false},
        {{"IRESPES97948856Y2474143R<<<<<<", "3507108F3208276ESP<<<<<<<<<<<2", "HERNANDEZ<DE<LA<TORRE<QUINONES"},
         0,
         6,
         91.7F,
         true,
         "E89794885",
         "",
         false},
        // Other states' passport numbers have many shapes: a doubtful twin is not trusted...
        {{"P<ITANUNEZ<DEL<RIO<<ZOE<<<<<<<<<<<<<<<<<<<<<", "LH64254218ITA4808282F3610044<<<<<<<<<<<<<<<6"},
         1,
         2,
         0.0F,
         false,
         "",
         "",
         false},
        {{"P<PRTSANCHEZ<CASTANO<<XAVIER<<<<<<<<<<<<<<<<", "OY65443732PRT8612102F2803205<<<<<<<<<<<<<<<6"},
         1,
         2,
         90.0F,
         false,
         "",
         "",
         false},
        // ...and one read with confidence is taken as read.
        {{"P<ITANUNEZ<DEL<RIO<<ZOE<<<<<<<<<<<<<<<<<<<<<", "LH64254218ITA4808282F3610044<<<<<<<<<<<<<<<6"},
         1,
         2,
         99.0F,
         true,
         "LH6425421",
         "ZOE",
         false},
        // Fillers read as letters between names, which no check digit guards.
        {{"IRESPE365828918Z6766379Z<<<<<<", "8608125F3112043ESP<<<<<<<<<<<8", "DEXLA<FUENTE<DE<LOS<SANTOS<<XA"},
         2,
         2,
         0.0F,
         true,
         "E36582891",
         "XA",
         true},
        {{"P<FRAONATE<SAN<MARTIN<<JOSEXANTONIO<<<<<<<<<", "HXC7539491FRA9110270M2507101<<<<<<<<<<<<<<<6"},
         0,
         27,
         95.6F,
         true,
         "HXC753949",
         "JOSEXANTONIO",
         true},
        // A filler where nothing was read may be characters the recogniser lost; one read with
        // little confidence is still a filler.
        {{"P<ITANUNEZ<DEL<RIO<<ZOE<<<<<<<<<<<<<<<<<<<<<", "LH64254218ITA4808282F3610044<<<<<<<<<<<<<<<6"},
         1,
         30,
         0.0F,
         false,
         "",
         "",
         false},
        {{"P<ITANUNEZ<DEL<RIO<<ZOE<<<<<<<<<<<<<<<<<<<<<", "LH64254218ITA4808282F3610044<<<<<<<<<<<<<<<6"},
         1,
         30,
         40.0F,
         true,
         "LH6425421",
         "ZOE",
         false},
        // "ZCZ" read "202", the C with a 0 in its cell: the two weigh the same in every check, and
        // the digits fit another shape of the number.
        {{"P<FRASAN<MARTIN<MARTINEZ<<INAKI<<<<<<<<<<<<<", "2029674057FRA3505078M2607207<<<<<<<<<<<<<<<0"},
         1,
         1,
         0.0F,
         false,
         "",
         "",
         false},
        // A Z read as 2 at the head of an N.I.E.: the composite check tells them apart.
        {{"IRESPE28667370121262922C<<<<<<", "4708050F3501025ESP<<<<<<<<<<<1", "ODONNELL<ALVAREZ<<ROCIO<<<<<<<"},
         0,
         15,
         99.0F,
         true,
         "E28667370",
         "ROCIO",
         false},
    };
    for (const Caso& c : casos) {
        QList<LineaLeida> lineas = Lineas(c.lineas);
        for (qsizetype i = 0; i < lineas.size(); ++i)
            lineas[i].confianza = i == c.linea ? ConUnaDudosa(int(c.lineas.at(i).size()), c.posicion, c.confianza)
                                               : QList<float>(c.lineas.at(i).size(), 99.0F);
        const DatosZona d = InterpretaZona(lineas, kHoy);
        SCOPED_TRACE(c.lineas.join('|').toStdString());
        ASSERT_EQ(d.reconocido, c.reconocido);
        if (!c.reconocido)
            continue;
        EXPECT_EQ(d.numeroDocumento, c.numero);
        if (!c.nombre.isEmpty()) {
            EXPECT_EQ(d.nombre, c.nombre);
        }
        EXPECT_EQ(d.nombreDudoso, c.nombreDudoso);
    }
}

TEST(ZonaMRZ, SexoYNacionalidadDudososQuedanVacios)
{
    const QStringList lineas = {"P<FRAONATE<SAN<MARTIN<<JOSE<ANTONIO<<<<<<<<<",
                                "HXC7539491FRA9110270M2507101<<<<<<<<<<<<<<<6"};
    struct Caso {
        int posicion;
        QChar sexo;
        QString nacionalidad;
    } casos[] = {{20, QChar(), "FRA"}, {11, u'M', ""}, {0, u'M', "FRA"}};
    for (const Caso& c : casos) {
        QList<LineaLeida> leidas = Lineas(lineas);
        leidas[0].confianza = QList<float>(44, 99.0F);
        leidas[1].confianza = ConUnaDudosa(44, c.posicion, 96.0F);
        const DatosZona d = InterpretaZona(leidas, kHoy);
        ASSERT_TRUE(d.reconocido) << c.posicion;
        EXPECT_EQ(d.sexo, c.sexo);
        EXPECT_EQ(d.sexoDudoso, c.sexo.isNull());
        EXPECT_EQ(d.nacionalidad, c.nacionalidad);
        EXPECT_EQ(d.nacionalidadDudosa, c.nacionalidad.isEmpty());
    }
}

} // namespace
