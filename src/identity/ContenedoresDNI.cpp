/*
 * Names, writes and reads the per-client XML containers of identity-document images. The name
 * helpers look for an existing container first by code and then by each net number in "Prev", and
 * otherwise give the place where a new one goes. guardaEn is the single write path, and it refuses
 * an empty name. GuardaContenedorPrincipal builds a fresh table of image rows and writes it to one
 * or two places. CargaContenedores loads the principal and archive tables and folds any
 * second-document container into the archive, and GuardaContenedorArchivados writes the archive
 * back and only then deletes that file.
 */
#include "identity/ContenedoresDNI.h"

#include "outside/config/ConfiguracionActual.h"

#include "outside/dataset/ClientDataSet.h"
#include "outside/dataset/DataSetError.h"
#include "outside/files/Rficheros.h"
#include "outside/privados/FicherosPrivados.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"

#include <QFile>
#include <QFileInfo>

namespace {

// File-name endings of the three containers; each ending is used for both the "D<code>" name and
// the "Prev" name of its container.
const QString kPrincipal = QStringLiteral(".XML");
const QString kArchivados = QStringLiteral("_Arch.XML");
const QString kDocumento2 = QStringLiteral("_2.XML");

// The folder is read at each call, so a folder changed in the settings is used by the next name
// built.
QString carpetaContenedores()
{
    return ConfiguracionActual().GetPathImagenesXML();
}

// The existing container of the client, in the search order: by code, by first number, by second.
QString contenedorExistente(int codigo, const QString& numero1, const QString& numero2, const QString& final)
{
    // Without a code there is no "D<code>" of this client: "D0.XML" would be every new client's.
    if (codigo > 0) {
        // For code 57 and the principal ending, this is "D57.XML" in the containers' folder.
        const QString porCodigo = SlashSep(carpetaContenedores(), QStringLiteral("D%1%2").arg(codigo).arg(final));
        if (QFile::exists(porCodigo))
            return porCodigo;
    }
    // The first number is tried before the second, so when both have a "Prev" container the first
    // number's container is used.
    for (const QString& numero : {numero1, numero2}) {
        const QString enPrev = ContenedorEnPrev(QStringLiteral("D"), numero, final);
        // An empty name means the number was refused, and QFile::exists is not asked about it.
        if (!enPrev.isEmpty() && QFile::exists(enPrev))
            return enPrev;
    }
    return {};
}

// Where a client's container is written: under its code once it has one, so that no other client
// with the same number ever shares it; in "Prev" by number before that.
QString contenedorDelCliente(int codigo, const QString& numero, const QString& final)
{
    // A code of 0 or below falls back to "Prev", which gives an empty name for a number without
    // letters or digits; guardaEn refuses that name.
    if (codigo > 0)
        return SlashSep(carpetaContenedores(), QStringLiteral("D%1%2").arg(codigo).arg(final));
    return ContenedorEnPrev(QStringLiteral("D"), numero, final);
}

void guardaEn(TClientDataSet& tabla, const QString& fichero)
{
    // Every write comes through here. An empty name, whether a number refused by ContenedorEnPrev
    // or the one GuardaContenedorPrincipal passes on purpose, ends the write with DataSetError.
    if (fichero.isEmpty())
        throw DataSetError(carpetaContenedores(),
                           QStringLiteral("el número de documento no tiene letras ni dígitos con los que "
                                          "nombrar el contenedor de imágenes"));
    // The folder is made before saving, so the first container in a new folder such as "Prev" has
    // somewhere to go.
    CreaCarpetaPrivada(QFileInfo(fichero).absolutePath());
    tabla.SaveToFile(fichero);
}

// Appends one complete row and posts it. The table must already be defined with
// DefineContenedorPrincipal's columns and be open.
void anadeFila(TClientDataSet& tabla, const QString& clase, int orden, const QString& dni, const QString& extension,
               const QByteArray& contenido)
{
    tabla.Append();
    tabla.FieldByName(QStringLiteral("Clase"))->SetAsString(clase);
    tabla.FieldByName(QStringLiteral("Orden"))->SetAsInteger(orden);
    tabla.FieldByName(QStringLiteral("DNI"))->SetAsString(dni);
    tabla.FieldByName(QStringLiteral("Extension"))->SetAsString(extension);
    // The row's date is the moment of the save, not the date of the image file.
    tabla.FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(Ahora());
    tabla.FieldByName(QStringLiteral("Contenido"))->SetAsBytes(contenido);
    tabla.Post();
}

void anadeImagen(TClientDataSet& tabla, const QString& clase, int orden, const QString& dni, const QString& fichero)
{
    QFile imagen(fichero);
    // A missing name or an image that cannot be opened adds no row, so a document with only a
    // front gives a container with a single row.
    if (fichero.isEmpty() || !imagen.open(QIODevice::ReadOnly))
        return;
    anadeFila(tabla, clase, orden, dni, ExtraeExtensionSinPunto(fichero), imagen.readAll());
}

// Closes the table and deletes the summary file however the writing ends.
class CierreContenedor {
public:
    explicit CierreContenedor(TClientDataSet& tabla) : tabla_(tabla) {}
    ~CierreContenedor()
    {
        // Because this runs on every way out, the table is also closed when an image read, the
        // summary writer or a save throws.
        tabla_.Close();
        if (!ficha.isEmpty())
            QFile::remove(ficha);
    }
    CierreContenedor(const CierreContenedor&) = delete;
    CierreContenedor& operator=(const CierreContenedor&) = delete;
    // Set by the caller once the summary file exists; while it is empty there is nothing to
    // delete.
    QString ficha;

private:
    // Held by reference, so the table must outlive this object; declaring it after the table in
    // GuardaContenedorPrincipal gives that.
    TClientDataSet& tabla_;
};

} // namespace

