/*
 * Maps the identity record onto the client window's controls and the client table's columns
 * through one table of links, kEnlaces. Each row of that table names a control, a record member, a
 * column, the kind of control, a conversion and the window page. ValoresDeRegistro and
 * ValoresClienteNuevo turn a record into control values, RegistroDeValores turns control values
 * back into a record, and RegistroDeCliente reads a record from the current client row. Matching
 * conversions in both directions keep the stored form (letters, codes, position plus one) apart
 * from the shown form (list positions, text). Around this sit the window's fixed lists, the rules
 * for which controls are enabled or visible, and the checks and messages for a document number.
 */
#include "identity/FichaDNIDatos.h"

#include "outside/dataset/ClientDataSet.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"
#include "outside/text/TextoOCR.h"
#include "reference/BusquedasCodigos.h"

#include <algorithm>

namespace {

using C = ClaseControl;
using V = Conversion;
using P = PaginaFicha;
using R = TDNIStruct;

// clang-format off
const EnlaceFicha kEnlaces[] = {
    {"advCBSexo1",             &R::Sexo,            "SEXO",      C::Lista,     V::Sexo,          P::Reducido},
    {"advENombre1",            &R::Nombre,          "NOMBRE",    C::Texto,     V::Nombre,        P::Reducido},
    {"advEApellidos1",         &R::Apellido1,       "APELLIDOS", C::Texto,     V::Apellidos,     P::Reducido},
    {"advCBTipoDocumento1",    &R::TipoDocumento,   "TIPO_DOC",  C::Lista,     V::TipoDocumento, P::Reducido},
    {"advEDocumento1",         &R::NumeroDocumento, "DNI",       C::Texto,     V::Directa,       P::Reducido},

    {"advCBSexo",              &R::Sexo,            "SEXO",      C::Lista,     V::Sexo,          P::Cliente},
    {"advENombre",             &R::Nombre,          "NOMBRE",    C::Texto,     V::Nombre,        P::Cliente},
    {"advEApellidos",          &R::Apellido1,       "APELLIDOS", C::Texto,     V::Apellidos,     P::Cliente},
    {"advCBTipoDocumento",     &R::TipoDocumento,   "TIPO_DOC",  C::Lista,     V::TipoDocumento, P::Cliente},
    {"advEDocumento",          &R::NumeroDocumento, "DNI",       C::Texto,     V::Directa,       P::Cliente},
    {"advEApellidoSoltera",    &R::ApellidoSoltera, "APE_SOL",   C::Texto,     V::Nombre,        P::Cliente},
    {"advEPadre",              &R::Padre,           "PADRE",     C::Texto,     V::Nombre,        P::Cliente},
    {"advEMadre",              &R::Madre,           "MADRE",     C::Texto,     V::Nombre,        P::Cliente},
    {"advCBNacionalidad",      &R::Nacionalidad,    "NACIONALID",C::ListaTexto,V::SinCodigos,    P::Cliente},
    {"advCBPaisNacimiento",    &R::PaisNacimiento,  "PAIS_NACI", C::ListaTexto,V::SinCodigos,    P::Cliente},
    {"advCBProvinciaNacimiento",&R::ProvinciaNacimiento,"PROV_NACI",C::ListaTexto,V::SinCodigos, P::Cliente},
    {"advELocalidadNacimiento",&R::LocalidadNacimiento,"LUGAR_NACI",C::Texto,  V::Nombre,        P::Cliente},
    {"DTPOFechaNacimiento",    &R::FechaNacimiento, "FECHA_NACI",C::Fecha,     V::Directa,       P::Cliente},
    {"advCBTipoJuridico",      &R::TipoJuridico,    "TIPOJURIDI",C::Lista,     V::TipoJuridico,  P::Cliente},
    {"advCBTipoDocumento2",    &R::TipoDocumento2,  "TIPO_DOC2", C::Lista,     V::TipoDocumento, P::Cliente},
    {"advEDocumento2",         &R::NumeroDocumento2,"DNI2",      C::Texto,     V::Directa,       P::Cliente},

    {"advCBTipoVia",           &R::TipoVia,         "TIPO_VIA",  C::ListaTexto,V::DosLetras,     P::Direccion},
    {"advEDomicilio",          &R::Domicilio,       "DOMICILIO", C::Texto,     V::Nombre,        P::Direccion},
    {"advENumero",             &R::Numero,          "NUMERO",    C::Texto,     V::NumeroCalle,   P::Direccion},
    {"advEDuplicado",          &R::Duplicado,       "DUPLICADO", C::Texto,     V::Directa,       P::Direccion},
    {"advCBBloque",            &R::Bloque,          "BLOQUE",    C::ListaTexto,V::Directa,       P::Direccion},
    {"advCBEscalera",          &R::Escalera,        "ESCALERA",  C::ListaTexto,V::Directa,       P::Direccion},
    {"advCBPlanta",            &R::Planta,          "PLANTA",    C::ListaTexto,V::Directa,       P::Direccion},
    {"advEPiso",               &R::Puerta,          "PISO",      C::Texto,     V::Directa,       P::Direccion},
    {"advEAproximacionKM",     &R::AproximacionKM,  "APROX_KM",  C::Texto,     V::Directa,       P::Direccion},
    {"advEResto",              &R::Resto,           "RESTO",     C::Texto,     V::Directa,       P::Direccion},
    {"advCBProvincia",         &R::Provincia,       "PROV",      C::ListaTexto,V::SinCodigos,    P::Direccion},
    {"advELocalidad",          &R::Localidad,       "VECINDAD",  C::Texto,     V::Nombre,        P::Direccion},
    {"advECodINE",             &R::CodINE,          "COD_INE",   C::Texto,     V::Directa,       P::Direccion},
    {"advECodPostal",          &R::CodPostal,       "CODPOSTAL", C::Texto,     V::Directa,       P::Direccion},
    {"advOCBNoResidente",      &R::NoResidente,     "RESIDENTE", C::Casilla,   V::Directa,       P::Direccion, true},
    {"advCBNoResidentePais",   &R::NoResidentePais, "PAIS",      C::ListaTexto,V::SinCodigos,    P::Direccion},
    {"advENoResidenteCodPais", &R::NoResidenteCodPais,"COD_PAIS",C::Texto,     V::Directa,       P::Direccion},
    {"advENoResidenteEstado",  &R::NoResidenteEstado,"EST_NO_NOR",C::Texto,    V::Directa,       P::Direccion},
    {"advENoResidentePoblacion",&R::NoResidentePoblacion,"POB_NO_NOR",C::Texto,V::Directa,       P::Direccion},
    {"advENoResidenteDireccion",&R::NoResidenteDireccion,"DIR_NO_NOR",C::Texto,V::Directa,       P::Direccion},
    {"advENoResidenteNumero",  &R::NoResidenteNumero,"NUM_NO_NOR",C::Texto,    V::Directa,       P::Direccion},
    {"advENoResidenteDistritoPostal",&R::NoResidenteDistritoPostal,"DIS_NO_NOR",C::Texto,V::Directa,P::Direccion},

    {"advETelefono1",          &R::Telefono1,       "TELEFONO",  C::Texto,     V::Directa,       P::MasDatos},
    {"advEMovil",              &R::Movil,           "MOVIL",     C::Texto,     V::Directa,       P::MasDatos},
    {"advETelefono2",          &R::Telefono2,       "TELEFONO2", C::Texto,     V::Directa,       P::MasDatos},
    {"advEFAX",                &R::FAX,             "FAX",       C::Texto,     V::Directa,       P::MasDatos},
    {"advEEmail",              &R::Email,           "EMAIL",     C::Texto,     V::Directa,       P::MasDatos},
    {"advCBActividad",         &R::Actividad,       "ID_ACTIV",  C::Actividad, V::Directa,       P::MasDatos},
    {"advEOtraActividad",      &R::OtraActividad,   "PROFESION", C::Texto,     V::Directa,       P::MasDatos},
    {"advOCBIncapacitado",     &R::Incapacitado,    "INCAPAZ",   C::Casilla,   V::Directa,       P::MasDatos},
    {"advOCBRetencion",        {},                  "",          C::Casilla,   V::Directa,       P::MasDatos},
    {"advERetencion",          &R::Retencion,       "TIPO_RET",  C::Decimal,   V::Directa,       P::MasDatos},
    {"advOCBReduccion",        {},                  "",          C::Casilla,   V::Directa,       P::MasDatos},
    {"advEReduccion",          &R::Reduccion,       "TIPO_RED",  C::Decimal,   V::Directa,       P::MasDatos},
    {"advEObservacion",        &R::Observacion,     "OBSERVACIO",C::Texto,     V::Directa,       P::MasDatos},

    {"advCBConyugeEstadoCivil",&R::EstadoCivil,     "ESTADOCIVI",C::Lista,     V::Posicion,      P::Conyuge},
    {"advCBConyugeRegimen",    &R::Regimen,         "REGIMEN",   C::Lista,     V::Posicion,      P::Conyuge},
    {"advGBDatosConyuge",      &R::CodigoConyuge,   "CONYUGE",   C::Codigo,    V::Directa,       P::Conyuge},
    {"advCBConyugeSexo",       {},                  "",          C::Lista,     V::Directa,       P::Conyuge},
    {"advCBConyugeActividad",  {},                  "",          C::Actividad, V::Directa,       P::Conyuge},
};
// clang-format on

// A percentage is applied only while its box is ticked.
struct Porcentaje {
    // Name of the tick box that switches the percentage on.
    const char* casilla;
    // Name of the edit box that holds the percentage as text.
    const char* caja;
    // Record member that stores the percentage; it is set to 0 when the box is not ticked.
    double TDNIStruct::*campo;
};
// The tick boxes of kEnlaces that have no record member are these two: their state is derived from
// whether the percentage is 0 and is never stored itself.
const Porcentaje kPorcentajes[] = {
    {"advOCBRetencion", "advERetencion", &R::Retencion},
    {"advOCBReduccion", "advEReduccion", &R::Reduccion},
};

// Same order as ListaSexos, so a letter's index here is its list position: "M" is 1 and "S" is 2.
const QString kLetrasSexo = QStringLiteral("HMS");

QString nombre(const char* texto)
{
    // Control and column names in the tables are plain ASCII, so Latin-1 converts them unchanged.
    return QString::fromLatin1(texto);
}

// A Cliente row that repeats a Reducido one: only the active panel's copy is read.
bool repiteReducido(const EnlaceFicha& e)
{
    // Rows are matched by record member: advENombre repeats advENombre1 because both point at
    // Nombre, while a Cliente row without a Reducido twin, such as advEPadre, is read in both
    // modes.
    return e.pagina == P::Cliente && std::any_of(std::begin(kEnlaces), std::end(kEnlaces), [&](const EnlaceFicha& r) {
               return r.pagina == P::Reducido && r.campo == e.campo;
           });
}

QString textoAlMostrar(const QString& texto, Conversion conversion, bool deOCR)
{
    // Only names and surnames get the OCR treatment; every other text is just trimmed.
    if (conversion != V::Nombre && conversion != V::Apellidos)
        return texto.trimmed();
    // Text that came from the readers goes through QuitaEspaciosIntermedios instead of a trim, and
    // CambiaCerosPorO is applied after either one.
    return CambiaCerosPorO(deOCR ? QuitaEspaciosIntermedios(texto) : texto.trimmed());
}

QVariant valorAlMostrar(const EnlaceFicha& e, const TDNIStruct& r, bool deOCR)
{
    return std::visit(
        [&](auto campo) -> QVariant {
            using T = decltype(campo);
            // A row without a record member shows nothing; ValoresDeRegistro skips these rows
            // before calling.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return {};
            } else if constexpr (std::is_same_v<T, QString R::*>) {
                if (e.conversion == V::Sexo)
                    return (r.*campo).isEmpty() ? -1 : int(kLetrasSexo.indexOf(r.*campo));
                if (e.conversion == V::Apellidos)
                    return textoAlMostrar(r.Apellido1 + u' ' + r.Apellido2, e.conversion, deOCR);
                return textoAlMostrar(r.*campo, e.conversion, deOCR);
            } else if constexpr (std::is_same_v<T, int R::*>) {
                switch (e.conversion) {
                case V::TipoDocumento:
                    // Stored as list position plus one and shown as the position: a stored 1
                    // (N.I.F.) shows as 0, and a stored 0 (none) shows as -1, no selection.
                    return r.*campo - 1;
                case V::TipoJuridico:
                    // The legal type's code becomes its list position, e.g. code 26 shows at
                    // position 24.
                    return PosicionJuridico(r.*campo);
                default:
                    return r.*campo;
                }
            } else if constexpr (std::is_same_v<T, double R::*>) {
                if (e.clase == C::Decimal)
                    return Float_Cad(r.*campo);
                return r.*campo;
            } else {
                // Booleans and dates go to the control unchanged.
                return r.*campo;
            }
        },
        e.campo);
}

