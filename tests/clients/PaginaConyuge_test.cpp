/*
 * Exercises the spouse page of the client window on a table where 40 and 41 are married, 57 is the
 * client being edited and 60 has no document. It covers choosing an existing client, loading a
 * stored spouse, and the warnings about links that accepting will break. It also covers saving a
 * new or found spouse and cancelling or failing without touching the marriage columns. Questions
 * and messages go through the scripted service guion: a test queues its answers with responde
 * before the call that asks, then reads mensajes. Between calls the page keeps the chosen code
 * (Codigo) and whether an entry is open (EnNuevo).
 */
#include "clients/PaginaConyuge.h"

#include "identity/DNIStruct.h"

#include "TablaClientesPrueba.h"

#include <QFile>

namespace {

// Clients 40 and 41 married to each other, 57 single (the client in the window), 60 with no document.
class PaginaConyugeTest : public TablaClientesPrueba {
protected:
    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        // Each pair points its CONYUGE at the other, so 40 and 41 form a stored marriage.
        for (auto [codigo, conyuge] : {std::pair{40, 41}, std::pair{41, 40}}) {
            // The net number is "40000000X" for 40, while the DNI column holds the dotted form
            // that choosing returns.
            anade(norvel("CLIENTES.DBF"), codigo, QString::number(codigo) + "000000X", [=](dbase::Record& r) {
                r.setText("DNI", std::to_string(codigo) + ".000.000-X");
                // 40 is stored as "M" and read back as sexo 1, while 41 is "H" and reads as 0.
                r.setText("SEXO", codigo == 40 ? "M" : "H");
                r.setInteger("TIPO_DOC", 1);
                r.setText("NACIONALID", "ESPAÑA");
                r.setInteger("ID_ACTIV", 3);
                r.setInteger("CONYUGE", conyuge);
                r.setInteger("ESTADOCIVI", 1);
                r.setInteger("REGIMEN", 1);
                r.setText("DOMICILIO", "MAYOR");
                r.setText("VECINDAD", "MOTRIL");
                r.setLogical("RESIDENTE", true);
            });
        }
        // Only the base columns are set, so 57 has no CONYUGE and is single.
        anade(norvel("CLIENTES.DBF"), 57, "57000000X");
        // An empty net document, for choosing a spouse without one.
        anade(norvel("CLIENTES.DBF"), 60, "", [](dbase::Record& r) { r.setText("SEXO", "M"); });
    }

    // The client in the window, living where 40 and 41 live.
    static TDNIStruct cliente(const QString& domicilio = "MAYOR")
    {
        TDNIStruct r;
        // The struct is initialised first so that every field not set here has its starting value.
        InicializaStructDNI(r);
        r.NumeroDocumento = "57000000X";
        r.Domicilio = domicilio;
        // With the default address this matches 40 and 41, so saving one of them asks nothing;
        // "REAL" makes it differ.
        r.Localidad = "MOTRIL";
        return r;
    }
    static DatosConyuge nuevo()
    {
        // Built on Vacio(0); the padded name is stored trimmed as "EVA".
        DatosConyuge d = PaginaConyuge::Vacio(0);
        d.nacionalidad = "ESPAÑA [ES]";
        d.nombre = " EVA ";
        d.apellidos = "NUEVA CONYUGE";
        // Stored as TIPO_DOC 1: the page's type is one less than the column, and -1 when the
        // column is empty.
        d.tipoDocumento = 0;
        d.documento = "12.345.678-Z";
        return d;
    }
    bool dijo(const QString& texto) const
    {
        return std::any_of(guion.mensajes().begin(), guion.mensajes().end(),
                           [&](const Mensaje& m) { return m.texto == texto; });
    }
    // The marriage columns of a client, to see that nothing was written.
    std::string enlace(qint64 codigo) const
    {
        // Missing columns count as 0, so 40 reads "41/1/1" and an unlinked client reads "0/0/0".
        const dbase::Record r = lee(codigo);
        return std::to_string(r.integer("CONYUGE").value_or(0)) + "/"
            + std::to_string(r.integer("ESTADOCIVI").value_or(0)) + "/"
            + std::to_string(r.integer("REGIMEN").value_or(0));
    }

