/*
 * Checks how a client is found in the suite's CLIENTES.DBF: by document number in any spelling, by
 * exact name, by code, through the combined lookup that also weighs the own table, and through
 * CodCliente. The fixture seeds clients 57, 58 and 59, and each test calls a lookup and then reads
 * the found record from modulo.CDSCliente or, after a lookup by code, from modulo.TBClientes.
 * Several checks assert whether the table is left open: a lookup by document leaves it closed, one
 * by code hands it over open.
 */
#include "clients/BusquedaClientes.h"

#include "TablaClientesPrueba.h"

#include <QFile>

namespace {

class BusquedaClientesTest : public TablaClientesPrueba {
protected:
    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        // Client 57 gets one value of each column kind (text, date, logical, number, integer) for
        // the record-kind test; PEDANIA is set so that test can show a column that does not
        // travel.
        anade(norvel("CLIENTES.DBF"), 57, "12345678Z", [](dbase::Record& r) {
            r.setText("APELLIDOS", "GARCIA LOPEZ");
            r.setText("NOMBRE", "ANA");
            r.setDate("FECHA_NACI", dbase::Date{1980, 5, 14});
            r.setLogical("RESIDENTE", true);
            r.setNumber("APROX_KM", 12.5);
            r.setInteger("CONYUGE", 40);
            r.setInteger("ESTADOCIVI", 1);
            r.setText("PEDANIA", "LA VEGA");
        });
        // Has 57's number as its second document: the first document must win.
        anade(norvel("CLIENTES.DBF"), 58, "11111111H", [](dbase::Record& r) { r.setText("DNI_NETO2", "12345678Z"); });
        // 59 can be reached only through its second document.
        anade(norvel("CLIENTES.DBF"), 59, "22222222J", [](dbase::Record& r) { r.setText("DNI_NETO2", "X1234567L"); });
    }
    // Reads the code from the copy in CDSCliente, because after a lookup by document the table
    // itself is closed.
    qint64 codigoEnFicha() const { return modulo.CDSClienteCODCLIENTE->AsLargeInt(); }
};

TEST_F(BusquedaClientesTest, PorDocumentoEnCualquierFormaYPorSegundoDocumento)
{
    // Dots, dash and lower case are ignored, so this matches 12345678Z; 58 holds the same number
    // as its second document, and getting 57 shows the first document is preferred.
    EXPECT_TRUE(BuscaClienteEnNorvel("12.345.678-z"));
    EXPECT_EQ(codigoEnFicha(), 57);
    EXPECT_FALSE(modulo.TBClientes.Active());

    // Outer spaces and dashes are dropped too; this match comes through 59's DNI_NETO2.
    EXPECT_TRUE(BuscaClienteEnNorvel(" X-1234567-L "));
    EXPECT_EQ(codigoEnFicha(), 59);

    // Empty, blank, separators only, and a number no client holds all fail.
    for (const char* nada : {"", "  ", "-./", "99999999R"})
        EXPECT_FALSE(BuscaClienteEnNorvel(nada)) << nada;
}

// A D.N.I. stored with or without its leading zero is found under either form, as first or second
// document; the history's lookup by number too.
TEST_F(BusquedaClientesTest, UnDNISinElCeroInicialSeEncuentraEnCualquieraDeSusFormas)
{
    anade(norvel("CLIENTES.DBF"), 60, "1234567L");
    anade(norvel("CLIENTES.DBF"), 61, "33333333P", [](dbase::Record& r) { r.setText("DNI_NETO2", "07654321J"); });
    // Each number is tried in its stored form and in the other one: 60 is stored as 1234567L, and
    // 61's second document as 07654321J.
    const struct {
        const char* buscado;
        qint64 codigo;
    } casos[] = {
        {"01.234.567-L", 60},
        {"1234567L", 60},
        {"7654321-J", 61},
        {"07654321J", 61},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(BuscaClienteEnNorvel(c.buscado)) << c.buscado;
        EXPECT_EQ(codigoEnFicha(), c.codigo) << c.buscado;
    }
    // CodCliente applies the same equivalence: the form with the leading zero finds 60.
    EXPECT_EQ(CodCliente("01234567L"), "60");
    // The same digits with another letter do not match, so the letter is part of the key.
    EXPECT_FALSE(BuscaClienteEnNorvel("1234567A"));
}

TEST_F(BusquedaClientesTest, LaFichaRecibeCadaColumnaConSuClaseDeValor)
{
    ASSERT_TRUE(BuscaClienteEnNorvel("12345678Z"));
    const TClientDataSet& ficha = modulo.CDSCliente;
    EXPECT_TRUE(ficha.Active());
    EXPECT_EQ(ficha.RecordCount(), 1);
    EXPECT_EQ(ficha.FieldByName("APELLIDOS")->AsString(), "GARCIA LOPEZ");
    EXPECT_EQ(ficha.FieldByName("FECHA_NACI")->AsDateTime().date(), QDate(1980, 5, 14));
    EXPECT_TRUE(ficha.FieldByName("RESIDENTE")->AsBoolean());
    EXPECT_DOUBLE_EQ(ficha.FieldByName("APROX_KM")->AsFloat(), 12.5);
    EXPECT_EQ(ficha.FieldByName("CONYUGE")->AsInteger(), 40);
    EXPECT_TRUE(ficha.FieldByName("INCAPAZ")->IsNull()) << "a blank column stays blank";
    EXPECT_EQ(ficha.FindField("PEDANIA"), nullptr) << "columns that do not travel are not in the record";
}