// Rows are told apart by Clase and ordered by Orden: GuardaContenedorPrincipal writes DNIA 1, DNIR
// 2 and FICHA 3.
void DefineContenedorPrincipal(TClientDataSet& tabla)
{
    tabla.AddField(QStringLiteral("Clase"), TFieldType::ftString, 10);
    tabla.AddField(QStringLiteral("Orden"), TFieldType::ftInteger);
    tabla.AddField(QStringLiteral("DNI"), TFieldType::ftString, 20);
    tabla.AddField(QStringLiteral("Extension"), TFieldType::ftString, 10);
    tabla.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
    tabla.AddField(QStringLiteral("Contenido"), TFieldType::ftBlob);
}

// One row per archived document, with its front and back images in separate blobs;
// IncorporaDocumento2 fills these columns from a principal-format container.
void DefineContenedorArchivados(TClientDataSet& tabla)
{
    tabla.AddField(QStringLiteral("Orden"), TFieldType::ftInteger);
    tabla.AddField(QStringLiteral("Descripcion"), TFieldType::ftString, 100);
    tabla.AddField(QStringLiteral("Anverso"), TFieldType::ftBlob);
    tabla.AddField(QStringLiteral("Fecha"), TFieldType::ftDateTime);
    tabla.AddField(QStringLiteral("Reverso"), TFieldType::ftBlob);
}

QString ContenedorEnPrev(const QString& prefijo, const QString& numero, const QString& final)
{
    const QString neto = DNI_Neto(numero);
    if (neto.isEmpty())
        return {};
    // For prefix "D", net number "12345678Z" and ending ".XML", this gives
    // "<folder>/Prev/D12345678Z.XML".
    return SlashSep(SlashSep(carpetaContenedores(), QStringLiteral("Prev")), prefijo + neto + final);
}

QString ArchivoXML_DNI(int codigo, const QString& numero1, const QString& numero2)
{
    // Only the principal container gets a name for a client that has none yet, and that new name
    // uses the first number.
    const QString existente = contenedorExistente(codigo, numero1, numero2, kPrincipal);
    return existente.isEmpty() ? contenedorDelCliente(codigo, numero1, kPrincipal) : existente;
}

QString ArchivoXML_DNIArchivados(int codigo, const QString& numero1, const QString& numero2)
{
    // Empty while no archive exists; the name a new archive takes is chosen by
    // GuardaContenedorArchivados.
    return contenedorExistente(codigo, numero1, numero2, kArchivados);
}

QString ArchivoXML_DNI2(int codigo, const QString& numero1, const QString& numero2)
{
    return contenedorExistente(codigo, numero1, numero2, kDocumento2);
}

void GuardaContenedorPrincipal(TClientDataSet& tabla, int codigo, const QString& anverso, const QString& reverso,
                               const QString& dni, const std::function<QString()>& escribeFicha)
{
    // With neither image named, no table is created and the summary writer is never called.
    if (anverso.isEmpty() && reverso.isEmpty())
        return;
    // The table is created before the guard below, so the guard's Close always meets an open
    // table.
    tabla.CreateDataSet();
    CierreContenedor cierre(tabla);
    // Front then back, so the rows keep Orden 1 and 2 even when one of them is skipped.
    anadeImagen(tabla, QStringLiteral("DNIA"), 1, dni, anverso);
    anadeImagen(tabla, QStringLiteral("DNIR"), 2, dni, reverso);
    // The name is handed to the guard as soon as the summary is written, so the summary file is
    // deleted even when a later step throws.
    cierre.ficha = escribeFicha();

    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    // With the setting on, a summary that cannot be read is still stored as a FICHA row, with
    // empty contents.
    if (configuracion.GetReconocerTodo()) {
        QFile ficha(cierre.ficha);
        anadeFila(tabla, QStringLiteral("FICHA"), 3, dni, QStringLiteral("XML"),
                  ficha.open(QIODevice::ReadOnly) ? ficha.readAll() : QByteArray());
    }
    // Only a client with a code that also gets the GetNorvel copy is already kept by code, and
    // only then may a missing number skip the suite copy.
    const bool porCodigo = configuracion.GetNorvel() && codigo > 0;
    // This copy goes under the code, or into "Prev" by number when there is no code; a refused
    // number with no code makes guardaEn throw here.
    if (configuracion.GetNorvel())
        guardaEn(tabla, contenedorDelCliente(codigo, dni, kPrincipal));
    const QString neto = DNI_Neto(dni);
    // The suite takes documents in by number: a client without one is already kept under its code.
    if (configuracion.GetAnadirDocumentosABD() && !(neto.isEmpty() && porCodigo)) {
        // A number without letters or digits reaches this call only for a client not kept by code,
        // and the empty name makes guardaEn throw DataSetError to the caller.
        guardaEn(tabla,
                 neto.isEmpty() ? QString()
                                : SlashSep(VAR_ESCANER_DATOS_XML_PATH(), QStringLiteral("SCN") + neto + kPrincipal));
    }
}

