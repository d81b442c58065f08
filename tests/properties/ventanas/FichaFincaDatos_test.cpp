// The finca window's rules without pixels: enablement by type, compliance after the reference, and
// the record going into the controls' values and back.
#include "properties/ventanas/FichaFincaDatos.h"

#include "properties/DMEscanerFincas.h"

#include "outside/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

namespace {

TEST(FichaFincaDatos, TypeRules)
{
    struct Caso {
        int tipo;
        bool otroTipo, anejos, vpo, rustica;
    };
    // Traced from the table: no type (0) counts as rustic. Only 6 and 17 enable the other-type
    // text. Only 8 disables annexes. VPO is allowed for 7, 8, 12, 14 and 15, and for no rustic
    // type.
    const Caso casos[] = {
        {0, false, true, false, true},                                   // no type counts as rustic
        {3, false, true, false, true},                                   // "VIVIENDA RÚSTICA": no VPO
        {6, true, true, false, true},                                    // "OTROS RÚSTICA"
        {7, false, true, true, false},                                   // "VIVIENDA PISO CON ANEJOS"
        {8, false, false, true, false},                                  // "VIVIENDA PISO SIN ANEJOS"
        {12, false, true, true, false},                                  // "GARAJE"
        {14, false, true, true, false},                                  // "TRASTERO"
        {15, false, true, true, false},                                  // "TERRENO NO EDIFICADO"
        {11, false, true, false, false}, {17, true, true, false, false}, // "OTRAS EDIFICACIONES"
    };
    for (const Caso& c : casos) {
        const EstadoTipoFinca e = EstadoPorTipo(c.tipo);
        EXPECT_EQ(e.otroTipo, c.otroTipo) << c.tipo;
        EXPECT_EQ(e.anejos, c.anejos) << c.tipo;
        EXPECT_EQ(e.vpoPermitida, c.vpo) << c.tipo;
        EXPECT_EQ(e.rustica, c.rustica) << c.tipo;
    }
    // The type list shown in the window has 22 entries.
    EXPECT_EQ(ListaTiposFinca().size(), 22);
}

TEST(FichaFincaDatos, ComplianceAfterReference)
{
    struct Caso {
        const char* referencia;
        int antes, despues;
    };
    // Traced: a blank reference turns compliance 0 or 3 into 5 and keeps 4. Any text such as "X"
    // turns 0, 4 or 5 into 1 and keeps 2. The full reference keeps 3.
    const Caso casos[] = {{"", 0, 5},  {"  ", 3, 5}, {"", 4, 4},  {"X", 0, 1},
                          {"X", 4, 1}, {"X", 5, 1},  {"X", 2, 2}, {"9872023VH5797S0001WX", 3, 3}};
    for (const Caso& c : casos)
        EXPECT_EQ(CumplimientoTrasReferencia(QLatin1String(c.referencia), c.antes), c.despues)
            << c.referencia << " " << c.antes;
    // Only compliance 5, the one a blank reference leads to, asks for a reason of absence.
    EXPECT_TRUE(PideMotivoAusencia(5));
    EXPECT_FALSE(PideMotivoAusencia(3));
}

TEST(FichaFincaDatos, CaptionAndBoundaryLabels)
{
    EXPECT_EQ(TituloFichaFinca(0), QStringLiteral("Datos de la finca"));
    EXPECT_EQ(TituloFichaFinca(12), QStringLiteral("Datos de la finca Nº: 12"));
    // Orientation 1 labels the boundaries by cardinal points, while 0 starts with "Frente:".
    EXPECT_EQ(EtiquetasLinderos(1), QStringList({"Norte:", "Este:", "Oeste:", "Sur:"}));
    EXPECT_EQ(EtiquetasLinderos(0).first(), QStringLiteral("Frente:"));
}

TEST(FichaFincaDatos, RecordThroughValuesAndBack)
{
    // A module with an empty alias gives a finca dataset that lives only in memory, so the test
    // needs no database.
    TDMEscanerFincas modulo{QString()};
    TClientDataSet& finca = modulo.CDSFinca;
    finca.CreateDataSet();
    finca.Append();
    // Strings go in through SetAsString and everything else through SetAsFloat, so the integers
    // 12, 14 and 7 are stored as floats.
    const auto pon = [&](const char* campo, const QVariant& valor) {
        TField* f = finca.FieldByName(QLatin1String(campo));
        valor.typeId() == QMetaType::QString ? f->SetAsString(valor.toString()) : f->SetAsFloat(valor.toDouble());
    };
    pon("TIPOFINCA", 12);
    pon("SUPTERRENO", 85.5);
    pon("NUMERO", 14);
    // Stored with a zero for the letter O, the locality comes out as "MOTRIL" in the control's
    // value.
    pon("LOCALIDAD", QStringLiteral("M0TRIL"));
    pon("TIPOVIA", QStringLiteral("C0"));
    pon("TIPOORIENTACION", QStringLiteral("1"));
    pon("CODREGISTRO", 7);
    pon("NOMBREREGISTRO", QStringLiteral("MOTRIL 1"));
    pon("VECINDAD", QStringLiteral("GRANADA"));
    pon("OTROTIPO", QStringLiteral("ALMACÉN"));
    finca.FieldByName(QStringLiteral("VPO"))->SetAsBoolean(true);
    finca.Post();

    ValoresFichaFinca v = ValoresDeFinca(finca);
    EXPECT_EQ(v.value("advCBTipoFinca").toInt(), 12);
    // Areas are shown with a decimal comma: 85.5 becomes "85,5".
    EXPECT_EQ(v.value("advETotalTerreno").toString(), QStringLiteral("85,5"));
    EXPECT_EQ(v.value("advENumero").toString(), QStringLiteral("14"));
    EXPECT_EQ(v.value("advELocalidad").toString(), QStringLiteral("MOTRIL"));
    EXPECT_EQ(v.value("advCBTipoOrientacion").toInt(), 1);
    EXPECT_EQ(v.value(kCodigoRegistro).toInt(), 7);
    EXPECT_TRUE(v.value("advOCBVPO").toBool());

    // Read back with a dot for thousands and a comma for decimals: "1.234,25" is stored as
    // 1234.25.
    v["advETotalTerreno"] = QStringLiteral("1.234,25");
    v["advELocalidad"] = QStringLiteral("  ALMUÑÉCAR ");
    // Only the code before " - " in the combo's text is stored, so "AV - AVENIDA" is stored as
    // "AV".
    v["advCBTipoVia"] = QStringLiteral("AV - AVENIDA");
    v["advCBTipoOrientacion"] = 0;
    v["advEOtroTipo"] = QStringLiteral("   "); // blank: the stored text stays
    v.remove(kCodigoRegistro);                 // no registry chosen: the code stays
    v["advCBRegistro"] = QStringLiteral("OTRO");
    GuardaValoresEnFinca(v, finca);
    const auto texto = [&](const char* campo) { return finca.FieldByName(QLatin1String(campo))->AsString(); };
    EXPECT_DOUBLE_EQ(finca.FieldByName(QStringLiteral("SUPTERRENO"))->AsFloat(), 1234.25);
    EXPECT_EQ(texto("LOCALIDAD"), QStringLiteral("ALMUÑÉCAR"));
    EXPECT_EQ(texto("TIPOVIA"), QStringLiteral("AV"));
    EXPECT_EQ(texto("TIPOORIENTACION"), QStringLiteral("0"));
    EXPECT_EQ(texto("OTROTIPO"), QStringLiteral("ALMACÉN"));
    EXPECT_EQ(texto("NOMBREREGISTRO"), QStringLiteral("OTRO"));
    EXPECT_EQ(finca.FieldByName(QStringLiteral("CODREGISTRO"))->AsInteger(), 7);
    // VECINDAD was set to GRANADA before, and it comes back empty after saving the values.
    EXPECT_EQ(texto("VECINDAD"), QString());
    // Saving posts the record, leaving the dataset browsing rather than editing.
    EXPECT_EQ(finca.State(), TDataSetState::dsBrowse);
}

TEST(FichaFincaDatos, HistoryLine)
{
    struct Caso {
        const char* registro;
        double numero;
        const char* subfinca;
        const char* linea;
    };
    // Traced: the registry is trimmed. " - number" is added only for a nonzero number and " /
    // subfinca" only for a non-empty one. Without a registry, the line starts at the first part
    // present, as in "- 77" or "B".
    const Caso casos[] = {{"MOTRIL 1 ", 12345, "B", "MOTRIL 1 - 12345 / B"},
                          {"MOTRIL 1", 0, "", "MOTRIL 1"},
                          {"", 0, "B", "B"},
                          {"", 77, "", "- 77"}};
    TDMEscanerFincas modulo{QString()};
    TClientDataSet& finca = modulo.CDSFinca;
    finca.CreateDataSet();
    for (const Caso& c : casos) {
        finca.Edit();
        finca.FieldByName(QStringLiteral("NOMBREREGISTRO"))->SetAsString(QLatin1String(c.registro));
        finca.FieldByName(QStringLiteral("NUMFINCA"))->SetAsFloat(c.numero);
        finca.FieldByName(QStringLiteral("SUBFINCA"))->SetAsString(QLatin1String(c.subfinca));
        finca.Post();
        EXPECT_EQ(TextoHistoricoFinca(finca), QLatin1String(c.linea)) << c.registro << c.numero;
    }
}

} // namespace
