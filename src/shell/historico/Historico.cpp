/*
 * Keeps a history of processed documents in a client dataset saved to a file, and prints copies of
 * the identity documents chosen from it. CargaHistorico opens an empty set when the configuration
 * enables history, then loads the file if it exists. A file that fails to load is renamed aside
 * and reported. Each change (adding, removing rows, emptying) goes through guarda, which emits
 * Cambiado and saves, and then through habilita, which moves to the last row and emits
 * HabilitaHistorico. Rows are addressed by zero-based position, which is RecNo minus one.
 */
#include "shell/historico/Historico.h"

#include "clients/ContenedoresCliente.h"
#include "identity/informes/ImpresionDNIs.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/dataset/DataSetError.h"
#include "outside/messages/Rmensaje.h"
#include "outside/privados/FicherosPrivados.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

const QString kTitulo = QStringLiteral("Histórico");

// The kinds whose entries keep a document number and can be printed, with their document kind.
int tipoDocumentoImprimible(const QString& tipo)
{
    // Compared in upper case, so "dni", "Dni" and "DNI" all match.
    const QString clase = tipo.toUpper();
    if (clase == QLatin1String("DNI"))
        return kTipoDocDNI;
    if (clase == QLatin1String("PASAPORTE"))
        return kTipoDocPasaporte;
    // 0 means not printable; callers test the result as a bool.
    return 0;
}

// The container of a document; empty when the client table cannot be searched, so that the copy
// says the image was not found and the others still print.
QString contenedorDe(const QString& documento)
{
    try {
        return BuscaImagenDNI(documento);
    } catch (const std::exception&) {
        return {};
    }
}

// A row of the copies for an identity document; other kinds are left out.
void anadeAlInforme(TQRImpresionDNIs& informe, const EntradaHistorico& entrada)
{
    const int tipo = tipoDocumentoImprimible(entrada.TipoDocumento);
    if (!tipo)
        return;
    TClientDataSet& filas = informe.CDSCliente;
    filas.Append();
    filas.FieldByName(QStringLiteral("TIPO_DOC"))->SetAsInteger(tipo);
    filas.FieldByName(QStringLiteral("FICHERO"))->SetAsString(contenedorDe(entrada.Documento));
    filas.FieldByName(QStringLiteral("DNI"))->SetAsString(entrada.Documento);
    filas.Post();
}

} // namespace

THistorico::THistorico(QWidget* ventana, QString fichero) : ventana_(ventana), fichero_(std::move(fichero))
{
    CDSHistorico.AddField(QStringLiteral("TipoDocumento"), TFieldType::ftString, 50);
    CDSHistorico.AddField(QStringLiteral("Documento"), TFieldType::ftString, 50);
    CDSHistorico.AddField(QStringLiteral("FechaHora"), TFieldType::ftDateTime);
}

THistorico::~THistorico() = default;

void THistorico::CargaHistorico()
{
    // With history off, nothing is opened: Entradas returns nothing and Quitar does nothing, while
    // AnadeAHistorico and QuitarTodos still open an empty set on demand.
    if (!ConfiguracionActual().GetHistorico())
        return;
    // Opening empty first means that with no file there is still an active, empty set holding the
    // three fields.
    abreVacio();
    if (QFile::exists(fichero_))
        cargaFichero();
    // Emitted even when loading failed; in that case habilita was not called.
    emit Cambiado();
}

void THistorico::cargaFichero()
{
    try {
        CDSHistorico.LoadFromFile(fichero_);
    } catch (const DataSetError& error) {
        apartaFicheroDanado(QString::fromStdString(error.what()));
        return;
    }
    // An empty file disables the history controls.
    habilita(!CDSHistorico.IsEmpty());
}

void THistorico::apartaFicheroDanado(const QString& motivo)
{
    // The aside name is the path plus ".danado-" and the current time to the second, so files set
    // aside at different seconds do not overwrite one another.
    const QString aparte = fichero_ + QStringLiteral(".danado-") + Ahora().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    const bool apartado = QFile::rename(fichero_, aparte);
    const QString destino = apartado ? QStringLiteral("Se ha guardado aparte como %1 y el histórico empieza vacío.")
                                           .arg(QDir::toNativeSeparators(aparte))
                                     : QStringLiteral("No se ha podido apartar; el histórico no se guardará "
                                                      "hasta que se resuelva.");
    // With the path cleared, guarda never saves and CargaHistorico finds no file, so the
    // unreadable file is never overwritten by this object.
    if (!apartado)
        fichero_.clear();
    Mensaje_Error(ventana_, QStringLiteral("No se puede leer el histórico: %1\n%2").arg(motivo, destino), kTitulo);
}

void THistorico::abreVacio()
{
    CDSHistorico.Close();
    CDSHistorico.CreateDataSet();
}