void guardaValor(const EnlaceFicha& e, const QVariant& v, TDNIStruct& r)
{
    std::visit(
        [&](auto campo) {
            using T = decltype(campo);
            if constexpr (std::is_same_v<T, QString R::*>) {
                // Trimmed once here for every text conversion; the Sexo case reads the list
                // position instead.
                const QString texto = v.toString().trimmed();
                switch (e.conversion) {
                case V::Sexo: {
                    const int posicion = v.toInt();
                    r.*campo =
                        posicion >= 0 && posicion < kLetrasSexo.size() ? QString(kLetrasSexo.at(posicion)) : QString();
                    break;
                }
                case V::SinCodigos:
                    r.*campo = LimpiaCodigos(texto);
                    break;
                case V::DosLetras:
                    // Keeps the code of an entry such as "CL - CALLE", so "CL" is stored.
                    r.*campo = texto.left(2);
                    break;
                case V::NumeroCalle:
                    // A house number that is neither a whole number nor S/N is stored as "0"; see
                    // CorrigeNumeroCalle.
                    r.*campo = CorrigeNumeroCalle(texto);
                    break;
                default:
                    r.*campo = texto;
                }
            } else if constexpr (std::is_same_v<T, int R::*>) {
                // A control without a value counts as -1, the same as no selection.
                const int valor = v.isValid() ? v.toInt() : -1;
                switch (e.conversion) {
                case V::TipoDocumento:
                    // The inverse of the display: position 0 stores 1, and -1 or anything lower
                    // stores 0, none.
                    r.*campo = std::max(valor, -1) + 1;
                    break;
                case V::TipoJuridico:
                    // No selection stores code 0; otherwise CodigoJuridico converts the position,
                    // e.g. position 24 stores 26.
                    r.*campo = valor < 0 ? 0 : CodigoJuridico(valor);
                    break;
                default:
                    // An activity list with nothing chosen stores kActividadOtras; other integers,
                    // such as list positions and the spouse code, are kept as they are, with
                    // negatives raised to 0.
                    r.*campo = e.clase == C::Actividad && valor <= 0 ? kActividadOtras : std::max(valor, 0);
                }
            } else if constexpr (std::is_same_v<T, double R::*>) {
                // Decimal boxes hold text, which Cad_Float parses; other double controls give
                // their value directly.
                r.*campo = e.clase == C::Decimal ? Cad_Float(v.toString()) : v.toDouble();
            } else if constexpr (std::is_same_v<T, bool R::*>) {
                r.*campo = v.toBool();
            }
        },
        e.campo);
}

} // namespace

