/*
 * Tracks which client of TBClientes is the spouse on the page: `guardado_` is the spouse the
 * loaded client's stored record points at, `codigo_` is the spouse now linked, and
 * `conyugeDelElegido_` is whom that spouse's own record points at. CargaCliente reads the stored
 * spouse. Elige and BuscaPorDocumento link another existing client, and Nuevo followed by Guarda
 * enters and stores a new one. Storing passes through CDSCliente: the spouse's data go there and
 * into the table row, then the client's data replace them so the address can be compared. Aviso
 * turns the three codes into warning lines.
 */
#include "clients/PaginaConyuge.h"

#include "clients/BusquedaClientes.h"
#include "clients/CierraAlSalir.h"
#include "clients/DMEscanerClientes.h"
#include "clients/Matrimonios.h"
#include "clients/RegistroCliente.h"

#include "identity/DNIStruct.h"
#include "identity/FichaDNIDatos.h"
#include "outside/messages/Rmensaje.h"
#include "outside/tables/Ruttb.h"
#include "outside/text/Rvarias.h"
#include "outside/text/TextoOCR.h"
#include "reference/BusquedasCodigos.h"

#include <QStringList>

#include <algorithm>
#include <exception>
#include <iterator>

namespace {

// DatosConyuge::sexo is a position in this string: 0 is "H", 1 is "M", 2 is "S".
const QString kLetrasSexo = QStringLiteral("HMS");
const QString kTitulo = QStringLiteral("Cónyuge");

// What the page writes of the spouse, and the address the operator may give it.
const char* const kColumnasConyuge[] = {"SEXO", "NOMBRE",   "APELLIDOS",  "APE_SOL",  "TIPO_DOC",
                                        "DNI",  "DNI_NETO", "NACIONALID", "ID_ACTIV", "PROFESION"};
// Used only to compare addresses and to copy the client's address into the spouse's row; the
// spouse's own columns come from kColumnasConyuge.
const char* const kColumnasDireccion[] = {
    "COD_PROV",  "PROV",     "VECINDAD",   "COD_INE",    "CODPOSTAL",  "TIPO_VIA",   "DOMICILIO", "NUMERO",
    "DUPLICADO", "BLOQUE",   "ESCALERA",   "PLANTA",     "PISO",       "APROX_KM",   "RESTO",     "RESIDENTE",
    "PAIS",      "COD_PAIS", "EST_NO_NOR", "POB_NO_NOR", "DIR_NO_NOR", "NUM_NO_NOR", "DIS_NO_NOR"};

// Matches by the column's C name, so a column counts when its name is in the array.
template <std::size_t N>
bool esDe(const char* const (&columnas)[N], const ColumnaCliente& c)
{
    return std::any_of(std::begin(columnas), std::end(columnas),
                       [&](const char* nombre) { return qstrcmp(nombre, c.nombre) == 0; });
}

// The spouse as the client routines take a client.
TDNIStruct registroDe(const DatosConyuge& d)
{
    TDNIStruct r;
    InicializaStructDNI(r);
    // A position outside "HMS", such as -1, gives an empty sex.
    r.Sexo = d.sexo >= 0 && d.sexo < kLetrasSexo.size() ? QString(kLetrasSexo[d.sexo]) : QString();
    r.Nombre = d.nombre.trimmed();
    r.Apellido1 = d.apellidos.trimmed();
    r.ApellidoSoltera = d.apellidoSoltera.trimmed();
    // The page keeps a 0-based list position and the record keeps a 1-based type: position 2 is
    // stored as 3, and -1 (none) as 0.
    r.TipoDocumento = d.tipoDocumento + 1;
    r.NumeroDocumento = d.documento;
    r.DNI = DNI_Neto(d.documento);
    r.Nacionalidad = LimpiaCodigos(d.nacionalidad);
    // No activity (0) is stored as kActividadOtras, so the free-text profession has an activity to
    // go with.
    r.Actividad = d.actividad > 0 ? d.actividad : kActividadOtras;
    r.OtraActividad = d.otraActividad;
    return r;
}

// The spouse read from the table's current record or from CDSCliente: their fields share accessors.
template <typename Origen>
DatosConyuge leeConyuge(const Origen& fila)
{
    // Each named column is taken to exist in the origin; texts come back trimmed.
    const auto texto = [&](const char* c) { return fila.FieldByName(QString::fromLatin1(c))->AsString().trimmed(); };
    const auto entero = [&](const char* c) {
        const auto* campo = fila.FieldByName(QString::fromLatin1(c));
        return campo->IsNull() ? 0 : int(campo->AsInteger());
    };
    DatosConyuge d;
    const QString sexo = texto("SEXO");
    // Only a single letter found in "HMS" gives a position; an empty, longer or unknown value
    // gives -1.
    d.sexo = sexo.size() == 1 ? int(kLetrasSexo.indexOf(sexo)) : -1;
    d.nombre = CambiaCerosPorO(texto("NOMBRE"));
    d.apellidos = CambiaCerosPorO(texto("APELLIDOS"));
    d.apellidoSoltera = CambiaCerosPorO(texto("APE_SOL"));
    const int tipo = entero("TIPO_DOC");
    // This is the inverse of registroDe: type 3 becomes position 2. A null type reads as 0, and 0
    // or a type past the list both give -1.
    d.tipoDocumento = tipo >= 1 && tipo <= ListaTiposDocumento().size() ? tipo - 1 : -1;
    d.documento = texto("DNI");
    d.nacionalidad = texto("NACIONALID");
    // A negative activity is read as none (0).
    d.actividad = std::max(entero("ID_ACTIV"), 0);
    d.otraActividad = texto("PROFESION");
    return d;
}

template <typename Campo>
double real(const Campo& c)
{
    // A null field counts as 0.0, so a null and a zero compare equal.
    return c.IsNull() ? 0.0 : c.AsFloat();
}

template <typename Campo>
bool logico(const Campo& c)
{
    // A null field counts as false.
    return !c.IsNull() && c.AsBoolean();
}

// The column holds another value in the dataset than in the table's record, compared as stored.
bool valorDistinto(const ColumnaCliente& columna, const TField& nuevo, const TCampoTabla& actual)
{
    // Texts are compared in the form the table will hold them, cut and in Windows-1252, so a value
    // that only differs by what storing drops is not seen as a change. Other kinds are compared
    // through real and logico, where null counts as 0 or false.
    const TFieldType tipo = columna.tipoDataSet();
    if (isTextKind(tipo))
        return TextoComoSeGuarda(columna.nombre, nuevo.AsString()).trimmed() != actual.AsString().trimmed();
    if (tipo == TFieldType::ftBoolean)
        return logico(nuevo) != logico(actual);
    return real(nuevo) != real(actual);
}

// The address in CDSCliente is not the one of the table's record being edited.
bool direccionDistinta(const TTabla& tabla)
{
    // Only address columns among ColumnasViajeras are compared, and the first difference ends the
    // loop.
    const TClientDataSet& cliente = ModuloClientes().CDSCliente;
    for (const ColumnaCliente& c : ColumnasViajeras()) {
        if (!esDe(kColumnasDireccion, c))
            continue;
        const QString nombre = QString::fromLatin1(c.nombre);
        const TField& nuevo = *cliente.FieldByName(nombre);
        const TCampoTabla& actual = *tabla.FieldByName(nombre);
        if (valorDistinto(c, nuevo, actual))
            return true;
    }
    return false;
}

// Offers the client's address (in CDSCliente) to the spouse's record being edited when it has
// another one.
void ActualizaDireccionConyuge(QWidget* propietario, TTabla& tabla)
{
    // The operator is asked only when some address column differs. On yes, only the address
    // columns are copied into the row, which is still being edited or appended.
    if (direccionDistinta(tabla)
        && Mensaje_SiNo(propietario,
                        QStringLiteral("Quiere asignar al cónyuge la misma dirección asignada al cliente escaneado?"),
                        QStringLiteral("Dirección del cliente"), QStringLiteral("Actualizar la dirección del cónyuge")))
        CopiaCDSClienteATabla(tabla, [](const ColumnaCliente& c) { return esDe(kColumnasDireccion, c); });
}

// Shared by Elige and BuscaPorDocumento whenever the client itself would be taken as its own
// spouse.
void propioConyuge(QWidget* propietario)
{
    Mensaje_Info(propietario, QStringLiteral("Un cliente no puede ser su propio cónyuge"), kTitulo, IconoAdvertencia);
}

} // namespace

