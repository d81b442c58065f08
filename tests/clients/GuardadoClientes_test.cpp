/*
 * Checks GuardarClienteXML, which writes a client built from a TDNIStruct into CLIENTES.DBF, keeps
 * spouse links matched through Casa and Divorcia, and returns the path of a summary data-set file;
 * it also checks BuscaConyugePorCodigo and BuscaActividadPorCodigo. The fixture seeds 40, 41 and
 * 57. Tests set links directly with fijaEnlace, store through guarda, and read results back with
 * lee and esperaEnlace. Failures are checked through the messages collected in guion, and through
 * the table being left closed and unchanged.
 */
#include "clients/GuardadoClientes.h"

#include "clients/BusquedaClientes.h"
#include "clients/Matrimonios.h"
#include "identity/DNIStruct.h"
#include "outside/dataset/ClientDataSet.h"
#include "outside/tables/Ruttb.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include "BloqueoTabla.h"
#include "TablaClientesPrueba.h"

#include <QFile>

namespace {

class GuardadoClientesTest : public TablaClientesPrueba {
protected:
    void SetUp() override
    {
        TablaClientesPrueba::SetUp();
        for (qint64 codigo : {40, 41})
            anade(norvel("CLIENTES.DBF"), codigo, QString("%1000000X").arg(codigo));
        // Only 57 points at 40 as spouse, with status 1 and regime 1; 40's link columns start
        // empty.
        anade(norvel("CLIENTES.DBF"), 57, "12345678Z", [](dbase::Record& r) {
            r.setText("OBSERVACIO", "CLIENTE ANTIGUO");
            r.setText("PEDANIA", "LA VEGA");
            r.setInteger("CONYUGE", 40);
            r.setInteger("ESTADOCIVI", 1);
            r.setInteger("REGIMEN", 1);
        });
    }