std::span<const EnlaceFicha> EnlacesFicha()
{
    // A view of the static table, valid for the whole run.
    return kEnlaces;
}

// ---- Fixed lists ----

QStringList ListaTiposDocumento()
{
    // List controls exchange an entry's position, and TipoDocumento stores that position plus one:
    // "3.-   N.I.E." is position 2 and is stored as 3.
    return {QStringLiteral("1.-   N.I.F."),
            QStringLiteral("2.-   C.I.F."),
            QStringLiteral("3.-   N.I.E."),
            QStringLiteral("4.-   Pasaporte"),
            QStringLiteral("5.-   Otro - Tarjeta de residencia"),
            QStringLiteral("6.-   Otro - Menor de edad que carecen de NIF"),
            QStringLiteral("7.  Otro - Falta de aportación de NIF"),
            QStringLiteral("8.-   Otro - Documento de identificación de extranjero"),
            QStringLiteral("9.-   Otro - Entidad recien constituida que carece de NIF"),
            QStringLiteral("10.- Otro - Documento de persona jurírica extranjera"),
            QStringLiteral("11.- Código ISIN")};
}

QStringList ListaSexos()
{
    return {QStringLiteral("H.- HOMBRE"), QStringLiteral("M.- MUJER"), QStringLiteral("S.- SOCIEDAD")};
}

