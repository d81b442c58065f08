#pragma once
// The client record window without its pixels: which control shows which field of the identity
// record, the fixed lists, the enablement rules, the document-number check and the record the window
// hands to the client routines. The window only copies values between its controls and a
// ValoresFicha; everything decided about those values is decided here.
#include "identity/DNIStruct.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>
#include <variant>
#include <vector>

class TClientDataSet;

// How a control holds its value in a ValoresFicha.
enum class ClaseControl {
    Texto,      // QString
    Lista,      // int: the chosen position of a fixed list, -1 none
    ListaTexto, // QString: the text of an editable list (countries, provinces, street parts)
    Actividad,  // int: the code attached to the chosen activity, 0 none
    Casilla,    // bool
    Fecha,      // double: a day number, 0 unchecked
    Decimal,    // QString: a Spanish number ("12,5")
    Codigo,     // int: a client code the control keeps in its "Tag" property
};

// How a record field becomes the control's value and back.
enum class Conversion {
    Directa,
    Nombre,        // shown without inner spacing runs and with O for 0, as read by OCR; kept as typed
    Apellidos,     // shown as Apellido1 + Apellido2; kept whole in Apellido1
    Sexo,          // "H" "M" "S" ↔ positions 0 1 2
    TipoDocumento, // code ↔ position + 1 (0 ↔ none)
    TipoJuridico,  // code ↔ position by the legal-type rule
    Posicion,      // position, none kept as 0
    SinCodigos,    // kept without the "[code]" after the name
    DosLetras,     // kept as its first two characters (the street-type code)
    NumeroCalle,   // kept as a whole number, "S/N", "SN" or else "0"
};

// Where a control sits: the two client panels take turns, the pages belong to the full panel.
enum class PaginaFicha { Reducido, Cliente, Direccion, MasDatos, Conyuge };

using CampoDNI =
    std::variant<std::monostate, QString TDNIStruct::*, int TDNIStruct::*, bool TDNIStruct::*, double TDNIStruct::*>;

struct EnlaceFicha {
    const char* control; // objectName in the form
    CampoDNI campo;      // none: a control whose state only steers others
    const char* columna; // column of a stored client (CDSCliente) it is loaded from; empty: none
    ClaseControl clase;
    Conversion conversion;
    PaginaFicha pagina;
    bool inversa = false; // the column holds the opposite Boolean (RESIDENTE against NoResidente)
};

// Every control bound to the record, once, and the few that only steer others.
std::span<const EnlaceFicha> EnlacesFicha();

// The controls' values by objectName.
using ValoresFicha = QHash<QString, QVariant>;

// ---- Fixed lists ----

QStringList ListaTiposDocumento();
QStringList ListaSexos();
QStringList ListaSexosConyuge();
QStringList ListaBloques(); // also the staircases
QStringList ListaPlantas();
QStringList ListaTiposJuridicos();
QStringList ListaEstadosCiviles();
QStringList ListaRegimenes();
QStringList ListaTiposVia();
// The fixed entries of a list control by its objectName; empty for a control without fixed entries.
QStringList EntradasLista(const QString& control);

struct Actividad {
    int codigo;
    QString texto;
};
// In the order shown (99 before 50); 12 is left out for a company.
std::vector<Actividad> Actividades(bool sociedad);

constexpr int kPosicionNIF = 0;
constexpr int kPosicionPasaporte = 3;
constexpr int kPosicionSociedad = 2; // "S.- SOCIEDAD" in the sex lists
constexpr int kActividadOtras = 99;

int CodigoJuridico(int posicion);
int PosicionJuridico(int codigo);
bool PuedeTenerConyuge(int posicionEstadoCivil);
// A whole number, "S/N" or "SN" (any case) as typed; anything else "0".
QString CorrigeNumeroCalle(const QString& numero);

// ---- Loading ----

// The values of every bound control from the record, the fields through their conversions. Names
// read by OCR (`deOCR`) lose spaced-out letters and accents; every name has O for a 0 read.
ValoresFicha ValoresDeRegistro(const TDNIStruct& registro, bool deOCR);
// A new client from a read document: as above without the document boxes (already set on opening),
// with what a new client starts without (mobile, second telephone, e-mail, remarks, maiden name,
// second document, percentages, spouse) and the activity "99. Otras". The type list keeps the
// passport when `tipoElegido` is the passport, else shows the N.I.F.
ValoresFicha ValoresClienteNuevo(const TDNIStruct& registro, int tipoElegido);
// The record of the client standing in `cliente` (CDSCliente), read through the bound columns.
TDNIStruct RegistroDeCliente(const TClientDataSet& cliente);

// The number boxes on opening: an identity card shows its formatted number (the number read on
// the front when the net one is missing), a passport its number as it is; O read for 0 is undone.
struct NumerosIniciales {
    int tipo; // position of both type lists
    QString numero;
    QString numero2;
};
NumerosIniciales NumerosAlAbrir(const TDNIStruct& registro, bool esDNI);

// ---- Saving ----

// The record the client routines store, from the values of the active panel (reduced or full) and
// of the pages. Keeps `base`'s fields that no control shows (texts read, images, dates read). A
// civil status that allows no spouse links none.
TDNIStruct RegistroDeValores(const ValoresFicha& valores, bool completo, const TDNIStruct& base);

// ---- Enablement ----

struct EstadoControl {
    bool habilitado = true;
    bool visible = true;
};
// The state of every control that a rule governs, from the current values. `completo` says which
// client panel is active; `conyugeNuevo` that a new spouse is being entered, when the client can be
// neither accepted nor left. "TSConyuge" stands for the spouse page.
QHash<QString, EstadoControl> Habilitacion(const ValoresFicha& valores, bool completo, bool conyugeNuevo = false);

// ---- Document number ----

enum class Veredicto {
    Valido,     // number and type agree (either may have been completed)
    CambiaTipo, // the number is of another type: ask before choosing it
    Incorrecto, // the number does not fit the type
};

struct Validacion {
    Veredicto veredicto;
    QString numero; // the number to show (completed where it could be)
    int tipo;       // the position to show (or to propose, with CambiaTipo)
};

// `tipo` is the chosen position, -1 none. Under N.I.F. or none, a N.I.F. typed without its leading
// zeros ("1234567L") is a N.I.F., shown with its eight digits.
Validacion ValidaNumeroDocumento(const QString& escrito, int tipo);
// "Este número de documento ... corresponde a un N.I.F." and the like, for CambiaTipo.
QString TextoCambioTipo(const QString& numero, int tipoPropuesto);
// "Este N.I.F. no es correcto. ...", for Incorrecto.
QString TextoNumeroIncorrecto(int tipo);

// ---- Summary of what was read ----

// The text summary of a read document that the OCR button writes: names, numbers, dates, birth
// place, address and both faces' texts, one item a line.
QString ResumenOCR(const TDNIStruct& registro);
