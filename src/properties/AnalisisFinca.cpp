/*
 * Fills fields of the current finca record (DMEscanerFincas->CDSFinca) from texts read from a
 * document. It finds the finca type from keywords in the description, splits a boundaries text
 * into its four sides, turns a rustic area written in hectares, ares and centiares into one
 * number, and finds the municipality codes from the locality or postal code. The field writers go
 * through campo and need the data module to exist. The area routine hands its result back through
 * its argument instead.
 */
#include "properties/AnalisisFinca.h"

#include "properties/AjustesFincas.h"
#include "properties/DMEscanerFincas.h"

#include "reference/BusquedasCodigos.h"

#include "outside/text/Rnumcad.h"

#include <array>
#include <initializer_list>

namespace {

// The module is used without a check, so DMEscanerFincas must already exist.
TField& campo(const char* nombre)
{
    return *DMEscanerFincas->CDSFinca.FieldByName(QLatin1String(nombre));
}

// One rule: any of its phrases found in the description gives its type number.
struct ReglaTipo {
    std::initializer_list<const char*> palabras;
    int tipo;
};

// In the order they are tried: the rustic words first, then the urban ones from the most telling.
const std::array<ReglaTipo, 21> kReglasTipo{{
    {{"PIEZA DE TIERRA", "SECANO", "SECA"}, 1},
    {{"REGADIO"}, 2},
    {{"VIVIENDA RURAL", "VIVIENDA RUSTICA"}, 3},
    {{"EDIFICIO AGRICOLA", "EDIFICIO RUSTICO"}, 4},
    {{"EXPLOTACION AGRICOLA"}, 5},
    {{"OTROS RUSTICA", "OTRAS RUSTICA"}, 6},
    {{"RUSTICA"}, 1},
    {{"CON ANEJOS", "VIVIENDA Y GARAJE"}, 7},
    {{"SIN ANEJOS"}, 8},
    {{"ADOSADA"}, 9},
    {{"CASA CON TERRENO", "CASA Y TERRENO", "AISLADA"}, 10},
    {{"LOCAL"}, 11},
    {{"APARCAMIENTO", "GARAJE", "PARKING", "APARCAMENT", "COCHERA"}, 12},
    {{"OFICINA"}, 13},
    {{"TRASTERO"}, 14},
    {{"TERRENO URBANO NO EDIFICADO", "TERRENO NO EDIFICADO", "SOLAR"}, 15},
    {{"NAVE INDUSTRIAL", "EDIFICIO INDUSTRIAL", "INDUSTRIAL"}, 16},
    {{"OTRAS EDIFICACIONES"}, 17},
    {{"APROVECHAMIENTO URBANISTICO"}, 18},
    {{"OTROS", "OTRAS"}, 19},
    {{"CONCESION ADMINISTRATIVA", "CONCESIONES ADMINISTRATIVAS"}, 20},
}};
// A description that matches no rule gets type 7, the same type as "CON ANEJOS".
constexpr int kTipoSinRegla = 7;

// The first phrase found wins, and the search is case-sensitive. For example "VIVIENDA RUSTICA"
// gives 3 and not 1, because its rule comes before the one for "RUSTICA".
int tipoDeDescripcion(const QString& descripcion)
{
    for (const ReglaTipo& regla : kReglasTipo)
        for (const char* palabra : regla.palabras)
            if (descripcion.contains(QLatin1String(palabra)))
                return regla.tipo;
    return kTipoSinRegla;
}

struct LadoLindero {
    const char* campo;
    QLatin1String relativa;
    QLatin1String cardinal;
};

QString ladoDe(const QString& linderos, const LadoLindero& lado)
{
    // The relative marker ("[FRENTE]") is looked for first, and the cardinal one ("[NORTE]") only
    // when the relative marker is absent. Both searches are case-sensitive.
    qsizetype desde = linderos.indexOf(lado.relativa);
    if (desde < 0)
        desde = linderos.indexOf(lado.cardinal);
    if (desde < 0)
        return {};
    QString pieza = linderos.mid(desde);
    // Both markers are removed everywhere in the rest of the text before the cut, so the next "["
    // is the start of another side.
    pieza.remove(lado.relativa, Qt::CaseInsensitive);
    pieza.remove(lado.cardinal, Qt::CaseInsensitive);
    // For example "[FRENTE] calle Mayor [FONDO] río" gives " calle Mayor " for the front, which is
    // not trimmed. A side without a marker gives "", which clears its field.
    const qsizetype siguiente = pieza.indexOf(u'[');
    if (siguiente >= 0)
        pieza.truncate(siguiente);
    return pieza.replace(u'\n', u' ').replace(u'\r', u' ');
}

// Where the unit word counts in the text, or -1. Ares are no ares at the end of "CENTIAREAS".
qsizetype posicionUnidad(const QString& texto, QLatin1String unidad, bool descartaCentiareas)
{
    // An "AREA" or "AREAS" found at the end of "CENTIAREA" is skipped, and the next one is tried.
    for (qsizetype i = texto.indexOf(unidad); i >= 0; i = texto.indexOf(unidad, i + 1))
        if (!descartaCentiareas || i < 5 || texto.mid(i - 5, 5) != QLatin1String("CENTI"))
            return i;
    return -1;
}

// The number before the unit ("AREAS" when it counts, else "AREA"); the text goes on after it.
double cortaUnidad(QString& texto, QLatin1String plural, QLatin1String singular, bool descartaCentiareas)
{
    QLatin1String unidad = plural;
    // The plural is tried first, so cutting "AREA" never leaves the "S" of "AREAS" at the start of
    // the rest.
    qsizetype posicion = posicionUnidad(texto, plural, descartaCentiareas);
    if (posicion < 0) {
        unidad = singular;
        posicion = posicionUnidad(texto, singular, descartaCentiareas);
    }
    if (posicion < 0)
        return 0;
    const QString numero = texto.left(posicion).trimmed();
    // The number and the unit are cut off, so the next unit is searched only after this one.
    texto = texto.mid(posicion + unidad.size());
    return DejaSoloNumeros(numero, false).toDouble();
}

} // namespace