QStringList ListaSexosConyuge()
{
    // Only HOMBRE and MUJER are offered, so a spouse cannot be a company.
    return ListaSexos().mid(0, 2);
}

QStringList ListaBloques()
{
    // Shared by the block and stair lists; each entry starts with its two-letter code.
    return {QStringLiteral("CN - CENTRO"),    QStringLiteral("DR - DERECHA"), QStringLiteral("ES - ESTE"),
            QStringLiteral("IZ - IZQUIERDA"), QStringLiteral("NO - NORTE"),   QStringLiteral("OE - OESTE"),
            QStringLiteral("SU - SUR")};
}

QStringList ListaPlantas()
{
    // Each entry starts with the floor's two-character code, and the list keeps this fixed order
    // rather than being sorted.
    return {QStringLiteral("+1 - ÁTICO"),     QStringLiteral("+2 - SOBREÁTICO"),  QStringLiteral("00 - PLANTA BAJA"),
            QStringLiteral("01 - PLANTA 1ª"), QStringLiteral("02 - PLANTA 2ª"),   QStringLiteral("-1 - SÓTANO 1º"),
            QStringLiteral("-2 - SÓTANO 2º"), QStringLiteral("EN - ENTREPLANTA"), QStringLiteral("PR - PRINCIPAL"),
            QStringLiteral("SS - SEMISÓTANO")};
}

QStringList ListaTiposJuridicos()
{
    // An entry's position in this table plus one is the number printed before its name.
    static const char* const nombres[] = {
        "ESTADO",
        "COMUNIDAD AUTÓNOMA",
        "ENTIDAD LOCAL",
        "ORGANISMO AUTÓNOMO",
        "SOCIEDAD ANÓNIMA",
        "SOCIEDAD DE RESPONSABILIDAD LIMITADA",
        "SOCIEDAD COLECTIVA",
        "SOCIEDAD COMANDITARIA",
        "SOCIEDAD COOPERATIVA",
        "ASOCIACIÓN",
        "FUNDACIÓN",
        "COMUNIDAD DE BIENES",
        "COMUNIDAD DE PROPIETARIOS",
        "SOCIEDAD CIVIL",
        "CONGREGACIÓN O INSTITUCIÓN RELIGIOSA",
        "CORPORACIÓN DE DERECHO PÚBLICO",
        "UNIÓN TEMPORAL DE EMPRESAS",
        "AGRUPACIÓN DE INTERÉS ECONÓMICO",
        "SOCIEDAD AGRARIA DE TRANSFORMACIÓN",
        "ENTIDAD EXTRANJERA",
        "ESTABLECIMIENTO PERMANENTE DE NO RESIDENTE",
        "CAJA DE AHORROS",
        "MUTUA",
        "SOCIEDAD ANÓNIMA LABORAL",
        "SOCIEDAD LIMITADA LABORAL",
    };
    QStringList lista;
    int numero = 1;
    for (const char* n : nombres) {
        // The prefix is padded to four characters, "1.  " for 1 and "10. " for 10, so that the
        // names line up.
        const QString prefijo = QStringLiteral("%1.").arg(numero++);
        lista << prefijo.leftJustified(4) + QString::fromUtf8(n);
    }
    // OTRAS is the last entry, at position 25.
    lista << QStringLiteral("99. OTRAS");
    return lista;
}

QStringList ListaEstadosCiviles()
{
    // Position 0 is an empty entry for no state; PuedeTenerConyuge works with these positions.
    return {QString(),
            QStringLiteral("CA.- CASADO"),
            QStringLiteral("CS.- CASADO EN SEGUNDAS NUPCIAS"),
            QStringLiteral("DI.- DIVORCIADO"),
            QStringLiteral("SJ.- SEPARADO JUDICIAL"),
            QStringLiteral("SO.- SOLTERO"),
            QStringLiteral("VI.- VIUDO"),
            QStringLiteral("PH.- PAREJA DE HECHO")};
}

QStringList ListaRegimenes()
{
    // Position 0 is an empty entry for no regime.
    return {QString(), QStringLiteral("G.- GANANCIALES"), QStringLiteral("S.- SEPARACIÓN DE BIENES"),
            QStringLiteral("P.- PARTICIPACIÓN"), QStringLiteral("O.- OTROS")};
}

