/*
 * Tests the functions behind the client identity form: document-number validation and type
 * correction, the fixed choice lists and their code-to-position maps, street-number cleanup, and
 * the conversion of a TDNIStruct record into a ValoresFicha map keyed by widget name and back
 * again. Most tests build a record with registroCompleto and turn it into widget values with
 * ValoresDeRegistro. They then overwrite a few entries as a user would. Finally they either save
 * it back with RegistroDeValores or ask Habilitacion which widgets are enabled or visible. Passing
 * false as the second argument of RegistroDeValores or Habilitacion selects the reduced panel.
 */
#include "identity/FichaDNIDatos.h"

#include "outside/text/Rvarias.h"

#include <gtest/gtest.h>

namespace {

TEST(FichaDNIDatos, ValidaNumeroDocumento)
{
    // One case holds the typed number and the chosen type position (-1 when none is chosen), then
    // the expected verdict and the number and type position the validation must leave behind.
    struct Caso {
        const char* numero;
        int tipo;
        Veredicto veredicto;
        const char* numeroFinal;
        int tipoFinal;
    };
    // Valido may rewrite the number: it can add the letter, add the leading zero, or drop dots and
    // dash. Incorrecto keeps the input as typed. CambiaTipo means the number's shape belongs to
    // another type, whose position comes back in tipoFinal even though the user chose otherwise.
    const Caso casos[] = {
        {"12345678", 0, Veredicto::Valido, "12345678Z", 0}, // N.I.F. letter completed
        {"12345678A", 0, Veredicto::Incorrecto, "12345678A", 0},
        {"X1234567", 2, Veredicto::Valido, "X1234567L", 2}, // letter computed on 01234567
        {"Q1234567", 2, Veredicto::Incorrecto, "Q1234567", 2},
        {"AB123456", 3, Veredicto::Valido, "AB123456", 3}, // passport kept as typed
        {"AB123456", 4, Veredicto::Valido, "AB123456", 4},
        {"AB123456", 9, Veredicto::Valido, "AB123456", 9},
        {"AB123456", 10, Veredicto::Valido, "AB123456", 10},
        {"AB123456", 1, Veredicto::Incorrecto, "AB123456", 1},
        {"AB123456", -1, Veredicto::Valido, "AB123456", 4}, // nothing chosen: "Otro - Tarjeta de residencia"
        {"12345678Z", -1, Veredicto::Valido, "12345678Z", 0},
        {"12345678Z", 0, Veredicto::Valido, "12345678Z", 0},
        {"12345678Z", 3, Veredicto::CambiaTipo, "12345678Z", 0},
        {"X1234567L", 0, Veredicto::CambiaTipo, "X1234567L", 2},
        // A D.N.I. without its leading zero: completed under N.I.F. or no type, left alone otherwise.
        {"1234567L", 0, Veredicto::Valido, "01234567L", 0},
        {"1.234.567-L", -1, Veredicto::Valido, "01234567L", 0},
        {"1234567L", 3, Veredicto::Valido, "1234567L", 3},
    };
    for (const Caso& c : casos) {
        const Validacion v = ValidaNumeroDocumento(QString::fromLatin1(c.numero), c.tipo);
        // The number and type are streamed with every expectation, so a failure inside the loop
        // names its case.
        EXPECT_EQ(v.veredicto, c.veredicto) << c.numero << " " << c.tipo;
        EXPECT_EQ(v.numero, QString::fromLatin1(c.numeroFinal)) << c.numero << " " << c.tipo;
        EXPECT_EQ(v.tipo, c.tipoFinal) << c.numero << " " << c.tipo;
    }
    // TextoCambioTipo takes the number and the type position it really belongs to.
    // TextoNumeroIncorrecto takes the chosen position; position 1 yields the C.I.F. message.
    EXPECT_EQ(TextoCambioTipo("12345678Z", 0), "Este número de documento 12345678Z corresponde a un N.I.F.");
    EXPECT_EQ(TextoCambioTipo("X1234567L", 2), "Este número de documento X1234567L corresponde a un N.I.E.");
    EXPECT_EQ(TextoNumeroIncorrecto(1), "Este C.I.F. no es correcto. Revíselo o seleccione otro tipo de documento");
}

TEST(FichaDNIDatos, ListasFijas)
{
    // Document types are shown with their code as a prefix, one above the position: position 3
    // reads "4.-", the passport.
    EXPECT_EQ(ListaTiposDocumento().size(), 11);
    EXPECT_EQ(ListaTiposDocumento().at(3), "4.-   Pasaporte");
    const QStringList juridicos = ListaTiposJuridicos();
    // ASSERT rather than EXPECT, because the at() calls below would go past the end of a shorter
    // list.
    ASSERT_EQ(juridicos.size(), 26);
    EXPECT_EQ(juridicos.front(), "1.  ESTADO");
    EXPECT_EQ(juridicos.at(24), "25. SOCIEDAD LIMITADA LABORAL");
    EXPECT_EQ(juridicos.back(), "99. OTRAS");
    struct Juridico {
        int posicion, codigo;
    };
    // CodigoJuridico and PosicionJuridico are checked as inverses on four pairs. The code is not
    // always the position plus one: position 24 maps to 26, and position 25 maps to 25.
    for (const Juridico j : {Juridico{0, 1}, {23, 24}, {24, 26}, {25, 25}}) {
        EXPECT_EQ(CodigoJuridico(j.posicion), j.codigo);
        EXPECT_EQ(PosicionJuridico(j.codigo), j.posicion);
    }

    // Collects activity codes in list order. The list for a company (true) lacks 12, and in both
    // lists 99 comes before 50.
    const auto codigos = [](bool sociedad) {
        std::vector<int> c;
        for (const Actividad& a : Actividades(sociedad))
            c.push_back(a.codigo);
        return c;
    };
    EXPECT_EQ(codigos(false), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 12, 99, 50}));
    EXPECT_EQ(codigos(true), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 99, 50}));
}