void THistorico::AnadeAHistorico(const QString& TipoDocumento, const QString& Documento)
{
    if (!CDSHistorico.Active())
        abreVacio();
    CDSHistorico.Append();
    CDSHistorico.FieldByName(QStringLiteral("TipoDocumento"))->SetAsString(TipoDocumento);
    // Identity documents are stored through DNI_Neto; other kinds are stored as given.
    CDSHistorico.FieldByName(QStringLiteral("Documento"))
        ->SetAsString(tipoDocumentoImprimible(TipoDocumento) ? DNI_Neto(Documento) : Documento);
    CDSHistorico.FieldByName(QStringLiteral("FechaHora"))->SetAsDateTime(Ahora());
    CDSHistorico.Post();
    // guarda comes before habilita, so listeners get Cambiado before HabilitaHistorico.
    guarda();
    habilita(true);
}

void THistorico::Quitar(const QList<int>& filas)
{
    if (!CDSHistorico.Active())
        return;
    QList<int> orden = filas;
    std::sort(orden.rbegin(), orden.rend()); // from the end, so the rows left keep their numbers
    // unique needs the sort just done. For example, [2, 0, 2] becomes [2, 2, 0] and then [2, 0],
    // so a row listed twice is deleted once rather than also deleting the row that moves into its
    // place.
    orden.erase(std::unique(orden.begin(), orden.end()), orden.end());
    for (int fila : orden) {
        // Positions out of range are skipped; RecordCount is read again after each delete.
        if (fila < 0 || fila >= CDSHistorico.RecordCount())
            continue;
        // SetRecNo counts from one, while the positions given count from zero.
        CDSHistorico.SetRecNo(fila + 1);
        CDSHistorico.Delete();
    }
    guarda();
    habilita(!CDSHistorico.IsEmpty());
}

void THistorico::QuitarTodos()
{
    if (!CDSHistorico.Active())
        abreVacio();
    CDSHistorico.EmptyDataSet();
    guarda();
    habilita(false);
}

void THistorico::Imprimir(const QList<int>& filas)
{
    // Only DNI and passport entries become rows of the report; anadeAlInforme drops the rest.
    TQRImpresionDNIs informe(ventana_, true, ModoImpresionDNIs::Continua);
    for (const EntradaHistorico& entrada : entradasDe(filas))
        anadeAlInforme(informe, entrada);

    if (informe.CDSCliente.IsEmpty()) {
        Mensaje_Emergente(QStringLiteral("Imprimir histórico"),
                          QStringLiteral("No ha seleccionado elementos del histórico con imágenes de documentos de "
                                         "identificación asociados"),
                          QStringLiteral("Imágenes no encontradas"));
        return;
    }
    Visualiza(ventana_, informe);
}

QList<EntradaHistorico> THistorico::Entradas()
{
    QList<EntradaHistorico> entradas;
    if (!CDSHistorico.Active())
        return entradas;
    // The bookmark puts the cursor back after walking every row, so Actual reports the same row as
    // before.
    const TBookmark marca = CDSHistorico.GetBookmark();
    for (CDSHistorico.First(); !CDSHistorico.Eof(); CDSHistorico.Next())
        entradas.append({CDSHistorico.FieldByName(QStringLiteral("TipoDocumento"))->AsString(),
                         CDSHistorico.FieldByName(QStringLiteral("Documento"))->AsString(),
                         CDSHistorico.FieldByName(QStringLiteral("FechaHora"))->AsDateTime()});
    // If the bookmarked row is no longer valid, the cursor stays where the walk ended.
    if (CDSHistorico.BookmarkValid(marca))
        CDSHistorico.GotoBookmark(marca);
    return entradas;
}

QList<EntradaHistorico> THistorico::entradasDe(const QList<int>& filas)
{
    const QList<EntradaHistorico> todas = Entradas();
    // An empty selection means every entry.
    if (filas.isEmpty())
        return todas;
    QList<EntradaHistorico> elegidas;
    for (int fila : filas)
        if (fila >= 0 && fila < todas.size())
            elegidas.append(todas.at(fila));
    return elegidas;
}

int THistorico::Actual() const
{
    // -1 when no set is open; otherwise the zero-based position of the current row.
    return CDSHistorico.Active() ? CDSHistorico.RecNo() - 1 : -1;
}

void THistorico::guarda()
{
    // Emitted before the path check, so views refresh even when nothing is saved.
    emit Cambiado();
    if (fichero_.isEmpty())
        return;
    try {
        // The folder is created before each save. Only DataSetError is caught, and it is reported
        // rather than passed up.
        CreaCarpetaPrivada(QFileInfo(fichero_).absolutePath());
        CDSHistorico.SaveToFile(fichero_);
    } catch (const DataSetError& error) {
        Mensaje_Error(
            ventana_,
            QStringLiteral("No se ha podido guardar el histórico: %1").arg(QString::fromStdString(error.what())),
            kTitulo);
    }
}

void THistorico::habilita(bool activo)
{
    // Moving to the last row makes the newest entry current, so Actual then gives RecordCount() -
    // 1.
    if (CDSHistorico.Active() && !CDSHistorico.IsEmpty())
        CDSHistorico.Last();
    emit HabilitaHistorico(activo);
}