DatosConyuge PaginaConyuge::Vacio(int sexoCliente)
{
    DatosConyuge d;
    // A client at position 0 ("H") gets position 1 ("M"); any other position, including -1, gives
    // 0 ("H").
    d.sexo = sexoCliente == 0 ? 1 : 0;
    d.nacionalidad = QStringLiteral("ESPAÑA");
    return d;
}

void PaginaConyuge::enlaza(int codigo, int conyugeDelElegido)
{
    codigo_ = codigo;
    conyugeDelElegido_ = conyugeDelElegido;
}

DatosConyuge PaginaConyuge::CargaCliente(int codigoCliente, int codigoConyuge, int sexoCliente)
{
    nuevo_ = false;
    // A record that names the client itself as its spouse counts as having no spouse.
    guardado_ = codigoConyuge > 0 && codigoConyuge != codigoCliente ? codigoConyuge : 0;
    // Clears any link left from the previous client before anything is looked up.
    enlaza(0, 0);
    if (guardado_ == 0)
        return Vacio(sexoCliente);
    TDMEscanerClientes& modulo = ModuloClientes();
    CierraAlSalir cierre(modulo.TBClientes);
    // When the stored spouse is no longer found, guardado_ stays set and codigo_ stays 0. Aviso
    // will then warn that the stored spouse is dropped.
    if (!BuscaConyugePorCodigo(guardado_))
        return Vacio(sexoCliente);
    // The table's current record is the spouse, so its CONYUGE column is whom the spouse points
    // at.
    enlaza(guardado_, modulo.TBClientesCONYUGE->AsInteger());
    return leeConyuge(modulo.TBClientes);
}