QStringList ListaTiposVia()
{
    // Each entry starts with the two-letter code that the DosLetras conversion stores.
    return {QStringLiteral("CL - CALLE"),    QStringLiteral("AV - AVENIDA"),   QStringLiteral("PZ - PLAZA"),
            QStringLiteral("PS - PASEO"),    QStringLiteral("CR - CARRETERA"), QStringLiteral("CM - CAMINO"),
            QStringLiteral("RD - RONDA"),    QStringLiteral("TR - TRAVESÍA"),  QStringLiteral("UR - URBANIZACIÓN"),
            QStringLiteral("GL - GLORIETA"), QStringLiteral("PJ - PASAJE"),    QStringLiteral("BO - BARRIO"),
            QStringLiteral("LG - LUGAR"),    QStringLiteral("PG - POLÍGONO")};
}

QStringList EntradasLista(const QString& control)
{
    // Built once, on the first call; the full panel's, reduced panel's and spouse's controls map
    // to the same list functions.
    static const QHash<QString, QStringList (*)()> listas = {
        {QStringLiteral("advCBTipoDocumento"), ListaTiposDocumento},
        {QStringLiteral("advCBTipoDocumento1"), ListaTiposDocumento},
        {QStringLiteral("advCBTipoDocumento2"), ListaTiposDocumento},
        {QStringLiteral("advCBConyugeTipoDocumento"), ListaTiposDocumento},
        {QStringLiteral("advCBSexo"), ListaSexos},
        {QStringLiteral("advCBSexo1"), ListaSexos},
        {QStringLiteral("advCBConyugeSexo"), ListaSexosConyuge},
        {QStringLiteral("advCBBloque"), ListaBloques},
        {QStringLiteral("advCBEscalera"), ListaBloques},
        {QStringLiteral("advCBPlanta"), ListaPlantas},
        {QStringLiteral("advCBTipoJuridico"), ListaTiposJuridicos},
        {QStringLiteral("advCBConyugeEstadoCivil"), ListaEstadosCiviles},
        {QStringLiteral("advCBConyugeRegimen"), ListaRegimenes},
        {QStringLiteral("advCBTipoVia"), ListaTiposVia},
    };
    const auto lista = listas.constFind(control);
    // A control with no fixed list gets an empty list.
    return lista == listas.cend() ? QStringList() : (*lista)();
}

std::vector<Actividad> Actividades(bool sociedad)
{
    // Each entry carries its code, which is what the activity controls and the record hold, so the
    // code 99 entry can come before code 50.
    std::vector<Actividad> lista = {
        {1, QStringLiteral("1. Actividad de pesca y uso de embarcaciones")},
        {2, QStringLiteral("2. Actividad de suministros informáticos y telefonía móvil o sus componentes")},
        {3, QStringLiteral("3. Actividad de importación-exportación")},
        {4, QStringLiteral("4. Actividad de compraventa de vehículos usados")},
        {5, QStringLiteral("5. Actividad de recliclado o chatarra")},
        {6, QStringLiteral("6. Actividad de joyería, obras de arte y cambio de moneda")},
        {7, QStringLiteral("7. Actividad de remisión de fondos y cambio de moneda")},
        {8, QStringLiteral("8. Actividades de juegos y apuestas")},
        {12, QStringLiteral("12. Actividades de representación política o cargos políticos")},
        {99, QStringLiteral("99. Otras")},
        {50, QStringLiteral("50. No se solicita")},
    };
    if (sociedad)
        std::erase_if(lista, [](const Actividad& a) { return a.codigo == 12; });
    return lista;
}

int CodigoJuridico(int posicion)
{
    // Positions 0 to 23 map to codes 1 to 24; position 24, the 25th name, maps to 26, and position
    // 25, OTRAS, maps to 25.
    if (posicion == 24)
        return 26;
    if (posicion == 25)
        return 25;
    return posicion + 1;
}

int PosicionJuridico(int codigo)
{
    // The inverse of CodigoJuridico: code 26 gives 24, code 25 gives 25, and code 5 gives 4.
    if (codigo == 26)
        return 24;
    if (codigo == 25)
        return 25;
    return codigo - 1;
}

bool PuedeTenerConyuge(int posicionEstadoCivil)
{
    // These are the positions of CASADO, CASADO EN SEGUNDAS NUPCIAS and PAREJA DE HECHO in
    // ListaEstadosCiviles.
    return posicionEstadoCivil == 1 || posicionEstadoCivil == 2 || posicionEstadoCivil == 7;
}

QString CorrigeNumeroCalle(const QString& numero)
{
    const QString texto = numero.trimmed();
    bool entero = false;
    // Only whether the text is a whole number matters, and the parsed value is discarded; an empty
    // text does not count as one.
    texto.toLongLong(&entero);
    const QString mayusculas = texto.toUpper();
    // "12" and "s/n" are kept as typed (trimmed), while "12B" or an empty text becomes "0".
    if (entero || mayusculas == u"S/N" || mayusculas == u"SN")
        return texto;
    return QStringLiteral("0");
}

// ---- Loading ----