    PaginaConyuge pagina;
};

TEST_F(PaginaConyugeTest, ElegidoDeLaListaConSusDatosYSuMatrimonio)
{
    DatosConyuge d;
    // The first argument is the client chosen, and the second is the client in the window.
    ASSERT_TRUE(pagina.Elige(40, 57, d));
    EXPECT_EQ(pagina.Codigo(), 40);
    EXPECT_EQ(d.sexo, 1);
    EXPECT_EQ(d.apellidos, "APELLIDOS 4O") << "names show O for a 0, as everywhere in the window";
    EXPECT_EQ(d.tipoDocumento, 0);
    EXPECT_EQ(d.documento, "40.000.000-X") << "a number keeps its zeros";
    EXPECT_EQ(d.nacionalidad, "ESPAÑA");
    EXPECT_EQ(d.actividad, 3);
    // Choosing 40 for a married 57 warns that 40's present spouse, 41, will be left divorced.
    EXPECT_EQ(pagina.Aviso(57, true).toStdString(),
              "El cliente 40 figura como cónyuge del cliente 41, que al aceptar quedará divorciado.");
    EXPECT_TRUE(pagina.Aviso(57, false).isEmpty()) << "a single client links no one";
    EXPECT_EQ(enlace(40), "41/1/1") << "choosing writes nothing";

    // A spouse with no document is chosen all the same.
    ASSERT_TRUE(pagina.Elige(60, 57, d));
    EXPECT_EQ(pagina.Codigo(), 60);
    EXPECT_TRUE(d.documento.isEmpty());
    EXPECT_EQ(d.tipoDocumento, -1);
    // 60 has no CONYUGE, so choosing it breaks no link.
    EXPECT_TRUE(pagina.Aviso(57, true).isEmpty());
}

TEST_F(PaginaConyugeTest, NuncaSuPropioConyugeNiUnoQueNoEsta)
{
    const struct {
        int elegido;
        const char* mensaje;
    } casos[] = {
        {57, "Un cliente no puede ser su propio cónyuge"},
        {99, "El cliente 99 ya no está en el fichero de clientes"},
    };
    for (const auto& c : casos) {
        DatosConyuge d;
        // 60 is chosen first so that a refused choice can be seen not to replace it.
        ASSERT_TRUE(pagina.Elige(60, 57, d));
        // d is reset so that a refusal can be seen to leave it untouched.
        d = {};
        EXPECT_FALSE(pagina.Elige(c.elegido, 57, d)) << c.elegido;
        EXPECT_EQ(pagina.Codigo(), 60) << "the spouse chosen before stays";
        EXPECT_EQ(d, DatosConyuge{});
        EXPECT_TRUE(dijo(c.mensaje)) << c.mensaje;
    }
    DatosConyuge d;
    // The dotted number is still recognised as the client's own net document and refused.
    EXPECT_FALSE(pagina.BuscaPorDocumento("57.000.000-X", 57, "57000000X", d));
    EXPECT_EQ(guion.mensajes().back().texto, "Un cliente no puede ser su propio cónyuge");
}

// A client shown with its stored spouse; the civil status changed to one without spouse, or
// another spouse chosen, tells who will be released.
TEST_F(PaginaConyugeTest, ElConyugeGuardadoYLoQueCambiaraAlAceptar)
{
    // Client 41 is loaded with its stored spouse 40, which becomes the page's code.
    DatosConyuge d = pagina.CargaCliente(41, 40, 0);
    EXPECT_EQ(pagina.Codigo(), 40);
    EXPECT_EQ(d.apellidos, "APELLIDOS 4O");
    EXPECT_TRUE(pagina.Aviso(41, true).isEmpty());
    // Turning the civil status to one without a spouse announces the release of the stored spouse.
    EXPECT_EQ(pagina.Aviso(41, false).toStdString(),
              "Al aceptar, el cliente 40 dejará de figurar como cónyuge y quedará divorciado.");
    ASSERT_TRUE(pagina.Elige(60, 41, d));
    // Replacing the stored spouse with 60 also releases 40.
    EXPECT_TRUE(pagina.Aviso(41, true).startsWith("Al aceptar, el cliente 40"));
    EXPECT_TRUE(pagina.Aviso(0, true).isEmpty()) << "a new client has no stored spouse";

    // A stored spouse no longer in the table, or the client itself, is no spouse.
    for (int guardado : {99, 41}) {
        // 99 is not in the table and 41 is the client itself, so both give the empty data and code
        // 0.
        d = pagina.CargaCliente(41, guardado, 0);
        EXPECT_EQ(pagina.Codigo(), 0) << guardado;
        EXPECT_EQ(d, PaginaConyuge::Vacio(0)) << guardado;
    }
}

