/*
 * Keeps the finca record (CDSFinca) in step with the finca table (TBFincas) and writes the
 * description files named by finca code. BuscaFincaEnNorvel positions the table,
 * CargaFincaDeNorvel copies the current row into the record, and GuardaFincaEnNorvel writes the
 * record back, by editing the row it finds or appending one with a new code. It then copies that
 * code into the record and rewrites both RTF files. Record and table fields are matched by
 * position, not by name.
 */
#include "properties/AlmacenFincas.h"

#include "properties/DMEscanerFincas.h"

#include "outside/files/Rficheros.h"
#include "outside/rtf/Rtf.h"
#include "outside/rtf/TextoRicoQt.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/TablaError.h"
#include "outside/tables/UbicacionTabla.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace {

const QString kMensajeReferencia =
    QStringLiteral("Se ha encontrado una finca en Norvel con la misma Referencia Catastral: ");
const QString kMensajeIdufir = QStringLiteral("Se ha encontrado una finca en Norvel con el mismo IDUFIR: ");

// Every routine here goes through this, so any of them throws TablaError when the data module has
// not been created.
TDMEscanerFincas& modulo()
{
    if (!DMEscanerFincas)
        throw TablaError(QStringLiteral("FINCAS"), QStringLiteral("el módulo de datos de fincas no está creado"));
    return *DMEscanerFincas;
}

QString valorRegistro(const char* nombre)
{
    return modulo().CDSFinca.FieldByName(QLatin1String(nombre))->AsString();
}

qint64 codigoRegistro()
{
    return modulo().CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->AsLargeInt();
}

// The index is switched to the searched column before the lookup, so after any search the table is
// left ordered by that column.
bool buscaPor(const QString& indice, const QString& valor)
{
    TTabla& tabla = modulo().TBFincas;
    TBIndexa(indice, tabla);
    tabla.First();
    return TBBusca(tabla, {indice, valor}, true);
}

// The files sit in a FINCAS folder beside the table's database, for example "FINCAS/FD17.rtf" for
// code 17.
QString ficheroFinca(const char* prefijo, int codigo)
{
    const QString carpeta = CarpetaDeBaseDeDatos(modulo().TBFincas.DatabaseName());
    return SlashSep(carpeta, QStringLiteral("FINCAS/%1%2.rtf").arg(QLatin1String(prefijo)).arg(codigo));
}

// The file whole under a temporary name, then renamed over the old one: a crash never leaves half
// a description, and a link planted at the name is replaced, never followed.
void escribeEntero(const QString& fichero, const QByteArray& contenido)
{
    const QString carpeta = QFileInfo(fichero).path();
    if (!QDir().mkpath(carpeta))
        throw TablaError(fichero, QStringLiteral("no se puede crear la carpeta %1").arg(carpeta));
    QSaveFile salida(fichero);
    // The file is opened readable and writable by its owner only. A short write, like any failed
    // step, skips commit, so the old file stays untouched.
    const bool escrito = salida.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && salida.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        && salida.write(contenido) == contenido.size() && salida.commit();
    if (!escrito)
        throw TablaError(fichero, QStringLiteral("no se ha podido escribir: %1").arg(salida.errorString()));
}

void guardaDescripcion(const QString& fichero, const QTextDocument& editor)
{
    // The existence check follows links, so a dangling link reports as absent; the separate link
    // check makes sure such a link is removed too.
    if (QFileInfo::exists(fichero) || QFileInfo(fichero).isSymLink()) {
        if (!QFile::remove(fichero))
            throw TablaError(fichero, QStringLiteral("no se ha podido borrar la descripción anterior"));
    }
    // The old file is always removed first, so an editor left blank leaves no file for that code.
    if (!editor.toPlainText().trimmed().isEmpty())
        escribeEntero(fichero, EscribeRtf(DocumentoRicoDe(editor)));
}

// Fields are copied by index up to the record's field count, so the table must have at least as
// many fields, in the same order.
void copiaPorPosicion(const TClientDataSet& registro, TTabla& tabla)
{
    for (int i = 0; i < registro.FieldCount(); ++i)
        tabla.Fields(i)->SetValue(registro.Fields(i)->Value());
}

} // namespace

