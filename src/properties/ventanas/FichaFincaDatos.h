#pragma once
// The finca record window without its pixels: which control shows which field of the finca record,
// the fixed lists, the rules that enable controls by finca type and compliance, and the conversions
// between the record and the controls. The window copies values between its controls and a
// ValoresFichaFinca; everything decided about those values is decided here.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <span>

class TClientDataSet;

// How a control holds its value in a ValoresFichaFinca.
enum class ClaseControlFinca {
    Texto,       // QString
    Entero,      // QString: a whole number as shown, read back with Cad_Int
    Decimal,     // QString: a Spanish number as shown, read back with Cad_Float
    Indice,      // int: position in a fixed list, kept as a number
    IndiceTexto, // int: position in a fixed list, kept as its digits in a text field
    Casilla,     // bool
    ListaTexto,  // QString: the text of an editable list
    Provincia,   // QString: the province code (the window selects and reads it by code)
    Registro,    // QString: the registry name (its code travels under kCodigoRegistro)
};

// What happens to a value on its way in or out besides the class's own conversion.
enum class ReglaFinca {
    Ninguna,
    SiNoVacio, // copied either way only when not blank
    CerosPorO, // shown with O for 0 (as the import reads it), kept trimmed
    DosLetras, // shown with O for 0, kept as its first two characters (the street-type code)
};

struct EnlaceFinca {
    const char* control; // objectName in the form
    const char* campo;   // field of CDSFinca
    ClaseControlFinca clase;
    ReglaFinca regla = ReglaFinca::Ninguna;
};

// Every control bound to a field of the record, once.
std::span<const EnlaceFinca> EnlacesFichaFinca();

using ValoresFichaFinca = QHash<QString, QVariant>;
// Key of the chosen registry's code in a ValoresFichaFinca; absent when no registry is chosen.
inline const QString kCodigoRegistro = QStringLiteral("advCBRegistro.codigo");

// ---- Fixed lists ----

// The finca types after an empty item 0: item 1-6 rustic, 7 and above urban.
QStringList ListaTiposFinca();
QStringList ListaCumplimiento();
QStringList ListaTiposConstruccion();
QStringList ListaOrientaciones();
// The fixed entries of a list control by its objectName; empty for a control without fixed entries.
QStringList EntradasListaFinca(const QString& control);

// ---- Rules ----

// Rustic means a type item below 7 (no type counts as rustic).
constexpr int kPrimerTipoUrbano = 7;
bool EsRustica(int tipo);

struct EstadoTipoFinca {
    bool otroTipo;     // advEOtroTipo enabled
    bool anejos;       // the parking and store-room boxes enabled
    bool vpoPermitida; // advOCBVPO enabled (and unchecked when not)
    bool rustica;
};
EstadoTipoFinca EstadoPorTipo(int tipo);

// The controls enabled only for an urban finca, and only for a rustic one.
QStringList ControlesSoloUrbana();
QStringList ControlesSoloRustica();

// The reason for a missing cadastral reference is asked for compliance 4 and 5.
bool PideMotivoAusencia(int cumplimiento);
// Compliance after the reference is left: without a reference 0-3 become 5, with one 0, 4 and 5
// become 1.
int CumplimientoTrasReferencia(const QString& referencia, int cumplimiento);
// The labels of the four boundary boxes (front, right, left, back) for an orientation item.
QStringList EtiquetasLinderos(int orientacion);
QString TituloFichaFinca(int codigoFinca);
// The floor box keeps only the floor code: its first two characters.
QString CodigoPlanta(const QString& texto);

// ---- Record ↔ values ----

// The values of every bound control from the record's current row. The registry's code is put
// under kCodigoRegistro when above 0.
ValoresFichaFinca ValoresDeFinca(const TClientDataSet& finca);
// Puts the record in edit state and writes every bound value back through its conversion, empties
// VECINDAD, and posts. A value absent from `valores` leaves its field as it was; so does a blank
// OTROTIPO and a missing registry code.
void GuardaValoresEnFinca(const ValoresFichaFinca& valores, TClientDataSet& finca);

// The history line of a stored finca: its registry, " - " and its registral number when it has one,
// then its sub-finca (after " / " when something comes before it).
QString TextoHistoricoFinca(const TClientDataSet& finca);
