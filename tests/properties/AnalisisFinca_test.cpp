// The registry-text routines: the type finder's order, the boundary tags, rustic areas and the
// municipality codes of the address.
#include "ConFincas.h"
#include "properties/AnalisisFinca.h"

#include "outside/text/Rnumcad.h"

#include <gtest/gtest.h>

namespace {

using AnalisisFinca = ConFincas;

// BuscaFincaTipo sets TIPOFINCA from the first rule the description matches, so order decides.
// "PIEZA DE TIERRA DE REGADIO" gives 1 while "TIERRA DE REGADIO" alone gives 2, and text matching
// no rule, such as "PISO EN CALLE MAYOR", ends at 7.
TEST_F(AnalisisFinca, TypeFinderTakesTheFirstRuleThatMatches)
{
    struct Caso {
        const char* descripcion;
        int tipo;
    };
    const Caso casos[] = {
        {"FINCA URBANA: LOCAL COMERCIAL CON TRASTERO", 11},
        {"VIVIENDA UNIFAMILIAR AISLADA CON GARAJE", 10},
        {"VIVIENDA UNIFAMILIAR CON ANEJOS, TERRENO DE SECANO", 1},
        {"PIEZA DE TIERRA DE REGADIO", 1},
        {"TIERRA DE REGADIO", 2},
        {"TIERRA DE REGADÍO", 7}, // keywords carry no accents
        {"VIVIENDA RURAL DE DOS PLANTAS", 3},
        {"EDIFICIO AGRICOLA", 4},
        {"EXPLOTACION AGRICOLA", 5},
        {"OTRAS RUSTICA", 6},
        {"FINCA RUSTICA", 1},
        {"VIVIENDA Y GARAJE", 7},
        {"PISO SIN ANEJOS", 8},
        {"VIVIENDA ADOSADA", 9},
        {"PLAZA DE GARAJE NUMERO 5", 12},
        {"OFICINA EN PLANTA PRIMERA", 13},
        {"TRASTERO NUMERO 3", 14},
        {"SOLAR EN CALLE NUEVA", 15},
        {"NAVE INDUSTRIAL", 16},
        {"OTRAS EDIFICACIONES", 17},
        {"APROVECHAMIENTO URBANISTICO", 18},
        {"OTROS USOS", 19},
        {"CONCESION ADMINISTRATIVA DE PUESTO", 20},
        {"vivienda adosada", 7}, // case-sensitive
        {"PISO EN CALLE MAYOR", 7},
    };
    for (const Caso& caso : casos) {
        registroNuevo();
        BuscaFincaTipo(QString::fromUtf8(caso.descripcion));
        EXPECT_EQ(campo("TIPOFINCA").AsInteger(), caso.tipo) << caso.descripcion;
    }
    // An empty description leaves the type already in the record.
    registroNuevo();
    campo("TIPOFINCA").SetAsInteger(4);
    BuscaFincaTipo(QString());
    EXPECT_EQ(campo("TIPOFINCA").AsInteger(), 4);
}

// Each side gets the text between its tag and the next "[", with spaces kept and line breaks made
// spaces. NORTE, SUR, ESTE and OESTE fill FRENTE, FONDO, DERECHA and IZQUIERDA.
TEST_F(AnalisisFinca, BoundariesSplitByTheirTags)
{
    struct Caso {
        const char* linderos;
        const char* frente;
        const char* derecha;
        const char* izquierda;
        const char* fondo;
    };
    const Caso casos[] = {
        {"[NORTE] CALLE MAYOR [SUR] RIO [ESTE] FINCA VECINA [OESTE] CAMINO", " CALLE MAYOR ", " FINCA VECINA ",
         " CAMINO", " RIO "},
        // the relative tag wins over the cardinal one, wherever it is
        {"LINDA: [NORTE] RIO [FRENTE] CALLE\nALTA [FONDO] PATIO", " CALLE ALTA ", "", "", " PATIO"},
        {"SIN ETIQUETAS", "", "", "", ""},
        // a lower-case tag does not mark a side
        {"[norte] CALLE [DERECHA] CASA [Derecha]", "", " CASA ", "", ""},
    };
    for (const Caso& caso : casos) {
        registroNuevo();
        // Preset so the cases show every side is written, and cleared when its tag is absent.
        campo("FRENTE").SetAsString(QStringLiteral("ANTES"));
        BuscaFincaLinderos(QString::fromUtf8(caso.linderos));
        EXPECT_EQ(campo("FRENTE").AsString(), QString::fromUtf8(caso.frente)) << caso.linderos;
        EXPECT_EQ(campo("DERECHA").AsString(), QString::fromUtf8(caso.derecha)) << caso.linderos;
        EXPECT_EQ(campo("IZQUIERDA").AsString(), QString::fromUtf8(caso.izquierda)) << caso.linderos;
        EXPECT_EQ(campo("FONDO").AsString(), QString::fromUtf8(caso.fondo)) << caso.linderos;
    }
}

// Units convert at 10000 per hectare, 100 per area and 1 per centiarea: 2*10000 + 15*100 + 30 =
// 21530. With a unit the dot groups thousands ("1.500" is 1500); without one it is the decimal
// point. A number written in words counts for nothing.
TEST_F(AnalisisFinca, RusticAreasInSquareMetres)
{
    struct Caso {
        const char* texto;
        double metros;
    };
    const Caso casos[] = {
        {"2 HECTAREAS, 15 AREAS Y 30 CENTIAREAS", 21530},
        {"1.500 CENTIAREAS", 1500},
        {"850.75", 850.75},
        {"3 CENTIAREAS", 3},
        {"1 HECTAREA", 10000},
        {"0 HECTAREAS 5 AREAS", 500},
        {"UNA AREA Y 7 CENTIAREAS", 7},
        {"", 0},
        {"CERO", 0},
    };
    // While the registry note is read the separator is "."; a "," in the text is taken for one.
    const TSeparadorDecimal punto(u'.');
    for (const Caso& caso : casos) {
        // Preset to -1 so every case, the empty ones included, shows the value is written.
        double superficie = -1;
        ExtraeSuperficiesRustica(QString::fromUtf8(caso.texto), superficie);
        EXPECT_DOUBLE_EQ(superficie, caso.metros) << caso.texto;
    }
    double superficie = 0;
    ExtraeSuperficiesRustica(QStringLiteral("850,75"), superficie);
    EXPECT_DOUBLE_EQ(superficie, 850.75);
}

// BuscaDireccionFinca finds the municipality by LOCALIDAD, limited to CODPROVINCIA when that is
// set. It falls back to CODPOSTAL only when no province is known. CODINE is the province's two
// digits followed by the municipality's three.
TEST_F(AnalisisFinca, AddressCodesByNameOrPostalCode)
{
    struct Caso {
        const char* localidad;
        const char* provincia;
        const char* postal;
        const char* ine;
        const char* municipio;
        const char* provinciaFinal;
    };
    const Caso casos[] = {
        {"MOTRIL", "", "", "18140", "140", "18"},
        {"MOTRIL", "28", "", "", "", "28"},               // restricted to another province
        {"NO EXISTE", "", "18600", "18140", "140", "18"}, // by postal code instead
        {"NO EXISTE", "28", "18600", "", "", "28"},       // a province already known keeps the postal code out
    };
    for (const Caso& caso : casos) {
        registroNuevo();
        campo("LOCALIDAD").SetAsString(QString::fromUtf8(caso.localidad));
        campo("CODPROVINCIA").SetAsString(QString::fromUtf8(caso.provincia));
        campo("CODPOSTAL").SetAsString(QString::fromUtf8(caso.postal));
        // Set beforehand so each case shows VECINDAD is always cleared.
        campo("VECINDAD").SetAsString(QStringLiteral("ALGO"));
        BuscaDireccionFinca();
        EXPECT_EQ(campo("CODINE").AsString(), QString::fromUtf8(caso.ine)) << caso.localidad << caso.provincia;
        EXPECT_EQ(campo("CODMUNICIPIO").AsString(), QString::fromUtf8(caso.municipio));
        EXPECT_EQ(campo("CODPROVINCIA").AsString(), QString::fromUtf8(caso.provinciaFinal));
        EXPECT_EQ(campo("VECINDAD").AsString(), QString());
    }
}

} // namespace