bool BuscaFincaEnNorvel(QString& mensaje, int codigo)
{
    mensaje.clear();
    // With a code given, only the code is searched and the message stays empty.
    if (codigo != 0) {
        TTabla& tabla = modulo().TBFincas;
        TBIndexa(QStringLiteral("CODFINCA"), tabla);
        tabla.First();
        return TBBusca(tabla, {QStringLiteral("CODFINCA"), codigo}, true);
    }
    const QString referencia = valorRegistro("REFERENCIA");
    const QString idufir = valorRegistro("IDUFIR");
    // The reference is tried before the IDUFIR, and a blank value is never searched.
    if (!referencia.trimmed().isEmpty() && buscaPor(QStringLiteral("REFERENCIA"), referencia)) {
        mensaje = kMensajeReferencia + referencia;
        return true;
    }
    if (!idufir.trimmed().isEmpty() && buscaPor(QStringLiteral("IDUFIR"), idufir)) {
        mensaje = kMensajeIdufir + idufir;
        return true;
    }
    return false;
}

bool BuscaFincaEnNorvel(QString& mensaje, const QString& referencia, const QString& idufir)
{
    mensaje.clear();
    // A row is counted only when its code differs from the record's own, so saving a finca never
    // finds itself.
    const auto otraFinca = [](const QString& indice, const QString& valor) {
        return buscaPor(indice, valor)
            && modulo().TBFincas.FieldByName(QStringLiteral("CODFINCA"))->AsLargeInt() != codigoRegistro();
    };
    // Once a reference is given, the IDUFIR is not tried even when no other finca has that
    // reference.
    if (!referencia.isEmpty()) {
        if (!otraFinca(QStringLiteral("REFERENCIA"), referencia))
            return false;
        mensaje = kMensajeReferencia + referencia;
        return true;
    }
    if (!idufir.isEmpty() && otraFinca(QStringLiteral("IDUFIR"), idufir)) {
        mensaje = kMensajeIdufir + idufir;
        return true;
    }
    return false;
}

void CargaFincaDeNorvel()
{
    TDMEscanerFincas& m = modulo();
    // The record's dataset is recreated holding one row, copied field by field from the table's
    // current row.
    m.CDSFinca.Close();
    m.CDSFinca.CreateDataSet();
    m.CDSFinca.Append();
    for (int i = 0; i < m.CDSFinca.FieldCount(); ++i)
        m.CDSFinca.Fields(i)->SetValue(m.TBFincas.Fields(i)->Value());
    m.CDSFinca.Post();
}

void GuardaFincaEnNorvel(const QTextDocument& descripcion, const QTextDocument& anejos)
{
    TDMEscanerFincas& m = modulo();
    const qint64 codigo = codigoRegistro();
    QString mensaje;
    // The search also leaves the table on the found row, which the Edit below then changes.
    const bool existe = codigo > 0 && BuscaFincaEnNorvel(mensaje, int(codigo));
    TTabla& tabla = m.TBFincas;
    TCampoTabla* codigoTabla = tabla.FieldByName(QStringLiteral("CODFINCA"));
    if (existe) {
        tabla.Edit();
        copiaPorPosicion(m.CDSFinca, tabla);
        TBPost(tabla);
    } else {
        tabla.Append();
        copiaPorPosicion(m.CDSFinca, tabla);
        // The copied code is cleared so the table assigns a new one on append instead of reusing
        // the record's.
        codigoTabla->Clear();
        TBIncrementaCamposConPost(tabla, QStringLiteral("CODFINCA"), QStringLiteral("CODFINCA"), true);
    }
    const int guardado = codigoTabla->AsInteger();
    // The code is read back from the table after posting. The record takes it only when it
    // differs, such as a new finca saved with code 0.
    if (guardado != codigo) {
        m.CDSFinca.Edit();
        m.CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->SetAsInteger(guardado);
        m.CDSFinca.Post();
    }
    // The files are named by the stored code, so a new finca's descriptions go under its new code.
    guardaDescripcion(FicheroDescripcionFinca(guardado), descripcion);
    guardaDescripcion(FicheroAnejosFinca(guardado), anejos);
}

QString FicheroDescripcionFinca(int codigo)
{
    return ficheroFinca("FD", codigo);
}

QString FicheroAnejosFinca(int codigo)
{
    return ficheroFinca("FA", codigo);
}