ValoresFicha ValoresDeRegistro(const TDNIStruct& registro, bool deOCR)
{
    ValoresFicha valores;
    for (const EnlaceFicha& e : kEnlaces) {
        // Rows without a record member are the percentage boxes and two spouse lists, which are
        // filled below.
        if (!std::holds_alternative<std::monostate>(e.campo))
            valores.insert(nombre(e.control), valorAlMostrar(e, registro, deOCR));
    }
    for (const Porcentaje& p : kPorcentajes)
        valores.insert(nombre(p.casilla), registro.*p.campo != 0);
    // The spouse's sex list starts with no selection and the spouse's activity at 0.
    valores.insert(QStringLiteral("advCBConyugeSexo"), -1);
    valores.insert(QStringLiteral("advCBConyugeActividad"), 0);
    // Set after the loop, over the value the row gave, so a record without a second number shows
    // no second type.
    if (registro.NumeroDocumento2.trimmed().isEmpty())
        valores.insert(QStringLiteral("advCBTipoDocumento2"), -1);
    return valores;
}

ValoresFicha ValoresClienteNuevo(const TDNIStruct& registro, int tipoElegido)
{
    // The readers' record is shown with the OCR treatment of names.
    ValoresFicha valores = ValoresDeRegistro(registro, true);
    // Lists the document leaves blank keep what the window chose for them (ESPAÑA, for one).
    for (const EnlaceFicha& e : kEnlaces) {
        // Removing an entry leaves that control as the window set it; only text lists whose value
        // is empty are removed.
        if (e.clase == C::ListaTexto && valores.value(nombre(e.control)).toString().isEmpty())
            valores.remove(nombre(e.control));
    }
    // The number boxes and the reduced type list are also left as the window set them.
    for (const char* caja : {"advEDocumento", "advEDocumento1", "advCBTipoDocumento1"})
        valores.remove(nombre(caja));
    // The type becomes passport only when passport was chosen; otherwise it is N.I.F.
    valores.insert(QStringLiteral("advCBTipoDocumento"),
                   tipoElegido == kPosicionPasaporte ? kPosicionPasaporte : kPosicionNIF);
    // Fields that a document never carries are shown empty for a new client.
    for (const char* vacia :
         {"advEApellidoSoltera", "advEMovil", "advETelefono2", "advEEmail", "advEObservacion", "advEDocumento2"})
        valores.insert(nombre(vacia), QString());
    valores.insert(QStringLiteral("advCBTipoDocumento2"), -1);
    // A new client starts with activity kActividadOtras, both percentages unticked at "0", and no
    // spouse.
    valores.insert(QStringLiteral("advCBActividad"), kActividadOtras);
    for (const Porcentaje& p : kPorcentajes) {
        valores.insert(nombre(p.casilla), false);
        valores.insert(nombre(p.caja), QStringLiteral("0"));
    }
    valores.insert(QStringLiteral("advOCBIncapacitado"), false);
    valores.insert(QStringLiteral("advCBConyugeEstadoCivil"), 0);
    valores.insert(QStringLiteral("advCBConyugeRegimen"), 0);
    valores.insert(QStringLiteral("advGBDatosConyuge"), 0);
    return valores;
}

TDNIStruct RegistroDeCliente(const TClientDataSet& cliente)
{
    TDNIStruct r;
    // Starting from the default record means that members without a column keep their defaults.
    InicializaStructDNI(r);
    for (const EnlaceFicha& e : kEnlaces) {
        // A row with an empty column name has no column in the client table.
        if (!*e.columna)
            continue;
        const TField* f = cliente.FieldByName(nombre(e.columna));
        std::visit(
            [&](auto campo) {
                using T = decltype(campo);
                if constexpr (std::is_same_v<T, QString R::*>) {
                    const QVariant v = f->Value();
                    // A numeric column read into a text member is written with Float_Cad; any
                    // other value is read as text.
                    r.*campo = v.typeId() == QMetaType::Double ? Float_Cad(v.toDouble()) : f->AsString();
                } else if constexpr (std::is_same_v<T, int R::*>) {
                    // A null column gives 0 for both integer and double members.
                    r.*campo = f->IsNull() ? 0 : f->AsInteger();
                } else if constexpr (std::is_same_v<T, double R::*>) {
                    r.*campo = f->IsNull() ? 0 : f->AsFloat();
                } else if constexpr (std::is_same_v<T, bool R::*>) {
                    // A null column gives false; with inversa set, the stored flag is flipped, so
                    // RESIDENTE true gives NoResidente false.
                    r.*campo = !f->IsNull() && (f->AsBoolean() != e.inversa);
                }
            },
            e.campo);
    }
    // The net numbers come from their own columns, not from the shown numbers read above.
    r.DNI = cliente.FieldByName(QStringLiteral("DNI_NETO"))->AsString().trimmed();
    r.DNI2 = cliente.FieldByName(QStringLiteral("DNI_NETO2"))->AsString().trimmed();
    return r;
}

NumerosIniciales NumerosAlAbrir(const TDNIStruct& registro, bool esDNI)
{
    // The type is N.I.F. for a D.N.I. reading and passport otherwise.
    NumerosIniciales n{esDNI ? kPosicionNIF : kPosicionPasaporte, {}, {}};
    if (esDNI)
        n.numero =
            CambiaOporCeros((registro.DNI.isEmpty() ? registro.NumeroLeido : FormateaDNI(registro.DNI)).trimmed());
    else if (!registro.DNI.isEmpty())
        n.numero = CambiaOporCeros(registro.DNI.trimmed());
    // Both numbers are trimmed and passed through CambiaOporCeros; a passport reading never uses
    // NumeroLeido.
    if (!registro.DNI2.isEmpty())
        n.numero2 = CambiaOporCeros(registro.DNI2.trimmed());
    return n;
}