TEST_F(BusquedaClientesTest, PorNombreExactoYSinTocarTablasConUnValorVacio)
{
    // Both parts are trimmed and then compared exactly; a surname that is only a prefix fails.
    EXPECT_TRUE(BuscaClienteEnNorvel(" ANA ", "GARCIA LOPEZ "));
    EXPECT_EQ(codigoEnFicha(), 57);
    EXPECT_FALSE(BuscaClienteEnNorvel("ANA", "GARCIA"));

    // With the table file gone, only a call that reaches the table can fail with an error: a blank
    // name or surname returns false before that, and the full name throws.
    QFile::remove(norvel("CLIENTES.DBF"));
    EXPECT_FALSE(BuscaClienteEnNorvel("ANA", " "));
    EXPECT_FALSE(BuscaClienteEnNorvel("", "GARCIA LOPEZ"));
    EXPECT_THROW(BuscaClienteEnNorvel("ANA", "GARCIA LOPEZ"), std::exception) << "database errors reach the caller";
    EXPECT_FALSE(modulo.TBClientes.Active());
}

TEST_F(BusquedaClientesTest, PorCodigoDejaLaTablaAbiertaEnElCliente)
{
    // Zero and negative codes are refused without opening the table.
    EXPECT_FALSE(BuscaClienteEnNorvel(0));
    EXPECT_FALSE(BuscaClienteEnNorvel(-3));
    EXPECT_FALSE(modulo.TBClientes.Active());

    // On success the table stays open on the found record, so the test closes it.
    EXPECT_TRUE(BuscaClienteEnNorvel(58));
    EXPECT_TRUE(modulo.TBClientes.Active());
    EXPECT_EQ(modulo.TBClientesCODCLIENTE->AsInteger(), 58);
    modulo.TBClientes.Close();
}

TEST_F(BusquedaClientesTest, LaBusquedaCombinadaPrefiereLaSuiteSalvoElClienteEditado)
{
    // Results: 0 no match, 1 the suite's client, 2 the own table's record. The own table holds
    // code 5 with 57's number; when 57 is the client being edited its suite match is skipped, with
    // the suite off only the own table counts, and the suite wins when both match.
    const struct {
        bool norvel;
        bool propia;
        int codigoEditado;
        const char* documento;
        int esperado;
    } casos[] = {
        {true, false, 57, "12345678Z", 0},                                   // the client being edited is no match
        {true, true, 57, "12345678Z", 2},                                    // ... but the own table's record is
        {true, true, 0, "12345678Z", 1},   {false, true, 0, "12345678Z", 2}, // suite off: only the own table
        {true, true, 0, "33333333P", 0},
    };
    usaTablaPropia(true);
    anade(propia("SCNCLI.DBF"), 5, "12345678Z");
    for (const auto& caso : casos) {
        // Both switches are rewritten for every case, so no case inherits the previous case's
        // settings.
        configuracion().Escribe(Ajuste::Norvel, caso.norvel ? "1" : "0");
        configuracion().Escribe(Ajuste::AnadirDocumentosABD, caso.propia ? "1" : "0");
        EXPECT_EQ(BuscaClientePorDNI(caso.codigoEditado, caso.documento), caso.esperado)
            << caso.norvel << caso.propia << caso.codigoEditado << caso.documento;
        EXPECT_FALSE(modulo.TBScnCli.Active());
    }
    configuracion().Escribe(Ajuste::Norvel, "1");
    // The name lookup uses the same codes: when 57 is excluded, neither table has a match.
    EXPECT_EQ(BuscaClientePorNombre(0, "ANA", "GARCIA LOPEZ"), 1);
    EXPECT_EQ(BuscaClientePorNombre(57, "ANA", "GARCIA LOPEZ"), 0);
    EXPECT_TRUE(guion.mensajes().isEmpty());
}

TEST_F(BusquedaClientesTest, SinLaTablaPropiaSeAvisaYSeSigueComoSiNoHubieraNada)
{
    // Without the own table the combined lookup returns 0, as if nothing matched, after one error
    // pop-up.
    usaTablaPropia(false);
    EXPECT_EQ(BuscaClientePorDNI(0, "44444444A"), 0);
    ASSERT_EQ(guion.mensajes().size(), 1);
    const Mensaje& aviso = guion.mensajes().first();
    EXPECT_EQ(aviso.tipo, TipoMensaje::Emergente);
    EXPECT_EQ(aviso.titulo, "Histórico de clientes");
    EXPECT_EQ(aviso.texto, "No se ha encontrado la tabla para almacenar los datos del documento");
    EXPECT_EQ(aviso.segundoTexto, "Revise la configuración");
    EXPECT_EQ(aviso.icono, IconoError);
}

TEST_F(BusquedaClientesTest, CodClienteDaElCodigoDelDocumentoComoTexto)
{
    EXPECT_EQ(CodCliente("11.111.111-h"), "58");
    // 59 holds this number only as its second document.
    EXPECT_EQ(CodCliente("X1234567L"), "") << "only the first document counts";
    EXPECT_EQ(CodCliente("../"), "");
    EXPECT_FALSE(modulo.TBClientes.Active());
}

} // namespace