TEST(FichaDNIDatos, NumeroDeCalle)
{
    struct Caso {
        const char* escrito;
        const char* guardado;
    };
    // Digits are kept after trimming, and "s/n" and "SN" are kept as typed. Anything else,
    // including an empty box, is stored as "0".
    for (const Caso c : {Caso{"12", "12"}, {"s/n", "s/n"}, {"SN", "SN"}, {"12B", "0"}, {"", "0"}, {" 7 ", "7"}})
        EXPECT_EQ(CorrigeNumeroCalle(c.escrito), c.guardado) << c.escrito;
}

TEST(FichaDNIDatos, NumerosAlAbrir)
{
    // A DNI number on the record is shown formatted with dots and dash, and the NIF position is
    // selected.
    TDNIStruct r;
    r.DNI = "12345678Z";
    EXPECT_EQ(NumerosAlAbrir(r, true).numero, "12.345.678-Z");
    EXPECT_EQ(NumerosAlAbrir(r, true).tipo, kPosicionNIF);

    TDNIStruct pasaporte;
    pasaporte.DNI = "PAB12O456";
    pasaporte.DNI2 = "X1234567L";
    // DNI2 is carried over unchanged to numero2.
    const NumerosIniciales p = NumerosAlAbrir(pasaporte, false);
    EXPECT_EQ(p.tipo, kPosicionPasaporte);
    EXPECT_EQ(p.numero, "PAB120456") << "passport unformatted, O read for 0 undone";
    EXPECT_EQ(p.numero2, "X1234567L");

    TDNIStruct leido;
    // With only NumeroLeido set, that value is used: trimmed, with O read as 0, and unformatted
    // despite the true flag.
    leido.NumeroLeido = " 1234567O9 ";
    EXPECT_EQ(NumerosAlAbrir(leido, true).numero, "123456709");
}