// ---- Saving ----

TDNIStruct RegistroDeValores(const ValoresFicha& valores, bool completo, const TDNIStruct& base)
{
    // Starting from base means that members without a row, such as images and texts as read, keep
    // the base values.
    TDNIStruct r = base;
    for (const EnlaceFicha& e : kEnlaces) {
        if (std::holds_alternative<std::monostate>(e.campo))
            continue;
        // The full window skips the reduced copies, and the reduced one skips their Cliente twins;
        // Cliente rows without a twin are still read.
        if ((e.pagina == P::Reducido && completo) || (!completo && repiteReducido(e)))
            continue;
        guardaValor(e, valores.value(nombre(e.control)), r);
    }
    // APELLIDOS holds both surnames in Apellido1, so Apellido2 is emptied.
    r.Apellido2.clear();
    for (const Porcentaje& p : kPorcentajes) {
        // The percentage was already read from its box, and an unticked box sets it back to 0.
        if (!valores.value(nombre(p.casilla)).toBool())
            r.*p.campo = 0;
    }
    // The reduced panel has no second document, so its number and type are cleared.
    if (!completo) {
        r.NumeroDocumento2.clear();
        r.TipoDocumento2 = 0;
    }
    if (!PuedeTenerConyuge(r.EstadoCivil))
        r.CodigoConyuge = 0; // divorced, widowed or single: the link ends with the save
    // The net numbers are always derived again from the shown numbers, whatever the base held.
    r.DNI = DNI_Neto(r.NumeroDocumento);
    r.DNI2 = DNI_Neto(r.NumeroDocumento2);
    // A missing or negative validity date is stored as 0.
    r.FechaValidez = std::max(valores.value(QStringLiteral("DTPOFechaValidez")).toDouble(), 0.0);
    return r;
}

// ---- Enablement ----

QHash<QString, EstadoControl> Habilitacion(const ValoresFicha& valores, bool completo, bool conyugeNuevo)
{
    // A control missing from the values counts as position -1, no selection.
    const auto posicion = [&](const char* control) { return valores.value(nombre(control), -1).toInt(); };
    const auto marcada = [&](const char* control) { return valores.value(nombre(control)).toBool(); };
    // The sex is read from the panel in use.
    const int sexo = posicion(completo ? "advCBSexo" : "advCBSexo1");
    const bool sociedad = sexo == kPosicionSociedad;
    const bool conConyuge = PuedeTenerConyuge(posicion("advCBConyugeEstadoCivil"));

    QHash<QString, EstadoControl> estado;
    // A company has no first name to enter.
    for (const char* c : {"advENombre", "advENombre1"})
        estado[nombre(c)].habilitado = !sociedad;
    // Personal data (birth, parents, maiden name) and the spouse page are hidden for a company.
    for (const char* c : {"advEApellidoSoltera", "advCBPaisNacimiento", "advCBProvinciaNacimiento",
                          "advELocalidadNacimiento", "DTPOFechaNacimiento", "advEPadre", "advEMadre", "TSConyuge"})
        estado[nombre(c)].visible = !sociedad;
    // The maiden name is enabled only for position 1, MUJER.
    estado[QStringLiteral("advEApellidoSoltera")].habilitado = sexo == 1;
    estado[QStringLiteral("advCBTipoJuridico")].visible = sociedad;
    // The non-resident group follows its tick box.
    estado[QStringLiteral("advGBNoResidente")].habilitado = marcada("advOCBNoResidente");
    for (const Porcentaje& p : kPorcentajes)
        estado[nombre(p.caja)].habilitado = marcada(p.casilla);
    // A free-text activity box is enabled only while its list holds kActividadOtras; the spouse's
    // box below follows the same rule.
    estado[QStringLiteral("advEOtraActividad")].habilitado = posicion("advCBActividad") == kActividadOtras;
    estado[QStringLiteral("advEConyugeOtraActividad")].habilitado =
        posicion("advCBConyugeActividad") == kActividadOtras;
    // The regime and the spouse search and new buttons need a civil state that allows a spouse.
    for (const char* c : {"advCBConyugeRegimen", "advGBConyugeBuscar", "advGBConyugeNuevo"})
        estado[nombre(c)].habilitado = conConyuge;
    // The spouse data stay enabled while a new spouse is being entered, whatever the civil state.
    estado[QStringLiteral("advGBDatosConyuge")].habilitado = conConyuge || conyugeNuevo;
    // While a new spouse is entered, the search, new, accept and cancel buttons give way to the
    // spouse save and cancel buttons.
    for (const char* c : {"advGBConyugeBuscar", "advGBConyugeNuevo", "advGBAceptar", "advGBCancelar"})
        estado[nombre(c)].visible = !conyugeNuevo;
    for (const char* c : {"advGBConyugeGuardar", "advGBConyugeCancelar", "advLConyuge_"})
        estado[nombre(c)].visible = conyugeNuevo;
    estado[QStringLiteral("advEConyugeApellidoSoltera")].habilitado = posicion("advCBConyugeSexo") == 1;
    return estado;
}

