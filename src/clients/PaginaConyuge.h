#pragma once
// The spouse page of the client record window without its pixels: which client of the suite's
// CLIENTES.DBF is the spouse, the spouse's data as the page shows them, the entry of a new spouse and
// its storing, and what accepting the client will change in other clients' marriage links. The
// window copies DatosConyuge into its controls and back and asks this class for everything else.
#include <QString>

class QWidget;
struct TDNIStruct;

// The spouse's controls.
struct DatosConyuge {
    int sexo = -1; // position of "H", "M", "S"; -1 none
    QString nombre;
    QString apellidos;
    QString apellidoSoltera;
    int tipoDocumento = -1; // position in the document-type list, -1 none
    QString documento;
    QString nacionalidad; // list text, code included ("ESPAÑA [ES]" or "ESPAÑA")
    int actividad = 0;    // activity code, 0 none
    QString otraActividad;

    bool operator==(const DatosConyuge&) const = default;
};

class PaginaConyuge {
public:
    // `propietario` owns the questions and messages.
    explicit PaginaConyuge(QWidget* propietario = nullptr) : propietario_(propietario) {}

    // The spouse linked on the page (the spouse group's Tag), 0 none.
    int Codigo() const { return codigo_; }
    // While a new spouse is being entered the client cannot be accepted.
    bool EnNuevo() const { return nuevo_; }

    // An empty spouse of the sex opposite to the client's (`sexoCliente` a position of the sex list).
    static DatosConyuge Vacio(int sexoCliente);

    // A client loaded into the window (`codigoCliente` 0: a new one) whose record points at
    // `codigoConyuge` (0 none): that spouse is read from the table. Answers the spouse's data, empty
    // when there is none or it is no longer there.
    DatosConyuge CargaCliente(int codigoCliente, int codigoConyuge, int sexoCliente);

    // The client picked in the client list for the client `codigoCliente`. Refused with a message
    // when it is the client itself or is not in the table; answers whether it was taken, with its
    // data in `datos`.
    bool Elige(int codigo, int codigoCliente, DatosConyuge& datos);

    // The number typed in the spouse's box (already validated): another client of the suite with it
    // is offered, and on yes it becomes the spouse with its data in `datos`. The client's own number
    // is refused with a message. Answers whether a spouse was taken.
    bool BuscaPorDocumento(const QString& documento, int codigoCliente, const QString& documentoCliente,
                           DatosConyuge& datos);

    // Entry of a new spouse: no spouse linked meanwhile.
    void Nuevo();
    // Leaves the entry: no spouse linked.
    void Cancela();
    // Stores the spouse in the suite's table and leaves the entry: the linked spouse's row is
    // updated, else a row is appended with the next client code. `cliente` is the client as the
    // window holds it; when the row's address differs from it the operator is asked whether to give
    // the spouse the client's address. A failure is told and answered with false, the entry still
    // open so that nothing typed is lost; a new spouse then stays unlinked.
    bool Guarda(const DatosConyuge& datos, const TDNIStruct& cliente);

    // What accepting the client will do to other clients' links, one line each; empty when nothing.
    // `puedeTenerConyuge`: the chosen civil status allows a spouse.
    QString Aviso(int codigoCliente, bool puedeTenerConyuge) const;

private:
    void enlaza(int codigo, int conyugeDelElegido);

    QWidget* propietario_;
    int guardado_ = 0; // the spouse the loaded client's stored record points at
    int codigo_ = 0;
    int conyugeDelElegido_ = 0; // whom the linked spouse's record points at
    bool nuevo_ = false;
};

// The same lines as PaginaConyuge::Aviso, from the codes: the client `codigoCliente` (0 new) whose
// record points at `guardado`, is given `elegido` (0 none), whose record points at `conyugeDelElegido`.
QString AvisoEnlacesConyuge(int codigoCliente, int guardado, int elegido, int conyugeDelElegido);
