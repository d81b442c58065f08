// Our analyzer on invented registry notes: what it reads from a text PDF and from a scan, the
// values it refuses, and the registry-note XML the import takes, cadastre section included.
#include "properties/analizador/AnalizadorPropio.h"
#include "properties/analizador/LecturaNotaSimple.h"
#include "properties/analizador/PaginasNota.h"

#include "GeneradorNotas.h"
#include "ServidorHttpPrueba.h"
#include "TestSupport.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/config/FicheroIni.h"
#include "outside/xml/Rxml.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace {

void comparaConVerdad(const LecturaNotaSimple& leida, const NotaInventada& nota)
{
    for (const CampoLectura& campo : CamposLectura())
        EXPECT_EQ(leida.*campo.valor, nota.verdad.*campo.valor) << nota.nombre.toStdString() << ' ' << campo.elemento;
}

TEST(LecturaNotaSimple, TextPdfsAreReadFieldByField)
{
    QTemporaryDir carpeta;
    const std::vector<NotaInventada> notas = NotasInventadas();
    for (const std::size_t i : {0u, 3u, 5u, 6u}) { // urban with every address part, rustic, no reference, a road
        const QString pdf = carpeta.filePath(notas[i].nombre + QStringLiteral(".pdf"));
        EscribeNotaPdf(notas[i], pdf);
        const std::optional<QStringList> paginas = TextoDePaginas({pdf});
        ASSERT_TRUE(paginas);
        comparaConVerdad(LeeNotaSimple(*paginas), notas[i]);
    }
}

TEST(LecturaNotaSimple, ScansAreRecognised)
{
    QTemporaryDir carpeta;
    const NotaInventada nota = NotasInventadas().at(1);
    const QString jpg = carpeta.filePath(QStringLiteral("hoja.jpg"));
    ASSERT_TRUE(NotaEscaneada(nota).save(jpg, "JPG", 90));
    const std::optional<QStringList> paginas = TextoDePaginas({jpg});
    ASSERT_TRUE(paginas);
    const LecturaNotaSimple leida = LeeNotaSimple(*paginas);
    EXPECT_EQ(leida.referenciaCatastral, nota.verdad.referenciaCatastral);
    EXPECT_EQ(leida.numeroFinca, nota.verdad.numeroFinca);
    EXPECT_EQ(leida.plazaRegistro, nota.verdad.plazaRegistro);
    EXPECT_EQ(leida.tomo, nota.verdad.tomo);
    EXPECT_EQ(leida.tipoFinca, nota.verdad.tipoFinca);

    QString motivo;
    EXPECT_FALSE(TextoDePaginas({carpeta.filePath(QStringLiteral("no-existe.jpg"))}, &motivo));
    EXPECT_TRUE(motivo.contains(QStringLiteral("no-existe.jpg")));
}

TEST(LecturaNotaSimple, NothingIsInvented)
{
    struct Caso {
        const char* texto;
        const char* referencia;
        const char* idufir;
        const char* finca;
    };
    const Caso casos[] = {
        // a control letter wrong, an IDUFIR one digit short
        {"Referencia catastral: 9872023VH5797S0001WY\nIDUFIR: 1801400012345\nFINCA DE MOTRIL Nº: 12", "", "", "12"},
        {"Referencia catastral: 9872023 VH5797S 0001 WX\nCRU: 18014000123456", "9872023VH5797S0001WX", "18014000123456",
         ""},
        {"Una página que no es una nota simple.", "", "", ""},
    };
    for (const Caso& caso : casos) {
        const LecturaNotaSimple leida = LeeNotaSimple({QString::fromUtf8(caso.texto)});
        EXPECT_EQ(leida.referenciaCatastral, QLatin1String(caso.referencia)) << caso.texto;
        EXPECT_EQ(leida.idufir, QLatin1String(caso.idufir)) << caso.texto;
        EXPECT_EQ(leida.numeroFinca, QLatin1String(caso.finca)) << caso.texto;
    }
    const LecturaNotaSimple nada = LeeNotaSimple({QStringLiteral("Una página que no es una nota simple.")});
    for (const CampoLectura& campo : CamposLectura())
        EXPECT_TRUE((nada.*campo.valor).isEmpty()) << campo.elemento;
}

// "Nº" as scans come out of the recogniser: the sign is read as stray marks or as a digit that only
// a separator tells from the number.
TEST(LecturaNotaSimple, NumberSignAsRecognised)
{
    struct Caso {
        const char* registro;
        const char* plaza;
        const char* numeroRegistro;
        const char* finca;
        const char* numeroFinca;
    };
    const Caso casos[] = {
        {"REGISTRO DE LA PROPIEDAD DE MOTRIL N2 1", "MOTRIL", "1", "FINCA DE MOTRIL N9: 76432", "76432"},
        {"REGISTRO DE LA PROPIEDAD DE MADRID N?2 4", "MADRID", "4", "FINCA DE MADRID N?: 9514/18", "9514"},
        {"REGISTRO DE LA PROPIEDAD DE GRANADA N2£ 1", "GRANADA", "1", "FINCA DE GRANADA NC: 55247", "55247"},
        {"REGISTRO DE LA PROPIEDAD DE ALCALÁ DE HENARES N 2", "ALCALÁ DE HENARES", "2", "FINCA DE MOTRIL N: 12", "12"},
        {"REGISTRO DE LA PROPIEDAD DE MÁLAGA Nº1", "MÁLAGA", "1", "FINCA N.º 7", "7"},
        // the sign read as a digit and joined to the number: no reading
        {"REGISTRO DE LA PROPIEDAD DE MÁLAGA N21", "", "", "FINCA DE MOTRIL N254248", ""},
    };
    for (const Caso& caso : casos) {
        const QString texto = QString::fromUtf8(caso.registro) + u'\n' + QString::fromUtf8(caso.finca);
        const LecturaNotaSimple leida = LeeNotaSimple({texto});
        EXPECT_EQ(leida.plazaRegistro, QString::fromUtf8(caso.plaza)) << caso.registro;
        EXPECT_EQ(leida.numeroRegistro, QLatin1String(caso.numeroRegistro)) << caso.registro;
        EXPECT_EQ(leida.numeroFinca, QLatin1String(caso.numeroFinca)) << caso.finca;
    }
}