// ---- Document number ----

Validacion ValidaNumeroDocumento(const QString& escrito, int tipo)
{
    // A D.N.I. typed without its leading zero is a N.I.F.; under another type the number is left alone.
    const QString numero = tipo == DocumentoNIF || tipo < 0 ? CompletaCerosNIF(escrito) : escrito;
    // The kind is taken from the number itself, after the zero completion above.
    const int clase = QueTipoDeDocumentoEs(numero);
    const bool reconocido = clase == DocumentoNIF || clase == DocumentoCIF || clase == DocumentoNIE;
    // A number recognised as some kind other than N.I.F., C.I.F. or N.I.E. is refused under any
    // type.
    if (clase != DocumentoNoReconocido && !reconocido)
        return {Veredicto::Incorrecto, numero, tipo};
    // With no type chosen, a recognised number takes its own kind and any other number gets type
    // 4.
    if (tipo < 0)
        return {Veredicto::Valido, numero, reconocido ? clase : 4};
    if (tipo == clase)
        return {Veredicto::Valido, numero, tipo};
    // A recognised number of another kind asks to change the type to the kind that was found.
    if (reconocido)
        return {Veredicto::CambiaTipo, numero, clase};
    // From here the number is of no known kind.
    if (tipo == DocumentoNIF) {
        // The number goes through NIF, and the result is accepted only when EsUnNif accepts it; it
        // is then returned in place of the number typed.
        const QString completo = NIF(numero);
        if (EsUnNif(completo))
            return {Veredicto::Valido, completo, tipo};
    } else if (tipo == DocumentoNIE) {
        const QString neto = numero.trimmed().toUpper();
        // The first character's index in "XYZ" is used; an empty number or any other first
        // character skips the rebuild.
        const qsizetype letra = neto.isEmpty() ? -1 : QStringLiteral("XYZ").indexOf(neto.front());
        if (letra >= 0) {
            // The index and the next seven characters go through NIF, e.g. "X1234567" becomes
            // NIF("01234567"), and then the original letter is put back in front.
            QString rehecho = NIF(QString::number(letra) + neto.mid(1, 7));
            if (!rehecho.isEmpty())
                rehecho[0] = neto.front();
            if (EsUnNie(rehecho))
                return {Veredicto::Valido, rehecho.left(16), tipo};
        }
    } else if (tipo == kPosicionPasaporte || tipo > 4) {
        // Passport, and every type above 4, accepts any number of no known kind.
        return {Veredicto::Valido, numero, tipo};
    }
    return {Veredicto::Incorrecto, numero, tipo};
}

QString TextoCambioTipo(const QString& numero, int tipoPropuesto)
{
    static const char* const clases[] = {"N.I.F.", "C.I.F.", "N.I.E."};
    // The clamp keeps the index inside the three names: below 0 gives N.I.F. and above 2 gives
    // N.I.E.
    return QStringLiteral("Este número de documento ") + numero + QStringLiteral(" corresponde a un ")
        + nombre(clases[std::clamp(tipoPropuesto, 0, 2)]);
}

QString TextoNumeroIncorrecto(int tipo)
{
    const QStringList tipos = ListaTiposDocumento();
    // The number prefix is cut off by position, e.g. "1.-   N.I.F." gives "N.I.F."; a type out of
    // range leaves the message without a name.
    const QString clase = tipo >= 0 && tipo < tipos.size() ? tipos.at(tipo).mid(4).trimmed() : QString();
    return QStringLiteral("Este ") + clase
        + QStringLiteral(" no es correcto. Revíselo o seleccione otro tipo de documento");
}

QString ResumenOCR(const TDNIStruct& r)
{
    // Padre, Madre and Sexo are printed as bare labels, with no value after them.
    const QStringList lineas = {
        QStringLiteral("Nombre: ") + r.Nombre,
        QStringLiteral("Apellidos: ") + r.Apellido1 + u' ' + r.Apellido2,
        QStringLiteral("DNI: ") + r.DNI,
        QStringLiteral("DNI_Anverso: ") + r.NumeroLeido,
        QStringLiteral("Exped.: ") + r.TextoFechaExpedicion + QStringLiteral(" Val.: ") + r.TextoFechaValidez,
        QString(),
        QStringLiteral("Lugar Nac.: ") + r.LocalidadNacimiento,
        QStringLiteral("Prov. Nac.: ") + r.ProvinciaNacimiento,
        QStringLiteral("F. Nac.: ") + r.TextoFechaNacimiento,
        QStringLiteral("Padre: "),
        QStringLiteral("Madre: "),
        QStringLiteral("Sexo: "),
        QStringLiteral("Domicilio: ") + r.Domicilio,
        QStringLiteral("Localidad: ") + r.Localidad,
        QStringLiteral("Provincia: ") + r.Provincia,
        QString(51, u'*'),
        QStringLiteral("Texto Anverso:"),
        QStringLiteral("--------------"),
        r.TextoAnverso,
        QString(),
        QStringLiteral("Texto Reverso:"),
        QStringLiteral("--------------"),
        r.TextoReverso,
    };
    // One line per entry, with a line break after the last one as well.
    return lineas.join(u'\n') + u'\n';
}