bool PaginaConyuge::Elige(int codigo, int codigoCliente, DatosConyuge& datos)
{
    // A code of 0 or less links nothing and shows no message.
    if (codigo <= 0)
        return false;
    if (codigo == codigoCliente) {
        propioConyuge(propietario_);
        return false;
    }
    TDMEscanerClientes& modulo = ModuloClientes();
    CierraAlSalir cierre(modulo.TBClientes);
    if (!BuscaClienteEnNorvel(codigo)) {
        Mensaje_Info(propietario_, QStringLiteral("El cliente %1 ya no está en el fichero de clientes").arg(codigo),
                     kTitulo, IconoAdvertencia);
        return false;
    }
    // The data are read before linking, while the table's current record is still the chosen
    // client.
    datos = leeConyuge(modulo.TBClientes);
    enlaza(codigo, modulo.TBClientesCONYUGE->AsInteger());
    return true;
}

bool PaginaConyuge::BuscaPorDocumento(const QString& documento, int codigoCliente, const QString& documentoCliente,
                                      DatosConyuge& datos)
{
    // The net number is compared, so two spellings of the same document count as one; a box with
    // no number does nothing.
    const QString neto = DNI_Neto(documento);
    if (neto.isEmpty())
        return false;
    if (neto == DNI_Neto(documentoCliente)) {
        propioConyuge(propietario_);
        return false;
    }
    // Only a client of the suite has a code to link; one of the program's own table does not.
    if (BuscaClientePorDNI(codigoCliente, neto) != 1)
        return false;
    const TDMEscanerClientes& modulo = ModuloClientes();
    const int codigo = modulo.CDSClienteCODCLIENTE->AsInteger();
    // No question is asked for the spouse already linked or for the client itself.
    if (codigo <= 0 || codigo == codigo_ || codigo == codigoCliente)
        return false;
    if (!Mensaje_SiNo(propietario_, QStringLiteral("¿Desea recuperar la información para ese DNI?"),
                      QStringLiteral("Este DNI ya existe en el fichero de clientes"), QStringLiteral("Atención: ")))
        return false;
    // The match is read from CDSCliente, which holds it after the search; the table is not touched
    // here.
    datos = leeConyuge(modulo.CDSCliente);
    enlaza(codigo, modulo.CDSCliente.FieldByName(QStringLiteral("CONYUGE"))->AsInteger());
    return true;
}

