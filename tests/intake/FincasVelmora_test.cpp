// Registry notes through the running station, with real processes: an invented note rendered to a
// PDF with its text is handed to a running velmora under the finca profile with message 0x850; on
// an X display of the test's own (Xvfb), where xdotool plays the operator, the finca window is
// accepted and the finca is a row of the suite's FINCAS.DBF, its index in step, with its two
// description files, an entry of the history and "/SCNF" with its code for the suite's program
// (record-args). The same note once more: the station finds the stored finca and asks; the operator
// takes it, and it is stored again in its own row.
#include "EstacionEnMarcha.h"
#include "TestSupport.h"

#include "GeneradorNotas.h"

#include "dbase/Table.h"
#include "outside/rtf/Rtf.h"
#include "outside/rtf/TextoRicoQt.h"

#include <QTcpServer>
#include <QTextDocument>

namespace {

using namespace estacionprueba;

// The address of a local port where nobody listens: the cadastre is asked nothing outside the
// machine, and its refusal leaves the note's own data.
QString ServicioSinRespuesta()
{
    QTcpServer libre;
    if (!libre.listen(QHostAddress::LocalHost))
        return {};
    return QStringLiteral("http://127.0.0.1:%1").arg(libre.serverPort());
}

class FincasVelmora : public EstacionEnMarcha {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(EstacionEnMarcha::SetUp());
        const QString catastro = ServicioSinRespuesta();
        ASSERT_FALSE(catastro.isEmpty());
        Ajusta("CATASTRO", "Servidor", catastro);
    }

    // The note as the PDF a scan profile hands over.
    QString NotaPdf(const QString& nombre) const
    {
        const QString pdf = Ruta("escaner/" + nombre);
        EscribeNotaPdf(nota_, pdf);
        return pdf;
    }

    dbase::Table Fincas() const
    {
        return dbase::Table::open(Ruta("norvel/FINCAS.DBF").toStdString(), dbase::Table::Access::ReadOnly);
    }

    // The text of a stored description file; empty when there is none or it is no RTF.
    QString Descripcion(const QString& fichero) const
    {
        const auto rico = LeeRtf(testsupport::readAll(Ruta("norvel/FINCAS/" + fichero)));
        if (!rico)
            return {};
        QTextDocument documento;
        LlenaDocumento(documento, *rico);
        return documento.toPlainText();
    }

    // The paragraphs of the note's description section, in capitals, as the finca's description
    // keeps them.
    QString SeccionDescripcion() const
    {
        const QStringList& p = nota_.parrafos;
        const auto inicio = std::find(p.cbegin(), p.cend(), QStringLiteral("DESCRIPCIÓN DE LA FINCA")) + 1;
        return QStringList(inicio, std::find(inicio, p.cend(), QString())).join(u' ').toUpper().simplified();
    }

    // The finca of the note, stored in its own row with the registry's data.
    void CompruebaFincaGuardada()
    {
        const dbase::Table tabla = Fincas();
        EXPECT_EQ(tabla.recordCount(), 1u);
        EXPECT_EQ(tabla.check(), std::vector<std::string>{});
        const LecturaNotaSimple& v = nota_.verdad;
        const auto finca = tabla.seek("REFERENCIA", {dbase::Value(v.referenciaCatastral.toStdString())});
        ASSERT_TRUE(finca.has_value());
        EXPECT_EQ(finca->integer("CODFINCA"), 1);
        EXPECT_EQ(finca->text("IDUFIR"), v.idufir.toStdString());
        for (const auto& [columna, valor] :
             {std::pair{"NUMFINCA", v.numeroFinca}, {"TOMO", v.tomo}, {"LIBRO", v.libro}, {"FOLIO", v.folio}})
            EXPECT_EQ(finca->integer(columna), valor.toLongLong()) << columna;
        EXPECT_TRUE(tabla.seek("IDUFIR", {dbase::Value(v.idufir.toStdString())}).has_value());
        EXPECT_EQ(Descripcion("FD1.rtf").simplified().toStdString(), SeccionDescripcion().toStdString());
        EXPECT_EQ(Descripcion("FA1.rtf").simplified().toStdString(), v.anejos.toStdString());
    }

    const NotaInventada nota_ = NotasInventadas().at(0);
};

TEST_F(FincasVelmora, UnaNotaAceptadaEsUnaFincaGuardadaQueLaSegundaVezSeOfrece)
{
    ASSERT_FALSE(nota_.verdad.referenciaCatastral.isEmpty() || nota_.verdad.anejos.isEmpty());
    PantallaVirtual pantalla;
    const QString display = pantalla.Arranca();
    ASSERT_FALSE(display.isEmpty()) << "Xvfb (package xvfb) did not start";
    ASSERT_NO_FATAL_FAILURE(Arranca(NumeroPerfil::Fincas, display, Cajas::EnPantalla));

    Entrega({NotaPdf("IMAGEN0001.pdf")});
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Datos de la finca"), {"alt+a"}))
        << "the finca window never showed, or xdotool (package xdotool) is missing; windows: "
        << VentanasVisibles().toStdString();
    ASSERT_EQ(LlamadasSuite(1), (QList<QStringList>{{"/SCNF", "1"}})) << VentanasVisibles().toStdString();
    CompruebaFincaGuardada();
    EXPECT_EQ(Historico().count("Finca: 1"), 1);

    // The stored finca is taken; the stored annex description is kept over the note's.
    Entrega({NotaPdf("IMAGEN0002.pdf")});
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Finca encontrada"), {"alt+s"})) << VentanasVisibles().toStdString();
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Descripci"), {"alt+n"})) << VentanasVisibles().toStdString();
    ASSERT_TRUE(PulsaEnVentana(QStringLiteral("Datos de la finca N"), {"alt+a"})) << VentanasVisibles().toStdString();
    ASSERT_EQ(LlamadasSuite(2), (QList<QStringList>{{"/SCNF", "1"}, {"/SCNF", "1"}}))
        << VentanasVisibles().toStdString();
    CompruebaFincaGuardada();
    EXPECT_TRUE(EsperaHasta([this] { return Historico().count("Finca: 1") == 2; }));
    EXPECT_EQ(velmora_.state(), QProcess::Running);
}

} // namespace