// Every field that the round trip checks is set to a non-default value, so a field dropped by
// ValoresDeRegistro or RegistroDeValores shows up as a mismatch.
TDNIStruct registroCompleto()
{
    TDNIStruct r;
    r.Sexo = "M";
    r.Nombre = "ANA";
    r.Apellido1 = "GARCIA LOPEZ";
    r.ApellidoSoltera = "RUIZ";
    r.NumeroDocumento = "12.345.678-Z";
    // A stored document type is a code; its list position is one less, as advCBTipoDocumento2
    // showing 2 for code 3 confirms.
    r.TipoDocumento = 1;
    r.NumeroDocumento2 = "X1234567L";
    r.TipoDocumento2 = 3;
    r.Nacionalidad = "ESPAÑA";
    r.PaisNacimiento = "ESPAÑA";
    r.ProvinciaNacimiento = "GRANADA";
    r.LocalidadNacimiento = "MOTRIL";
    r.FechaNacimiento = EncodeFecha(1980, 5, 14);
    r.Padre = "JUAN";
    r.Madre = "ROSA";
    // Code 26 selects list position 24, the same pair checked in ListasFijas.
    r.TipoJuridico = 26;
    r.Provincia = "GRANADA";
    r.Localidad = "MOTRIL";
    r.CodINE = "18140";
    r.CodPostal = "18600";
    r.TipoVia = "AV";
    r.Domicilio = "DE ANDALUCIA";
    r.Numero = "S/N";
    r.Bloque = "CN";
    r.Planta = "02";
    r.Puerta = "B";
    r.AproximacionKM = "1,5";
    r.Telefono1 = "958000000";
    r.Movil = "600000000";
    r.Email = "ana@example.org";
    r.Actividad = 3;
    r.Incapacitado = true;
    r.Retencion = 15;
    r.Observacion = "NOTA";
    // Civil status 1 is one of the states PuedeTenerConyuge accepts, so CodigoConyuge 40 survives
    // saving.
    r.EstadoCivil = 1;
    r.Regimen = 2;
    r.CodigoConyuge = 40;
    return r;
}

TEST(FichaDNIDatos, ElRegistroVuelveComoEntro)
{
    const TDNIStruct r = registroCompleto();
    ValoresFicha v = ValoresDeRegistro(r, false);
    // Sex "M" sits at position 1, code 26 at position 24, and document code 3 at position 2.
    // Retencion 15 ticks its box and fills its edit with "15", while Reduccion 0 leaves its box
    // unticked.
    EXPECT_EQ(v.value("advCBSexo").toInt(), 1);
    EXPECT_EQ(v.value("advCBTipoJuridico").toInt(), 24);
    EXPECT_EQ(v.value("advCBTipoDocumento2").toInt(), 2);
    EXPECT_TRUE(v.value("advOCBRetencion").toBool());
    EXPECT_FALSE(v.value("advOCBReduccion").toBool());
    EXPECT_EQ(v.value("advERetencion").toString(), "15");
    // What the lists show: a code selects its entry in the window, which then gives its whole text.
    v["advCBTipoVia"] = "AV - AVENIDA";
    v["advCBProvincia"] = "GRANADA [18]";

    // Saved through the full panel onto an empty base record. The formatted number must come back
    // as bare DNI "12345678Z", and the list texts set above must be cut back to their code or
    // name.
    const TDNIStruct w = RegistroDeValores(v, true, TDNIStruct{});
    EXPECT_EQ(w.Sexo, "M");
    EXPECT_EQ(w.Apellido1, "GARCIA LOPEZ");
    EXPECT_EQ(w.DNI, "12345678Z");
    EXPECT_EQ(w.TipoDocumento, 1);
    EXPECT_EQ(w.DNI2, "X1234567L");
    EXPECT_EQ(w.TipoDocumento2, 3);
    EXPECT_EQ(w.TipoJuridico, 26);
    EXPECT_EQ(w.FechaNacimiento, r.FechaNacimiento);
    EXPECT_EQ(w.TipoVia, "AV");
    EXPECT_EQ(w.Provincia, "GRANADA");
    EXPECT_EQ(w.Numero, "S/N");
    EXPECT_EQ(w.AproximacionKM, "1,5");
    EXPECT_EQ(w.Actividad, 3);
    EXPECT_TRUE(w.Incapacitado);
    EXPECT_EQ(w.Retencion, 15);
    EXPECT_EQ(w.Reduccion, 0);
    EXPECT_EQ(w.EstadoCivil, 1);
    EXPECT_EQ(w.Regimen, 2);
    EXPECT_EQ(w.CodigoConyuge, 40);
    EXPECT_EQ(w.Movil, "600000000");

    // Unticking a percentage drops it; no activity chosen is "other"; a street number that is not one is 0.
    v["advOCBRetencion"] = false;
    v["advCBActividad"] = 0;
    v["advENumero"] = "12B";
    // advERetencion still holds "15" here, so the tick box alone decides whether the percentage is
    // saved.
    const TDNIStruct x = RegistroDeValores(v, true, TDNIStruct{});
    EXPECT_EQ(x.Retencion, 0);
    EXPECT_EQ(x.Actividad, kActividadOtras);
    EXPECT_EQ(x.Numero, "0");
}