void PaginaConyuge::Nuevo()
{
    // While the entry is open no spouse is linked, so Aviso sees none.
    nuevo_ = true;
    enlaza(0, 0);
}

void PaginaConyuge::Cancela()
{
    nuevo_ = false;
    enlaza(0, 0);
}

bool PaginaConyuge::Guarda(const DatosConyuge& datos, const TDNIStruct& cliente)
{
    TDMEscanerClientes& modulo = ModuloClientes();
    TTabla& clientes = modulo.TBClientes;
    CierraAlSalir cierre(clientes);
    bool existente = false;
    try {
        // The table is indexed by CODIGO so that TBBusca on CODCLIENTE finds the linked spouse's
        // row.
        TBIndexa(QStringLiteral("CODIGO"), clientes);
        clientes.Open();
        // Only a linked spouse whose row is still there is edited; otherwise a new row is
        // appended.
        existente = codigo_ > 0 && TBBusca(clientes, {QStringLiteral("CODCLIENTE"), codigo_}, true);
        // The spouse's data pass through CDSCliente because CopiaCDSClienteATabla reads from it.
        // They must be copied into the row before the next line refills CDSCliente with the
        // client.
        RellenaCDSClienteDeDNI(registroDe(datos));
        existente ? clientes.Edit() : clientes.Append();
        CopiaCDSClienteATabla(clientes, [](const ColumnaCliente& c) { return esDe(kColumnasConyuge, c); });
        // Refilled with the client so that ActualizaDireccionConyuge compares the row's address
        // with the client's. After Guarda, CDSCliente holds the client, not the spouse.
        RellenaCDSClienteDeDNI(cliente);
        ActualizaDireccionConyuge(propietario_, clientes);
        // An existing spouse keeps its code; only a new row takes the next one.
        if (existente)
            TBPost(clientes);
        else
            TBIncrementaCamposConPost(clientes, QStringLiteral("CODCLIENTE"), QStringLiteral("CODIGO"), true);
        // After the post, the current record is the stored row, so a new spouse is linked under
        // the code it has just taken.
        enlaza(modulo.TBClientesCODCLIENTE->AsInteger(), modulo.TBClientesCONYUGE->AsInteger());
    } catch (const std::exception& e) {
        // The pending edit or append is dropped, so the table holds nothing half written.
        if (clientes.Active())
            clientes.Cancel();
        // An existing spouse stays linked after a failure; a new one is left unlinked.
        if (!existente)
            enlaza(0, 0);
        Mensajes(propietario_, TipoMensaje::Aviso,
                 QStringLiteral("No se ha podido insertar el nuevo cliente en Norvel"), IconoError,
                 QStringLiteral("Añadir un nuevo cliente"), QString::fromUtf8(e.what()));
        return false;
    }
    // Cleared only on success, so after a failure the entry stays open.
    nuevo_ = false;
    return true;
}

QString PaginaConyuge::Aviso(int codigoCliente, bool puedeTenerConyuge) const
{
    // When the civil status allows no spouse, the chosen spouse counts as none. Any stored spouse
    // then gets the divorce line.
    return AvisoEnlacesConyuge(codigoCliente, guardado_, puedeTenerConyuge ? codigo_ : 0, conyugeDelElegido_);
}

QString AvisoEnlacesConyuge(int codigoCliente, int guardado, int elegido, int conyugeDelElegido)
{
    QStringList lineas;
    // Client 10 stored with spouse 20 and now given 30 (or none) gives the line about 20.
    if (codigoCliente > 0 && guardado > 0 && guardado != elegido)
        lineas << QStringLiteral("Al aceptar, el cliente %1 dejará de figurar como cónyuge y quedará divorciado.")
                      .arg(guardado);
    // Spouse 30 whose record points at 40 gives the second line. If it points at 10 or at itself,
    // nothing is added.
    if (elegido > 0 && conyugeDelElegido > 0 && conyugeDelElegido != codigoCliente && conyugeDelElegido != elegido)
        lineas << QStringLiteral("El cliente %1 figura como cónyuge del cliente %2, que al aceptar quedará divorciado.")
                      .arg(elegido)
                      .arg(conyugeDelElegido);
    // With no lines, the join gives an empty string.
    return lineas.join(u'\n');
}
