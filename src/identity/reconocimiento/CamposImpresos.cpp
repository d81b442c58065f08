#include "identity/reconocimiento/CamposImpresos.h"

#include "outside/text/Rnumcad.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <numeric>
#include <vector>

namespace {

// Printed text has no check digit: a line is taken only when every character was read this surely.
constexpr float kConfianzaImpresa = 88.0F;
// A line read with less confidence than this on average is a smudge or an edge, not a line of text.
constexpr float kConfianzaLinea = 30.0F;

enum class Bloque { Ninguno, Nacimiento, Padres, Domicilio };

struct Etiqueta {
    Bloque bloque;
    const char* texto; // capitals without accents or signs
    int desviaciones;  // characters the recogniser may get wrong and the label still be known
    qsizetype lineas;  // value lines under it
};

constexpr std::array<Etiqueta, 3> kEtiquetas = {{{Bloque::Nacimiento, "LUGARDENACIMIENTO", 2, 2},
                                                 {Bloque::Padres, "HIJOADE", 1, 1},
                                                 {Bloque::Domicilio, "DOMICILIO", 1, 3}}};

const QStringList& Provincias()
{
    static const QStringList provincias = {QStringLiteral("ÁLAVA"),       QStringLiteral("ALBACETE"),
                                           QStringLiteral("ALICANTE"),    QStringLiteral("ALMERÍA"),
                                           QStringLiteral("ÁVILA"),       QStringLiteral("BADAJOZ"),
                                           QStringLiteral("BALEARES"),    QStringLiteral("BARCELONA"),
                                           QStringLiteral("BURGOS"),      QStringLiteral("CÁCERES"),
                                           QStringLiteral("CÁDIZ"),       QStringLiteral("CASTELLÓN"),
                                           QStringLiteral("CIUDAD REAL"), QStringLiteral("CÓRDOBA"),
                                           QStringLiteral("A CORUÑA"),    QStringLiteral("CUENCA"),
                                           QStringLiteral("GIRONA"),      QStringLiteral("GRANADA"),
                                           QStringLiteral("GUADALAJARA"), QStringLiteral("GUIPÚZCOA"),
                                           QStringLiteral("HUELVA"),      QStringLiteral("HUESCA"),
                                           QStringLiteral("JAÉN"),        QStringLiteral("LEÓN"),
                                           QStringLiteral("LLEIDA"),      QStringLiteral("LA RIOJA"),
                                           QStringLiteral("LUGO"),        QStringLiteral("MADRID"),
                                           QStringLiteral("MÁLAGA"),      QStringLiteral("MURCIA"),
                                           QStringLiteral("NAVARRA"),     QStringLiteral("OURENSE"),
                                           QStringLiteral("ASTURIAS"),    QStringLiteral("PALENCIA"),
                                           QStringLiteral("LAS PALMAS"),  QStringLiteral("PONTEVEDRA"),
                                           QStringLiteral("SALAMANCA"),   QStringLiteral("SANTA CRUZ DE TENERIFE"),
                                           QStringLiteral("CANTABRIA"),   QStringLiteral("SEGOVIA"),
                                           QStringLiteral("SEVILLA"),     QStringLiteral("SORIA"),
                                           QStringLiteral("TARRAGONA"),   QStringLiteral("TERUEL"),
                                           QStringLiteral("TOLEDO"),      QStringLiteral("VALENCIA"),
                                           QStringLiteral("VALLADOLID"),  QStringLiteral("VIZCAYA"),
                                           QStringLiteral("ZAMORA"),      QStringLiteral("ZARAGOZA"),
                                           QStringLiteral("CEUTA"),       QStringLiteral("MELILLA")};
    return provincias;
}

bool EsRuido(const LineaLeida& linea)
{
    if (linea.texto.trimmed().isEmpty())
        return true;
    if (linea.confianza.isEmpty())
        return false;
    const float suma = std::accumulate(linea.confianza.begin(), linea.confianza.end(), 0.0F);
    return suma / float(linea.confianza.size()) < kConfianzaLinea;
}

// Edit distance between two short texts.
int Distancia(const QString& a, const QString& b)
{
    std::vector<int> fila(size_t(b.size()) + 1);
    std::iota(fila.begin(), fila.end(), 0);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        int diagonal = fila[0];
        fila[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int arriba = fila[size_t(j)];
            fila[size_t(j)] =
                std::min({arriba + 1, fila[size_t(j - 1)] + 1, diagonal + (a.at(i - 1) == b.at(j - 1) ? 0 : 1)});
            diagonal = arriba;
        }
    }
    return fila.back();
}