TEST(FichaDNIDatos, ElPanelReducidoGuardaSuPropioDocumento)
{
    // In the reduced panel, the number, type, name and sex come from the widgets ending in 1. The
    // name is trimmed, and sex position 0 is saved as "H". The second document is left empty.
    ValoresFicha v = ValoresDeRegistro(registroCompleto(), false);
    v["advEDocumento1"] = "AB123456";
    v["advCBTipoDocumento1"] = kPosicionPasaporte;
    v["advENombre1"] = " LUIS ";
    v["advCBSexo1"] = 0;
    const TDNIStruct w = RegistroDeValores(v, false, TDNIStruct{});
    EXPECT_EQ(w.NumeroDocumento, "AB123456");
    EXPECT_EQ(w.TipoDocumento, 4);
    EXPECT_EQ(w.Nombre, "LUIS");
    EXPECT_EQ(w.Sexo, "H");
    EXPECT_TRUE(w.NumeroDocumento2.isEmpty());
    EXPECT_TRUE(w.DNI2.isEmpty());
    EXPECT_EQ(w.TipoDocumento2, 0);
    EXPECT_EQ(w.Localidad, "MOTRIL") << "the rest comes from the hidden full panel";
}

TEST(FichaDNIDatos, UnClienteNuevo)
{
    // The name has inner spaces removed. The second surname is joined to the first, with the digit
    // 0 read as O ("G0MEZ" becomes "GOMEZ").
    TDNIStruct r = registroCompleto();
    r.Nombre = "J O S E";
    r.Apellido1 = "PEÑA";
    r.Apellido2 = "G0MEZ";
    const ValoresFicha v = ValoresClienteNuevo(r, kPosicionPasaporte);
    EXPECT_EQ(v.value("advENombre").toString(), "JOSE");
    EXPECT_EQ(v.value("advEApellidos1").toString(), "PEÑA GOMEZ");
    EXPECT_EQ(v.value("advCBTipoDocumento").toInt(), kPosicionPasaporte);
    EXPECT_FALSE(v.contains("advEDocumento")) << "the number boxes are set on opening";
    // Contact fields other than Telefono1, the notes and the maiden name start empty for a new
    // client. Activity starts as "other", retention as "0" and the spouse group as 0.
    for (const char* vacia : {"advEMovil", "advETelefono2", "advEEmail", "advEObservacion", "advEApellidoSoltera"})
        EXPECT_TRUE(v.value(vacia).toString().isEmpty()) << vacia;
    EXPECT_EQ(v.value("advETelefono1").toString(), "958000000");
    EXPECT_EQ(v.value("advCBActividad").toInt(), kActividadOtras);
    EXPECT_EQ(v.value("advERetencion").toString(), "0");
    EXPECT_EQ(v.value("advGBDatosConyuge").toInt(), 0);
    // A second argument of 4 gives the NIF position rather than position 4.
    EXPECT_EQ(ValoresClienteNuevo(r, 4).value("advCBTipoDocumento").toInt(), kPosicionNIF);
}

TEST(FichaDNIDatos, Habilitacion)
{
    ValoresFicha v = ValoresDeRegistro(registroCompleto(), false);
    // With sex position 1 and civil status 1, the maiden name and spouse group are enabled.
    // Activity 3 keeps "other activity" disabled, the unticked reduction keeps its edit disabled,
    // and the legal-type list stays hidden.
    auto estado = Habilitacion(v, true);
    EXPECT_TRUE(estado["advEApellidoSoltera"].habilitado);
    EXPECT_FALSE(estado["advCBTipoJuridico"].visible);
    EXPECT_FALSE(estado["advEOtraActividad"].habilitado);
    EXPECT_FALSE(estado["advEReduccion"].habilitado);
    EXPECT_TRUE(estado["advERetencion"].habilitado);
    EXPECT_FALSE(estado["advGBNoResidente"].habilitado);
    EXPECT_TRUE(estado["advGBDatosConyuge"].habilitado);

    // The company position in the sex list turns off personal fields (name, maiden name, parents,
    // birth date, spouse tab) and shows the legal-type list. "Other" activity enables its edit,
    // and ticking non-resident enables its group.
    v["advCBSexo"] = kPosicionSociedad;
    v["advCBActividad"] = kActividadOtras;
    v["advOCBNoResidente"] = true;
    v["advCBConyugeEstadoCivil"] = 5; // single
    estado = Habilitacion(v, true);
    EXPECT_FALSE(estado["advENombre"].habilitado);
    EXPECT_FALSE(estado["advENombre1"].habilitado);
    for (const char* oculto : {"advEApellidoSoltera", "advEPadre", "DTPOFechaNacimiento", "TSConyuge"})
        EXPECT_FALSE(estado[oculto].visible) << oculto;
    EXPECT_TRUE(estado["advCBTipoJuridico"].visible);
    EXPECT_TRUE(estado["advEOtraActividad"].habilitado);
    EXPECT_TRUE(estado["advGBNoResidente"].habilitado);
    EXPECT_FALSE(estado["advCBConyugeRegimen"].habilitado);
    EXPECT_FALSE(estado["advGBConyugeNuevo"].habilitado);

    // The reduced panel's sex decides in reduced mode.
    EXPECT_TRUE(Habilitacion(v, false)["advENombre1"].habilitado);
}