    static TDNIStruct registro()
    {
        TDNIStruct r;
        r.Sexo = "M";
        r.TipoDocumento = 1;
        r.NumeroDocumento = "12.345.678-Z";
        r.DNI = "12345678Z";
        r.Nombre = "ANA";
        r.Apellido1 = "GARCIA";
        // The 0.75 is a fraction of a day that the stored date drops, and the comma decimal below
        // is stored as 1.5.
        r.FechaNacimiento = EncodeFecha(1980, 5, 14) + 0.75;
        r.AproximacionKM = "1,5";
        r.NoResidente = false;
        r.Observacion = "NUEVA";
        r.EstadoCivil = 1;
        r.Regimen = 2;
        return r;
    }
    // Stores through the whole chain and deletes the summary, as the container writer does.
    void guarda(int codigo, TDNIStruct r, bool todo = true) { QFile::remove(GuardarClienteXML(codigo, r, todo, true)); }
    // Writes the three link columns straight into the table, without going through the code under
    // test, to set up a case.
    void fijaEnlace(qint64 codigo, qint64 conyuge, qint64 estadoCivil, qint64 regimen) const
    {
        dbase::Table tabla = dbase::Table::open(norvel("CLIENTES.DBF").toStdString());
        dbase::Record r = lee(codigo);
        r.setInteger("CONYUGE", conyuge);
        r.setInteger("ESTADOCIVI", estadoCivil);
        r.setInteger("REGIMEN", regimen);
        tabla.update(r);
    }
    // A missing value reads as 0.
    static void esperaEnlace(const dbase::Record& r, qint64 conyuge, qint64 estadoCivil, qint64 regimen)
    {
        EXPECT_EQ(r.integer("CONYUGE").value_or(0), conyuge) << r.integer("CODCLIENTE").value_or(0);
        EXPECT_EQ(r.integer("ESTADOCIVI").value_or(0), estadoCivil) << r.integer("CODCLIENTE").value_or(0);
        EXPECT_EQ(r.integer("REGIMEN").value_or(0), regimen) << r.integer("CODCLIENTE").value_or(0);
    }
};

TEST_F(GuardadoClientesTest, UnClienteNuevoTomaElCodigoSiguienteYCasaAlConyuge)
{
    TDNIStruct r = registro();
    r.CodigoConyuge = 40;
    int codigo = 0;
    // No client has code 0, so this one takes 58, one above the highest seeded code 57; spouse 40
    // is linked back with this client's status 1 and regime 2.
    const QString ficha = GuardarClienteXML(codigo, r, true, true);
    EXPECT_EQ(codigo, 58);
    EXPECT_FALSE(modulo.TBClientes.Active());
    EXPECT_FALSE(modulo.CDSCliente.Active());

    const dbase::Record nuevo = lee(58);
    EXPECT_EQ(nuevo.text("APELLIDOS"), "GARCIA") << "no trailing space for an empty second surname";
    EXPECT_EQ(nuevo.text("DNI"), "12.345.678-Z");
    EXPECT_EQ(nuevo.dateText("FECHA_NACI"), "19800514");
    EXPECT_EQ(nuevo.number("APROX_KM"), 1.5);
    EXPECT_EQ(nuevo.logical("RESIDENTE"), true);
    EXPECT_EQ(nuevo.text("NACIONALID"), "ESP");
    esperaEnlace(lee(40), 58, 1, 2);
    compruebaIndices(norvel("CLIENTES.DBF"));

    // The summary carries the columns with their kinds; the code stays empty in it.
    TClientDataSet resumen;
    resumen.LoadFromFile(ficha);
    EXPECT_EQ(resumen.FieldCount(), 57);
    EXPECT_TRUE(resumen.FieldByName("CODCLIENTE")->IsNull());
    EXPECT_EQ(resumen.FieldByName("CONYUGE")->AsInteger(), 40);
    QFile::remove(ficha);

    // A code that is not in the table gives a new client with the next code, not that one.
    guarda(99, registro());
    EXPECT_EQ(lee(59).text("NOMBRE"), "ANA");
    EXPECT_THROW(lee(99), std::runtime_error);
    EXPECT_TRUE(QDir(temporal()).isEmpty());
}

TEST_F(GuardadoClientesTest, SinTodoSoloCambianLasNueveColumnasDeIdentidad)
{
    TDNIStruct r = registro();
    r.Apellido1 = "PEREZ";
    r.Apellido2 = "RUIZ";
    r.NumeroDocumento2 = "X-1234567-L";
    r.DNI2 = "X1234567L";
    r.TipoDocumento2 = 3;
    r.CodigoConyuge = 41;
    guarda(57, r, false);

    const dbase::Record cliente = lee(57);
    EXPECT_EQ(cliente.text("APELLIDOS"), "PEREZ RUIZ");
    EXPECT_EQ(cliente.text("DNI_NETO2"), "X1234567L");
    EXPECT_EQ(cliente.integer("TIPO_DOC2"), 3);
    EXPECT_EQ(cliente.text("SEXO"), "M");
    EXPECT_EQ(cliente.text("OBSERVACIO"), "CLIENTE ANTIGUO");
    EXPECT_EQ(cliente.text("PEDANIA"), "LA VEGA");
    EXPECT_TRUE(cliente.isNull("FECHA_NACI"));
    esperaEnlace(cliente, 40, 1, 1);
    esperaEnlace(lee(41), 0, 0, 0);
    EXPECT_EQ(cuentaClientes(), 3u);
    compruebaIndices(norvel("CLIENTES.DBF"));
}

TEST_F(GuardadoClientesTest, CambiarDeConyugeDivorciaAlAnteriorYCasaAlNuevo)
{
    // Every case starts with 57 and 40 married to each other (6 and 6 on 40's side) and 41 single.
    // The spouse that is left ends with 0, status 3, regime 0, and 57 ends with the new spouse,
    // status 1 and regime 2.
    const struct {
        int nuevo;
        qint64 conyuge40[3];
        qint64 conyuge41[3];
    } casos[] = {
        {41, {0, 3, 0}, {57, 1, 2}}, // the new spouse takes this client's status and regime
        {0, {0, 3, 0}, {0, 0, 0}},
        {40, {57, 6, 6}, {0, 0, 0}}, // same spouse: its record is not touched
    };
    for (const auto& caso : casos) {
        fijaEnlace(57, 40, 1, 1);
        fijaEnlace(40, 57, 6, 6);
        fijaEnlace(41, 0, 0, 0);
        TDNIStruct r = registro();
        r.CodigoConyuge = caso.nuevo;
        guarda(57, r);
        esperaEnlace(lee(40), caso.conyuge40[0], caso.conyuge40[1], caso.conyuge40[2]);
        esperaEnlace(lee(41), caso.conyuge41[0], caso.conyuge41[1], caso.conyuge41[2]);
        esperaEnlace(lee(57), caso.nuevo, 1, 2);
    }
    compruebaIndices(norvel("CLIENTES.DBF"));
}

// Whoever is stored, every link ends symmetric: no client is left pointing at someone married to
// another, and the operator learns when an earlier marriage was undone.
TEST_F(GuardadoClientesTest, LosEnlacesQuedanSimetricos)
{
    const struct {
        const char* caso;
        int guardado;
        int conyuge;
        qint64 conyuge40;
        qint64 conyuge41;
        qint64 conyuge57;
        const char* aviso;
    } casos[] = {
        // 41 marries 40, who was married to 57: 57 is released and told about.
        {"matrimonio anterior deshecho", 41, 40, 41, 40, 0,
         "El cliente 57 (APELLIDOS 57, NOMBRE) ya no figura como cónyuge del cliente 40, que ahora lo es del "
         "cliente 41."},
        // 57 leaves 40, who has married 41 meanwhile: that marriage stays.
        {"el anterior ya se ha vuelto a casar", 57, 0, 41, 40, 0, nullptr},
        // 57 named as its own spouse: no self link, and 40 is released.
        {"nunca su propio conyuge", 57, 57, 0, 0, 0, nullptr},
    };
    for (const auto& caso : casos) {
        fijaEnlace(57, 40, 1, 1);
        // In the second case 40 and 41 are already married to each other; in the other cases 40
        // points back at 57 and 41 is single.
        fijaEnlace(40, caso.guardado == 57 && caso.conyuge == 0 ? 41 : 57, 1, 1);
        fijaEnlace(41, caso.guardado == 57 && caso.conyuge == 0 ? 40 : 0, 1, 1);
        guion.olvidaMensajes();
        TDNIStruct r = registro();
        // Each stored client keeps its own document number.
        r.DNI = caso.guardado == 57 ? "12345678Z" : "41000000X";
        r.CodigoConyuge = caso.conyuge;
        guarda(caso.guardado, r);
        EXPECT_EQ(lee(40).integer("CONYUGE").value_or(0), caso.conyuge40) << caso.caso;
        EXPECT_EQ(lee(41).integer("CONYUGE").value_or(0), caso.conyuge41) << caso.caso;
        EXPECT_EQ(lee(57).integer("CONYUGE").value_or(0), caso.conyuge57) << caso.caso;
        // A client released because its spouse married someone else gets status 3.
        if (caso.conyuge57 == 0 && caso.guardado != 57) {
            EXPECT_EQ(lee(57).integer("ESTADOCIVI").value_or(0), 3) << caso.caso;
        }
        ASSERT_EQ(guion.mensajes().size(), caso.aviso ? 1 : 0) << caso.caso;
        if (caso.aviso) {
            EXPECT_EQ(guion.mensajes().first().texto, QString::fromUtf8(caso.aviso));
        }
    }
    compruebaIndices(norvel("CLIENTES.DBF"));
}

// Texts the table cannot take as given: the table gets them cut to their columns and in Windows-1252,
// the summary keeps the spelling, the operator is told once, and the same person typed again is found,
// so that storing him again updates him.
TEST_F(GuardadoClientesTest, LoQueLaTablaNoAdmiteTalCualSeAvisaYSeEncuentraDespues)
{
    // The surname has 67 characters, 7 for "DVOŘÁK " and 60 X, and is cut to 60; Ř and Ł have no
    // Windows-1252 form and become R and L, while Á is kept.
    const QString apellidos = QString::fromUtf8("DVOŘÁK ") + QString(60, u'X');
    TDNIStruct r = registro();
    r.Nombre = QString::fromUtf8("ŁUKASZ");
    r.Apellido1 = apellidos;
    r.NumeroDocumento = "PA-1234567890-123456789";
    r.DNI = DNI_Neto(r.NumeroDocumento);
    r.Observacion = "PRIMERA\vSEGUNDA";
    int codigo = 0;
    const QString ficha = GuardarClienteXML(codigo, r, true, true);

    const dbase::Record cliente = lee(codigo);
    const struct {
        const char* columna;
        QString guardado;
    } columnas[] = {
        {"NOMBRE", "LUKASZ"},
        {"APELLIDOS", QString::fromUtf8("DVORÁK ") + QString(53, u'X')},
        {"DNI_NETO", "PA1234567890"},
        {"DNI", "PA-123456789"},
        {"OBSERVACIO", "PRIMERA SEGUNDA"},
    };
    // The document columns are cut as well, to PA1234567890 and PA-123456789, twelve characters
    // each; the vertical tab becomes a space.
    for (const auto& c : columnas)
        EXPECT_EQ(QString::fromStdString(cliente.text(c.columna)), c.guardado) << c.columna;

    TClientDataSet resumen;
    resumen.LoadFromFile(ficha);
    QFile::remove(ficha);
    EXPECT_EQ(resumen.FieldByName("NOMBRE")->DataType(), TFieldType::ftWideString);
    EXPECT_EQ(resumen.FieldByName("NOMBRE")->AsString(), r.Nombre) << "the summary keeps the spelling";

    ASSERT_EQ(guion.mensajes().size(), 1);
    const Mensaje& aviso = guion.mensajes().first();
    EXPECT_EQ(aviso.tipo, TipoMensaje::Emergente);
    // "DNI:" with its colon tells the DNI column apart from DNI_NETO.
    for (const char* columna : {"NOMBRE", "APELLIDOS", "DNI_NETO", "DNI:"})
        EXPECT_TRUE(aviso.segundoTexto.contains(columna)) << columna << aviso.segundoTexto.toStdString();
    EXPECT_FALSE(aviso.segundoTexto.contains("OBSERVACIO")) << "a control character is no news";

    // The full number and the untranslated name both find the stored client, so the lookups
    // convert text the same way the save does.
    ASSERT_TRUE(BuscaClienteEnNorvel(r.NumeroDocumento));
    EXPECT_EQ(modulo.CDSClienteCODCLIENTE->AsInteger(), codigo);
    ASSERT_TRUE(BuscaClienteEnNorvel(r.Nombre, apellidos));
    EXPECT_EQ(modulo.CDSClienteCODCLIENTE->AsInteger(), codigo);
    guarda(codigo, r);
    // The three seeded clients plus this one: storing it again updated it.
    EXPECT_EQ(cuentaClientes(), 4u);
}

TEST_F(GuardadoClientesTest, SinActualizarOSinLaSuiteSoloSeEscribeLaFicha)
{
    TDNIStruct r = registro();
    // With the suite off, only the summary is written and no client is added.
    configuracion().Escribe(Ajuste::Norvel, "0");
    int codigo = 0;
    const QString sinSuite = GuardarClienteXML(codigo, r, true, true);
    EXPECT_TRUE(QFile::exists(sinSuite));
    EXPECT_EQ(cuentaClientes(), 3u);

    configuracion().Escribe(Ajuste::Norvel, "1");
    QFile::remove(norvel("CLIENTES.DBF"));
    // Without updating, the missing table is never touched: the code stays 0, no message appears,
    // and the summary gets a different name.
    const QString sinActualizar = GuardarClienteXML(codigo, r, true, false);
    EXPECT_EQ(codigo, 0);
    EXPECT_TRUE(QFile::exists(sinActualizar));
    EXPECT_NE(sinActualizar, sinSuite);
    EXPECT_TRUE(guion.mensajes().isEmpty());
}

// Another station holding the append slot or the client's record: the operator is told why, the
// caller learns that nothing was stored, and the table keeps what it had.
TEST_F(GuardadoClientesTest, UnErrorDeLaTablaSeDiceConSuTextoYNoSePierdeNada)
{
    // A new client needs the append slot; an update of 57 needs record 3, since 57 was the third
    // client seeded.
    const struct {
        int codigo;
        dbase::LockRange bloqueo;
        const char* texto;
        const char* titulo;
    } casos[] = {
        {0, dbase::LockScheme::append(), "No se ha podido insertar el nuevo cliente en Norvel",
         "Añadir un nuevo cliente"},
        {57, dbase::LockScheme::record(3), "No se ha podido actualizar al cliente en Norvel", "Actualizar un cliente"},
    };
    // A short lock wait makes the blocked write fail quickly.
    modulo.TBClientes.SetLockTimeout(std::chrono::milliseconds(50));
    for (const auto& caso : casos) {
        guion.olvidaMensajes();
        TDNIStruct r = registro();
        r.Nombre = "OTRO";
        int codigo = caso.codigo;
        {
            // The lock lives only in this block, so the checks below run with the table free.
            const BloqueoTabla otraEstacion(norvel("CLIENTES.DBF"), caso.bloqueo);
            EXPECT_THROW(GuardarClienteXML(codigo, r, true, true), ClienteNoGuardado) << caso.texto;
        }
        // An unchanged code tells the caller that nothing was stored.
        EXPECT_EQ(codigo, caso.codigo);
        ASSERT_EQ(guion.mensajes().size(), 1);
        const Mensaje& error = guion.mensajes().first();
        EXPECT_EQ(error.tipo, TipoMensaje::Aviso);
        EXPECT_EQ(error.texto, caso.texto);
        EXPECT_EQ(error.titulo, caso.titulo);
        EXPECT_TRUE(error.segundoTexto.contains("CLIENTES.DBF")) << error.segundoTexto.toStdString();
        EXPECT_EQ(error.icono, IconoError);
        EXPECT_EQ(cuentaClientes(), 3u);
        EXPECT_EQ(lee(57).text("OBSERVACIO"), "CLIENTE ANTIGUO");
        // 57's name is still the seeded value, not OTRO.
        EXPECT_EQ(lee(57).text("NOMBRE"), "NOMBRE");
        EXPECT_FALSE(modulo.TBClientes.Active());
        EXPECT_TRUE(QDir(temporal()).isEmpty()) << "the summary is deleted";
        compruebaIndices(norvel("CLIENTES.DBF"));
    }
}

TEST_F(GuardadoClientesTest, UnCodigoNuevoQueQuedaEnCeroPideRepararLaTabla)
{
    QFile::remove(norvel("CLIENTES.DBF"));
    QFile::remove(norvel("CLIENTES.MDX"));
    creaTabla(norvel("CLIENTES.DBF"));
    // The only client has code -1, so the next code comes out as 0, and that is refused.
    anade(norvel("CLIENTES.DBF"), -1, "99999999R");
    EXPECT_THROW(guarda(0, registro()), ClienteNoGuardado);
    ASSERT_EQ(guion.mensajes().size(), 1);
    const Mensaje& aviso = guion.mensajes().first();
    EXPECT_EQ(aviso.tipo, TipoMensaje::Emergente);
    EXPECT_EQ(aviso.titulo, "Compruebe la tabla de clientes");
    EXPECT_EQ(aviso.texto,
              "Puede que la tabla de clientes necesite una reparación. Póngase en contacto con nuestro "
              "servicio técnico");
    EXPECT_EQ(aviso.segundoTexto, "");
    EXPECT_EQ(aviso.icono, IconoAdvertencia);
}

TEST_F(GuardadoClientesTest, CasaDejaLaTablaEnSuRegistroYSuIndiceAunqueElConyugeNoExista)
{
    fijaEnlace(40, 57, 1, 1);
    TTabla& clientes = modulo.TBClientes;
    TBIndexa(QStringLiteral("DNI_NETO"), clientes);
    clientes.Open();
    ASSERT_TRUE(TBBusca(clientes, {"DNI_NETO", "12345678Z"}, true));
    // Spouse 999 does not exist, so no record is added. Divorcia leaves 40 at 0, 3, 0 and leaves
    // 57 untouched. Throughout, the table keeps its DNI_NETO index and stays on 57.
    Casa(999, 57, 1, 1);
    Casa(41, 57, 7, 4);
    Divorcia(40, 57);
    EXPECT_EQ(clientes.IndexName(), "DNI_NETO");
    EXPECT_EQ(modulo.TBClientesCODCLIENTE->AsInteger(), 57);
    clientes.Close();
    esperaEnlace(lee(41), 57, 7, 4);
    esperaEnlace(lee(40), 0, 3, 0);
    esperaEnlace(lee(57), 40, 1, 1);
    EXPECT_EQ(cuentaClientes(), 3u);

    // Code 0 finds nothing, yet the table is still left open.
    EXPECT_FALSE(BuscaConyugePorCodigo(0));
    EXPECT_TRUE(clientes.Active()) << "the caller closes the table";
    EXPECT_TRUE(BuscaConyugePorCodigo(41));
    EXPECT_EQ(modulo.TBClientesCODCLIENTE->AsInteger(), 41);
    clientes.Close();
}

TEST(Actividades, LaPrimeraEntradaQueContieneElCodigo)
{
    const QStringList entradas = {"1. Actividad de pesca y uso de embarcaciones", "10. Comercio", "50. No se solicita",
                                  "99. Otras"};
    // The result is the index of the first entry whose text contains the code: 0 first appears in
    // "10. Comercio", index 1, and 77 appears in none, giving -1.
    EXPECT_EQ(BuscaActividadPorCodigo(entradas, 99), 3);
    EXPECT_EQ(BuscaActividadPorCodigo(entradas, 1), 0);
    EXPECT_EQ(BuscaActividadPorCodigo(entradas, 0), 1);
    EXPECT_EQ(BuscaActividadPorCodigo(entradas, 77), -1);
}

} // namespace
