/*
 * Keeps a client's archived documents as rows of a client dataset keyed by the Orden column, each
 * with a Descripcion label, the front and back image bytes in Anverso and Reverso, and a Fecha.
 * Most operations first place the dataset cursor with Locate on the row they touch, so each one
 * moves the current row. Listing and numbering walk every row and leave the cursor at the end, and
 * a new row gets its label and order number before it is appended.
 */
#include "identity/ImagenesArchivadas.h"

#include "outside/dataset/ClientDataSet.h"
#include "outside/text/Rnumcad.h"

#include <QFile>

#include <algorithm>

namespace {

const QString kOrden = QStringLiteral("Orden");
const QString kDescripcion = QStringLiteral("Descripcion");
const QString kAnverso = QStringLiteral("Anverso");
const QString kReverso = QStringLiteral("Reverso");

// An empty name and a file that cannot be opened both give nothing, so the caller clears the image
// column instead of storing bytes.
std::optional<QByteArray> bytesDe(const QString& fichero)
{
    QFile f(fichero);
    if (fichero.isEmpty() || !f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

void poneImagen(TClientDataSet& tabla, const QString& columna, const QString& fichero)
{
    const auto bytes = bytesDe(fichero);
    if (bytes)
        tabla.FieldByName(columna)->SetAsBytes(*bytes);
    else
        tabla.FieldByName(columna)->Clear();
}

// A closed table finds nothing; otherwise Locate also makes the found row current, which Edit,
// Delete and the field reads after it rely on.
bool situa(TClientDataSet& tabla, int orden)
{
    return tabla.Active() && tabla.Locate(kOrden, orden);
}

} // namespace

QString EtiquetaArchivoLibre(TClientDataSet& archivados)
{
    // Tries Arch1, Arch2… in turn; with rows labelled Arch1 and Arch2 the third try is free and
    // returns Arch3, and a closed table returns Arch1.
    for (int n = 1;; ++n) {
        const QString etiqueta = QStringLiteral("Arch%1").arg(n);
        if (!archivados.Active() || !archivados.Locate(kDescripcion, etiqueta))
            return etiqueta;
    }
}

int SiguienteOrdenArchivo(TClientDataSet& archivados)
{
    int mayor = 0;
    for (const DocumentoArchivado& d : ListaArchivados(archivados))
        mayor = std::max(mayor, d.orden);
    return mayor + 1;
}

QList<DocumentoArchivado> ListaArchivados(TClientDataSet& archivados)
{
    QList<DocumentoArchivado> lista;
    if (!archivados.Active())
        return lista;
    for (archivados.First(); !archivados.Eof(); archivados.Next())
        lista.push_back(
            {archivados.FieldByName(kOrden)->AsInteger(), archivados.FieldByName(kDescripcion)->AsString(), {}, {}});
    return lista;
}

std::optional<DocumentoArchivado> ArchivaDocumento(TClientDataSet& archivados, const QString& anverso,
                                                   const QString& reverso)
{
    // Nothing is appended unless at least one of the two files exists.
    if (!(QFile::exists(anverso) || QFile::exists(reverso)) || (anverso.isEmpty() && reverso.isEmpty()))
        return std::nullopt;
    const QString etiqueta = EtiquetaArchivoLibre(archivados);
    const int orden = SiguienteOrdenArchivo(archivados);
    if (!archivados.Active())
        archivados.CreateDataSet();
    archivados.Append();
    archivados.FieldByName(kOrden)->SetAsInteger(orden);
    archivados.FieldByName(kDescripcion)->SetAsString(etiqueta);
    poneImagen(archivados, kAnverso, anverso);
    poneImagen(archivados, kReverso, reverso);
    archivados.FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(Ahora());
    archivados.Post();
    return DocumentoArchivado{orden, etiqueta, {}, {}};
}

std::optional<DocumentoArchivado> LeeArchivado(TClientDataSet& archivados, int orden)
{
    if (!situa(archivados, orden))
        return std::nullopt;
    return DocumentoArchivado{orden, archivados.FieldByName(kDescripcion)->AsString(),
                              archivados.FieldByName(kAnverso)->AsBytes(), archivados.FieldByName(kReverso)->AsBytes()};
}

bool ActualizaArchivado(TClientDataSet& archivados, int orden, const QString& anverso, const QString& reverso)
{
    if (!situa(archivados, orden))
        return false;
    archivados.Edit();
    poneImagen(archivados, kAnverso, anverso);
    poneImagen(archivados, kReverso, reverso);
    archivados.Post();
    return true;
}

bool EliminaArchivado(TClientDataSet& archivados, int orden)
{
    if (!situa(archivados, orden))
        return false;
    archivados.Delete();
    return true;
}
