#pragma once
// The identity containers of the client in hand: written with the client summary when a document is
// accepted, loaded for the client the search found, and found again for an entry of the history.
#include <QString>

struct TDNIStruct;

// Stores the client in the suite's table and writes the principal container of the document under
// the code the client has there (see GuardaContenedorPrincipal), with its summary made by
// GuardarClienteXML with `pbTodo`. `pnCodCliente` becomes the stored client's code as soon as the table
// holds it, so that a failure further on and a retry update that client instead of adding another.
// A client that could not be stored throws ClienteNoGuardado and nothing is written. Nothing at all
// happens when both image names are empty.
void GuardarArchivoXML_DNI(int& pnCodCliente, const QString& psAnverso, const QString& psReverso, TDNIStruct& prDNI,
                           bool pbTodo);

// Loads the containers of the client in CDSCliente into CDSImagenesDNI and CDSDNIArchivados (both
// closed first, and left closed when there is nothing to load) and returns their names; only with
// GetNorvel and a client with a code.
void CargaArchivoXML_DNI(QString& psPrincipal, QString& psArchivados);

// The container of a document of the history: "Prev/D<net>.XML", else "Prev/SCN<net>.XML", else the
// suite client's "D<code>.XML" (returned whether it exists or not).
QString BuscaImagenDNI(const QString& DNI);