TEST_F(PaginaConyugeTest, AvisosDeEnlaces)
{
    const struct {
        int cliente, guardado, elegido, delElegido;
        const char* aviso;
    } casos[] = {
        {57, 0, 40, 57, ""},
        {57, 40, 40, 57, ""},
        {57, 0, 40, 0, ""},
        {57, 40, 0, 0, "Al aceptar, el cliente 40 dejará de figurar como cónyuge y quedará divorciado."},
        {0, 40, 0, 0, ""},
        {0, 0, 40, 41, "El cliente 40 figura como cónyuge del cliente 41, que al aceptar quedará divorciado."},
        {57, 41, 40, 41,
         "Al aceptar, el cliente 41 dejará de figurar como cónyuge y quedará divorciado.\n"
         "El cliente 40 figura como cónyuge del cliente 41, que al aceptar quedará divorciado."},
    };
    // In the last case, client 57 had spouse 41 and picks 40, whose spouse is also 41. The release
    // line comes first, then the divorce line, joined by a newline.
    for (const auto& c : casos)
        EXPECT_EQ(AvisoEnlacesConyuge(c.cliente, c.guardado, c.elegido, c.delElegido).toStdString(), c.aviso)
            << c.cliente << " " << c.guardado << " " << c.elegido << " " << c.delElegido;
}

// A new spouse gets the next code; the client's address is offered when it differs and copied on yes.
TEST_F(PaginaConyugeTest, UnConyugeNuevoSeGuardaConONoLaDireccion)
{
    // Runs once answering yes and once answering no to the address question.
    for (bool copiar : {true, false}) {
        const std::uint32_t antes = cuentaClientes();
        pagina.Nuevo();
        EXPECT_TRUE(pagina.EnNuevo());
        guion.olvidaMensajes();
        guion.responde(copiar);
        // The new spouse's empty address differs from "REAL", which is why the question is asked.
        ASSERT_TRUE(pagina.Guarda(nuevo(), cliente("REAL")));
        EXPECT_EQ(guion.respuestasPendientes(), 0) << "asked about the address";
        EXPECT_EQ(guion.mensajes().back().titulo, "Actualizar la dirección del cónyuge");
        EXPECT_FALSE(pagina.EnNuevo());
        EXPECT_EQ(cuentaClientes(), antes + 1);
        // The highest stored code is 60, so the first run gets 61 and the second 62, since the
        // first spouse remains stored.
        EXPECT_EQ(pagina.Codigo(), 61 + (copiar ? 0 : 1));
        const dbase::Record r = lee(pagina.Codigo());
        EXPECT_EQ(r.text("SEXO"), "M");
        EXPECT_EQ(r.text("NOMBRE"), "EVA");
        EXPECT_EQ(r.text("APELLIDOS"), "NUEVA CONYUGE");
        EXPECT_EQ(r.integer("TIPO_DOC").value_or(0), 1);
        EXPECT_EQ(r.text("DNI"), "12.345.678-Z");
        EXPECT_EQ(r.text("DNI_NETO"), "12345678Z");
        EXPECT_EQ(r.text("NACIONALID"), "ESPAÑA");
        EXPECT_EQ(r.integer("ID_ACTIV").value_or(0), 99) << "no activity is other";
        EXPECT_EQ(r.text("DOMICILIO"), copiar ? "REAL" : "");
        EXPECT_EQ(r.text("VECINDAD"), copiar ? "MOTRIL" : "");
        EXPECT_EQ(r.integer("CONYUGE").value_or(0), 0) << "linked only when the client is accepted";
    }
    // The indexes must stay consistent after the two appends.
    compruebaIndices(norvel("CLIENTES.DBF"));
}