const Etiqueta* EtiquetaDe(const QString& linea)
{
    QString letras;
    for (QChar c : QuitaAcento(linea.toUpper()))
        if (c >= u'A' && c <= u'Z')
            letras += c;
    for (const Etiqueta& e : kEtiquetas) {
        if (Distancia(letras, QString::fromLatin1(e.texto)) <= e.desviaciones)
            return &e;
    }
    return nullptr;
}

bool CaracterImpreso(QChar c)
{
    static const QString signos = QStringLiteral(" .,/-'ºª");
    return c.isLetterOrNumber() || signos.contains(c);
}

// The line's text when every character is one printed text holds and was read with confidence;
// empty otherwise. Accents are dropped (not Ñ): a small mark is the easiest thing to misread.
QString Segura(const LineaLeida& linea)
{
    for (qsizetype i = 0; i < linea.texto.size(); ++i) {
        const float confianza = i < linea.confianza.size() ? linea.confianza.at(i) : 100.0F;
        if (!CaracterImpreso(linea.texto.at(i)) || confianza < kConfianzaImpresa)
            return {};
    }
    return QuitaAcento(linea.texto.simplified());
}

// The province as it is written, when the line holds one.
QString Provincia(const LineaLeida& linea)
{
    const QString texto = Segura(linea);
    const QStringList& provincias = Provincias();
    const auto es = std::find_if(provincias.begin(), provincias.end(),
                                 [&](const QString& p) { return !texto.isEmpty() && QuitaAcento(p) == texto; });
    return es == provincias.end() ? QString() : *es;
}

void Rellena(Bloque bloque, const QList<LineaLeida>& valores, DatosImpresos& datos)
{
    switch (bloque) {
    case Bloque::Nacimiento:
        datos.localidadNacimiento = Segura(valores.at(0));
        datos.provinciaNacimiento = Provincia(valores.at(1));
        break;
    case Bloque::Padres: {
        const QStringList nombres = Segura(valores.at(0)).split(u'/');
        if (nombres.size() == 2 && !nombres.at(0).trimmed().isEmpty() && !nombres.at(1).trimmed().isEmpty()) {
            datos.padre = nombres.at(0).trimmed();
            datos.madre = nombres.at(1).trimmed();
        }
        break;
    }
    case Bloque::Domicilio:
        datos.domicilio = Segura(valores.at(0));
        datos.localidad = Segura(valores.at(1));
        datos.provincia = Provincia(valores.at(2));
        break;
    case Bloque::Ninguno:
        break;
    }
}

} // namespace

DatosImpresos InterpretaImpresos(const QList<LineaLeida>& lineas)
{
    DatosImpresos datos;
    // Each label with the lines up to the next one: a block holding more or fewer lines than its
    // label has was read with a line lost or one too many, and no line of it can be placed.
    const Etiqueta* actual = nullptr;
    QList<LineaLeida> valores;
    const auto cierra = [&] {
        if (actual && valores.size() == actual->lineas)
            Rellena(actual->bloque, valores, datos);
        valores.clear();
    };
    for (const LineaLeida& linea : lineas) {
        if (const Etiqueta* etiqueta = EtiquetaDe(linea.texto)) {
            cierra();
            actual = etiqueta;
        } else if (!EsRuido(linea)) {
            valores << linea;
        }
    }
    cierra();
    return datos;
}