// Which civil status allows a spouse, and the page while a new spouse is being entered.
TEST(FichaDNIDatos, HabilitacionDelConyuge)
{
    // conConyuge is true only for states 1, 2 and 7 among 0 to 7. grupo is the spouse group's
    // state, which stays enabled while a new spouse is entered even for state 5.
    const struct {
        int estadoCivil;
        bool nuevo;
        bool conConyuge; // regime, search and new enabled
        bool grupo;
    } casos[] = {
        {0, false, false, false}, {1, false, true, true},   {2, false, true, true},   {3, false, false, false},
        {4, false, false, false}, {5, false, false, false}, {6, false, false, false}, {7, false, true, true},
        {1, true, true, true},    {5, true, false, true},
    };
    for (const auto& c : casos) {
        ValoresFicha v = ValoresDeRegistro(registroCompleto(), false);
        v["advCBConyugeEstadoCivil"] = c.estadoCivil;
        // The third argument marks a new spouse being entered. It swaps the search, new, accept
        // and cancel buttons for the spouse save and cancel buttons and their label.
        auto estado = Habilitacion(v, true, c.nuevo);
        const std::string caso = std::to_string(c.estadoCivil) + (c.nuevo ? " new" : "");
        EXPECT_EQ(PuedeTenerConyuge(c.estadoCivil), c.conConyuge) << caso;
        EXPECT_EQ(estado["advCBConyugeRegimen"].habilitado, c.conConyuge) << caso;
        EXPECT_EQ(estado["advGBConyugeBuscar"].habilitado, c.conConyuge) << caso;
        EXPECT_EQ(estado["advGBDatosConyuge"].habilitado, c.grupo) << caso;
        for (const char* boton : {"advGBConyugeBuscar", "advGBConyugeNuevo", "advGBAceptar", "advGBCancelar"})
            EXPECT_EQ(estado[boton].visible, !c.nuevo) << caso << " " << boton;
        for (const char* entrada : {"advGBConyugeGuardar", "advGBConyugeCancelar", "advLConyuge_"})
            EXPECT_EQ(estado[entrada].visible, c.nuevo) << caso << " " << entrada;
    }
    // The spouse's maiden-name box is enabled only when the spouse's sex is at position 1.
    ValoresFicha v = ValoresDeRegistro(registroCompleto(), false);
    v["advCBConyugeSexo"] = 0;
    EXPECT_FALSE(Habilitacion(v, true)["advEConyugeApellidoSoltera"].habilitado);
    v["advCBConyugeSexo"] = 1;
    EXPECT_TRUE(Habilitacion(v, true)["advEConyugeApellidoSoltera"].habilitado);
}

// A client saved divorced, widowed or single keeps no spouse, whatever the page still holds.
TEST(FichaDNIDatos, SinEstadoDeCasadoNoHayConyuge)
{
    // Covers every entry of ListaEstadosCiviles. Only states that PuedeTenerConyuge accepts keep
    // the record's spouse code 40 on saving; every other state saves 0.
    for (int estado = 0; estado < ListaEstadosCiviles().size(); ++estado) {
        ValoresFicha v = ValoresDeRegistro(registroCompleto(), false);
        v["advCBConyugeEstadoCivil"] = estado;
        EXPECT_EQ(RegistroDeValores(v, true, TDNIStruct{}).CodigoConyuge, PuedeTenerConyuge(estado) ? 40 : 0) << estado;
    }
}

} // namespace