// During the entry the number of a known client is offered; taken, saving updates that client in
// place, and without asking when it already lives at the client's address.
TEST_F(PaginaConyugeTest, UnConyugeEncontradoPorSuNumeroSeActualiza)
{
    pagina.Nuevo();
    DatosConyuge d;
    EXPECT_FALSE(pagina.BuscaPorDocumento("99999999R", 57, "57000000X", d)) << "no one has it";
    // A "no" to the offer to recover the data leaves nothing chosen.
    guion.responde(false);
    EXPECT_FALSE(pagina.BuscaPorDocumento("41000000X", 57, "57000000X", d));
    EXPECT_EQ(pagina.Codigo(), 0);
    guion.responde(true);
    // The dotted form finds 41 by its net number once the offer is answered yes.
    ASSERT_TRUE(pagina.BuscaPorDocumento("41.000.000-X", 57, "57000000X", d));
    EXPECT_EQ(pagina.Codigo(), 41);
    EXPECT_EQ(d.sexo, 0);
    EXPECT_TRUE(dijo("¿Desea recuperar la información para ese DNI?"));

    const std::uint32_t antes = cuentaClientes();
    // The free-text activity is saved in the PROFESION column.
    d.otraActividad = "CARPINTERO";
    guion.olvidaMensajes();
    ASSERT_TRUE(pagina.Guarda(d, cliente()));
    EXPECT_TRUE(guion.mensajes().isEmpty()) << "same address: no question";
    EXPECT_EQ(pagina.Codigo(), 41) << "an existing spouse keeps its code";
    EXPECT_EQ(cuentaClientes(), antes);
    EXPECT_EQ(lee(41).text("PROFESION"), "CARPINTERO");
    EXPECT_EQ(enlace(41), "40/1/1") << "the marriage columns are the save's";
}

TEST_F(PaginaConyugeTest, CancelarOFallarNoEnlazaNiCambiaNada)
{
    DatosConyuge d;
    ASSERT_TRUE(pagina.Elige(40, 57, d));
    // Nuevo drops the spouse chosen before, so Codigo returns to 0.
    pagina.Nuevo();
    EXPECT_EQ(pagina.Codigo(), 0);
    pagina.Cancela();
    EXPECT_FALSE(pagina.EnNuevo());
    EXPECT_EQ(pagina.Codigo(), 0) << "the spouse picked before the entry is gone too";
    EXPECT_EQ(enlace(40), "41/1/1");
    EXPECT_EQ(enlace(41), "40/1/1");

    // A table that cannot be opened: told, the entry stays open with nothing linked.
    const std::uint32_t antes = cuentaClientes();
    // Renaming the table makes the save fail to open it; the rename back below restores it for the
    // count.
    ASSERT_TRUE(QFile::rename(norvel("CLIENTES.DBF"), norvel("GUARDADA.DBF")));
    pagina.Nuevo();
    EXPECT_FALSE(pagina.Guarda(nuevo(), cliente()));
    ASSERT_FALSE(guion.mensajes().isEmpty());
    EXPECT_EQ(guion.mensajes().back().texto, "No se ha podido insertar el nuevo cliente en Norvel");
    EXPECT_EQ(guion.mensajes().back().titulo, "Añadir un nuevo cliente");
    EXPECT_FALSE(guion.mensajes().back().segundoTexto.isEmpty()) << "with the reason";
    EXPECT_TRUE(pagina.EnNuevo());
    EXPECT_EQ(pagina.Codigo(), 0);
    ASSERT_TRUE(QFile::rename(norvel("GUARDADA.DBF"), norvel("CLIENTES.DBF")));
    EXPECT_EQ(cuentaClientes(), antes);
}

} // namespace
