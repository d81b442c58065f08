#pragma once
// The archived documents of the client in the record window, in the archive container's table:
// one row per document with its order number, label and both images. Edits stay in the table
// until the client is saved.
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class TClientDataSet;

struct DocumentoArchivado {
    int orden = 0;
    QString descripcion;
    QByteArray anverso;
    QByteArray reverso;
};

// "Arch1", or "Arch2", "Arch3"... when a row already has that label.
QString EtiquetaArchivoLibre(TClientDataSet& archivados);
// One above the highest order number (1 for none).
int SiguienteOrdenArchivo(TClientDataSet& archivados);

// Every row's order and label, in table order (closed table: none).
QList<DocumentoArchivado> ListaArchivados(TClientDataSet& archivados);

// Appends a row with the next order number and a free label, the bytes of each file that exists
// and the date now; the table is created when closed. Nothing, and no order, when neither exists.
std::optional<DocumentoArchivado> ArchivaDocumento(TClientDataSet& archivados, const QString& anverso,
                                                   const QString& reverso);
std::optional<DocumentoArchivado> LeeArchivado(TClientDataSet& archivados, int orden);
// Replaces the images of the row with the bytes of the files (a missing file empties its side).
bool ActualizaArchivado(TClientDataSet& archivados, int orden, const QString& anverso, const QString& reverso);
// Deletes the first row with that order.
bool EliminaArchivado(TClientDataSet& archivados, int orden);