// Cadastral references as scans come out of the recogniser: a letter of the map sheet read as a
// digit, a J as a slash or a bracket. A reading no control letters confirm stays empty.
TEST(LecturaNotaSimple, CadastralReferenceAsRecognised)
{
    const std::pair<const char*, const char*> casos[] = {
        {"9090087VH858750032PB", "9090087VH8587S0032PB"},
        {"15765A603132780000/K", "15765A603132780000JK"},
        {"31561A439583780000J)", "31561A439583780000JJ"},
        {"2215570VH464250028QD", "2215570VH4642S0028QD"},
        {"9090087VH858750033PB", ""},
        {"31561A439583780000/K", ""},
    };
    for (const auto& [leida, referencia] : casos) {
        const QString texto = QStringLiteral("Referencia catastral: %1").arg(QLatin1String(leida));
        EXPECT_EQ(LeeNotaSimple({texto}).referenciaCatastral, QLatin1String(referencia)) << leida;
    }
}

// The whole analyzer with the cadastre service of the settings on this machine.
TEST(AnalizadorPropio, GivesTheRegistryNoteXmlWithTheCadastreSection)
{
    testsupport::ServidorHttpPrueba catastro;
    QTemporaryDir carpeta;
    const QString ini = carpeta.filePath(QStringLiteral("Velmora.ini"));
    EscribeIni(ini, QStringLiteral("CATASTRO"), QStringLiteral("Servidor"), catastro.direccion());
    TClaseConfEscaner configuracion(ini);
    std::optional<ConfiguracionEnUso> enUso(std::in_place, configuracion);
    const NotaInventada nota = NotasInventadas().at(0);
    catastro.sirve(
        QStringLiteral("/ovcservweb/OVCSWLocalizacionRC/OVCCallejero.asmx/Consulta_DNPRC?Provincia=&Municipio=&RC=")
            + nota.verdad.referenciaCatastral,
        "<consulta_dnp><bico><bi><idbi><cn>UR</cn></idbi><debi><sfc>96</sfc></debi></bi></bico></consulta_dnp>");
    const QString pdf = carpeta.filePath(QStringLiteral("nota.pdf"));
    EscribeNotaPdf(nota, pdf);

    QString xml;
    TAnalizadorNotasPropio analizador({pdf});
    testsupport::runOnWorker([&] { xml = analizador.Analiza(); });
    enUso.reset();

    pugi::xml_document documento;
    ASSERT_TRUE(CargaDocumentoXML(documento, xml)) << xml.toStdString();
    const pugi::xml_node raiz = documento.child("NotaSimple");
    EXPECT_TRUE(QString::fromUtf8(raiz.first_element_by_path("ListaPaginas/Pagina/ContenidoPagina").text().get())
                    .contains(QStringLiteral("NOTA SIMPLE INFORMATIVA")));
    EXPECT_EQ(ValorNodoCadena(raiz, "ListaSecciones/Seccion/ContenidoSeccion", 0).isEmpty(), false);
    // The description's lines are the note's paragraphs, not the lines the page wrapped them in: each
    // paragraph lies whole in one line and each line starts one (the page's text may give paragraphs
    // that follow each other in one line).
    const qsizetype titulo = nota.parrafos.indexOf(QStringLiteral("DESCRIPCIÓN DE LA FINCA"));
    QStringList escritos = nota.parrafos.mid(titulo + 1, nota.parrafos.indexOf(QString(), titulo) - titulo - 1);
    for (QString& escrito : escritos)
        escrito = escrito.toUpper();
    const pugi::xml_node descripcion = raiz.child("ListaSecciones").first_child().next_sibling();
    const QStringList lineas = QString::fromUtf8(descripcion.child("ContenidoSeccion").text().get()).split(u'\n');
    for (const QString& escrito : escritos)
        EXPECT_TRUE(std::ranges::any_of(lineas, [&](const QString& l) { return l.contains(escrito); }))
            << escrito.toStdString();
    for (const QString& linea : lineas)
        EXPECT_TRUE(std::ranges::any_of(escritos, [&](const QString& e) { return linea.startsWith(e); }))
            << linea.toStdString();
    EXPECT_EQ(ValorNodoCadena(raiz, "DatosRegistrales/ReferenciaCatastral", 0), nota.verdad.referenciaCatastral);
    EXPECT_EQ(ValorNodoCadena(raiz, "Finca/Direccion/Via", 0), nota.verdad.via);
    EXPECT_EQ(ValorNodoCadena(raiz, "DatosOVC/SuperficieConstruida", 0), QStringLiteral("96"));
    EXPECT_EQ(catastro.pedidos().size(), 1);
}

} // namespace