// An empty description leaves the type field as it was.
void BuscaFincaTipo(const QString& descripcion)
{
    if (descripcion.isEmpty())
        return;
    campo("TIPOFINCA").SetAsInteger(tipoDeDescripcion(descripcion));
}

void BuscaFincaLinderos(const QString& linderos)
{
    if (linderos.isEmpty())
        return;
    // Each side is always written, so a side missing from a non-empty text becomes empty.
    static const std::array<LadoLindero, 4> lados{{
        {"FRENTE", QLatin1String("[FRENTE]"), QLatin1String("[NORTE]")},
        {"FONDO", QLatin1String("[FONDO]"), QLatin1String("[SUR]")},
        {"DERECHA", QLatin1String("[DERECHA]"), QLatin1String("[ESTE]")},
        {"IZQUIERDA", QLatin1String("[IZQUIERDA]"), QLatin1String("[OESTE]")},
    }};
    for (const LadoLindero& lado : lados)
        campo(lado.campo).SetAsString(ladoDe(linderos, lado));
}

void ExtraeSuperficiesRustica(const QString& texto, double& superficie)
{
    superficie = 0;
    static const std::array<QLatin1String, 6> unidades{QLatin1String("HECTAREAS"),  QLatin1String("HECTAREA"),
                                                       QLatin1String("AREAS"),      QLatin1String("AREA"),
                                                       QLatin1String("CENTIAREAS"), QLatin1String("CENTIAREA")};
    bool conUnidades = false;
    for (QLatin1String unidad : unidades)
        conUnidades = conUnidades || texto.contains(unidad);
    // Without any unit word, the text is read as one number with "," as the decimal mark.
    if (!conUnidades) {
        superficie = StrToFloat(DejaSoloNumeros(texto, true).replace(u',', u'.'));
        return;
    }
    // With units, "." and "," only group thousands.
    QString resto = texto;
    // With units, all commas and points are removed, so "1.250 AREAS" reads as 1250.
    resto.remove(u',').remove(u'.');
    // Hectares are cut first, so the "AREAS" inside "HECTAREAS" is gone before ares are searched.
    const double hectareas = cortaUnidad(resto, QLatin1String("HECTAREAS"), QLatin1String("HECTAREA"), false);
    const double areas = cortaUnidad(resto, QLatin1String("AREAS"), QLatin1String("AREA"), true);
    const double centiareas = cortaUnidad(resto, QLatin1String("CENTIAREAS"), QLatin1String("CENTIAREA"), false);
    // For example "2 HECTAREAS 30 AREAS 15 CENTIAREAS" gives 2×10000 + 30×100 + 15 = 23015.
    superficie = (hectareas > 0 ? hectareas * 10000 : 0) + (areas > 0 ? areas * 100 : 0) + centiareas;
}

void BuscaDireccionFinca()
{
    const QString provinciaLeida = campo("CODPROVINCIA").AsString();
    // The province is passed in and out, so the name search starts from the stored province and
    // may replace it.
    QString codProvincia = provinciaLeida;
    const QString localidad = campo("LOCALIDAD").AsString();
    const QString codPostal = campo("CODPOSTAL").AsString();
    // The neighbourhood is cleared on every call.
    campo("VECINDAD").SetAsString(QString());
    const QString alias = AliasFincas();
    const bool codigosPostales = CodigosPostalesActivos();
    QString codIne;
    QString codMunicipio;
    BusquedaCodigosMunicipioPorNombre(alias, codigosPostales, localidad, provinciaLeida, codIne, codMunicipio,
                                      codProvincia);
    // The postal code is tried only when the name search left all three codes empty; a province
    // that is kept unchanged is enough to skip it.
    if (!codPostal.isEmpty() && codIne.isEmpty() && codMunicipio.isEmpty() && codProvincia.isEmpty())
        BusquedaCodigosMunicipioPorCodPostal(alias, codigosPostales, codPostal, codIne, codMunicipio, codProvincia);
    // All three fields are overwritten, even with empty codes when neither search found any.
    campo("CODINE").SetAsString(codIne);
    campo("CODMUNICIPIO").SetAsString(codMunicipio);
    campo("CODPROVINCIA").SetAsString(codProvincia);
}
