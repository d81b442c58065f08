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
    } casos[] = {
        // Letters and digits read as each other in fields of one kind.
        {{"IDESP8AA0OO589599999999R<<<<<<", "8OO1O14F31O1O12E5P<<<<<<<<<<<S", buena[2]}, true},
        // Fillers read as letters, one too many or one too few.
        {{"IDESPBAA000589599999999R<<K<<<", "8001014F3101012ESP<<<<<<<<<<<<5", buena[2]}, true},
        {{"IDESPBAA000589599999999R<<<<<", "8001014F3101012ESP<<<<<<<<<<5", buena[2]}, true},
        // A letter read as a digit where either shape would do: the shape that fits the reading wins.
        {{"P<D<<XIMENEZ<GARCIA<<INIGO<<<<<<<<<<<<<<<<<<", "D0Q5146494D<<7603237F2603287<<<<<<<<<<<<<<<4"}, true},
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
        if (c.repara && c.leidas.size() == 3) {
            EXPECT_EQ(d.lineas, buena);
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
        {"ESPANOLA<ESPANOLA<<CARMENX<<<<", QList<float>(30, 95.0F), "ESPANOLA ESPANOLA", "CARMENX", false},
        {"ESPANOLA<ESPANOLA<<CARMENX<<<<",
         [] {
             QList<float> c(30, 95.0F);
             c[25] = 40.0F;
             return c;
         }(),
         "ESPANOLA ESPANOLA", "CARMENX", true},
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

} // namespace