bool CargaContenedor(TClientDataSet& tabla, const QString& fichero)
{
    // A missing or unnamed file leaves the table as it was and is not treated as an error.
    if (fichero.isEmpty() || !QFile::exists(fichero))
        return false;
    try {
        // Only DataSetError is caught; any other exception from the load reaches the caller.
        tabla.LoadFromFile(fichero);
        return true;
    } catch (const DataSetError&) {
        // An older ".danado" copy is removed first, because QFile::rename does not replace an
        // existing file.
        const QString aparte = fichero + QStringLiteral(".danado");
        QFile::remove(aparte);
        QFile::rename(fichero, aparte);
        return false;
    }
}

bool IncorporaDocumento2(TClientDataSet& archivados, const QString& fichero2)
{
    // A local table in principal format, discarded when the function returns whether or not its
    // rows were copied.
    TClientDataSet documento2(QStringLiteral("Documento2"));
    DefineContenedorPrincipal(documento2);
    // A damaged file is set aside by CargaContenedor here as well, and the archive is left
    // untouched.
    if (!CargaContenedor(documento2, fichero2) || documento2.IsEmpty())
        return false;

    // Creating the archive when it was not loaded lets a client that has only a second-document
    // container get an archive.
    if (!archivados.Active())
        archivados.CreateDataSet();
    int orden = 1;
    // The new row takes one more than the last row's Orden, e.g. 4 after a last row with Orden 3;
    // an empty archive starts at 1.
    if (!archivados.IsEmpty()) {
        archivados.Last();
        orden = archivados.FieldByName(QStringLiteral("Orden"))->AsInteger() + 1;
    }
    // Only the first two rows are read, as front and back, and the first row's date becomes the
    // date of the whole archived document.
    documento2.First();
    const QDateTime fecha = documento2.FieldByName(QStringLiteral("Fecha"))->AsDateTime();
    const QByteArray anverso = documento2.FieldByName(QStringLiteral("Contenido"))->AsBytes();
    documento2.Next();
    // With a single row, the archive row gets no back image.
    const bool hayReverso = !documento2.Eof();
    const QByteArray reverso =
        hayReverso ? documento2.FieldByName(QStringLiteral("Contenido"))->AsBytes() : QByteArray();

    archivados.Append();
    archivados.FieldByName(QStringLiteral("Orden"))->SetAsInteger(orden);
    archivados.FieldByName(QStringLiteral("Descripcion"))->SetAsString(QStringLiteral("Documento2"));
    archivados.FieldByName(QStringLiteral("Fecha"))->SetAsDateTime(fecha);
    // A null image leaves the blob field unset instead of writing an empty value.
    if (!anverso.isNull())
        archivados.FieldByName(QStringLiteral("Anverso"))->SetAsBytes(anverso);
    if (hayReverso && !reverso.isNull())
        archivados.FieldByName(QStringLiteral("Reverso"))->SetAsBytes(reverso);
    archivados.Post();
    return true;
}

void CargaContenedores(TClientDataSet& principal, TClientDataSet& archivados, int codigo, const QString& dni,
                       const QString& dni2, QString& nombrePrincipal, QString& nombreArchivados)
{
    // Both tables are closed first, so a missing or damaged container leaves its table closed
    // instead of still showing the previous client's rows.
    principal.Close();
    archivados.Close();
    // This is the existing container or the place a new one goes, so the caller can save to the
    // name it loaded from.
    nombrePrincipal = ArchivoXML_DNI(codigo, dni, dni2);
    CargaContenedor(principal, nombrePrincipal);
    nombreArchivados = ArchivoXML_DNIArchivados(codigo, dni, dni2);
    CargaContenedor(archivados, nombreArchivados);
    // The merge comes after the archive loads, so the second document's row goes after the
    // archive's own rows; nothing is written to disk here.
    IncorporaDocumento2(archivados, ArchivoXML_DNI2(codigo, dni, dni2));
}

void GuardaContenedorArchivados(TClientDataSet& archivados, int codigo, const QString& dni, const QString& dni2)
{
    // An archive that was never loaded or created has nothing to save, and the second-document
    // file is kept.
    if (!archivados.Active())
        return;
    const QString documento2 = ArchivoXML_DNI2(codigo, dni, dni2);
    // Saved under the first number only; the second number is used just to find the
    // second-document container.
    guardaEn(archivados, contenedorDelCliente(codigo, dni, kArchivados));
    // Reached only when the save above did not throw, so the second-document file is deleted only
    // once its contents are in a saved archive.
    if (!documento2.isEmpty())
        QFile::remove(documento2);
}
