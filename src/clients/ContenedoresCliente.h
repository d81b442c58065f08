#pragma once
// The identity containers of the client in hand: written with the client summary when a document is
// accepted, loaded for the client the search found, and found again for an entry of the history.
#include <QString>

struct TDNIStruct;

// Writes the principal container of the document (see GuardaContenedorPrincipal), its summary made by
// GuardarClienteXML with `pbTodo`, which also stores the client in the suite's table.
void GuardarArchivoXML_DNI(int pnCodCliente, const QString& psAnverso, const QString& psReverso, TDNIStruct& prDNI,
                           bool pbTodo);

// Loads the containers of the client in CDSCliente into CDSImagenesDNI and CDSDNIArchivados (both
// closed first, and left closed when there is nothing to load) and returns their names; only with
// GetNorvel and a client with a code.
void CargaArchivoXML_DNI(QString& psPrincipal, QString& psArchivados);

// The container of a document of the history: "Prev/D<net>.XML", else "Prev/SCN<net>.XML", else the
// suite client's "D<code>.XML" (returned whether it exists or not).
QString BuscaImagenDNI(const QString& DNI);
