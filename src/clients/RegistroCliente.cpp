/*
 * Moves a client's values between the table, the one-record dataset CDSCliente and an identity
 * record. copiaValor copies one column by its kind and serves both directions. RellenaCDSCliente
 * and RellenaCDSClienteDeDNI first recreate CDSCliente, so each fill drops what it held before.
 * columnaCliente gives a column's width, which TextoComoSeGuarda uses to build a text as the
 * tables will keep it. ajusteAlGuardar uses TextoComoSeGuarda to tell the caller what storing will
 * change.
 */
#include "clients/RegistroCliente.h"

#include "clients/DMEscanerClientes.h"

#include "identity/DNIStruct.h"
#include "outside/tables/Tabla.h"
#include "outside/text/Rnumcad.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace {

// TField and TCampoTabla share their accessors, so one copy serves both directions.
template <typename Origen, typename Destino>
void copiaValor(const Origen& origen, Destino& destino, TFieldType tipo)
{
    // A null origin clears the destination, so a blank column stays blank instead of becoming 0 or
    // false.
    if (origen.IsNull())
        destino.Clear();
    else if (isTextKind(tipo)) // the tables hold Windows-1252; a text read from one is left as it is
        destino.SetAsString(FormaWindows1252(origen.AsString()));
    else if (isIntegerKind(tipo))
        destino.SetAsInteger(origen.AsLargeInt());
    else if (tipo == TFieldType::ftBoolean)
        destino.SetAsBoolean(origen.AsBoolean());
    else // reals, and dates as their day number
        destino.SetAsFloat(origen.AsFloat());
}

// A name that is not a client column is treated as a program error, not as data.
const ColumnaCliente& columnaCliente(const char* nombre)
{
    for (const ColumnaCliente& columna : ColumnasClientes())
        if (qstrcmp(columna.nombre, nombre) == 0)
            return columna;
    throw std::logic_error(std::string("no client column ") + nombre);
}

// What the tables make of a text, told in one line; empty when they hold it as given.
QString ajusteAlGuardar(const char* columna, const QString& valor)
{
    // Example with width 5: "ABCDEFG" is stored as "ABCDE" and reported as "NOMBRE: «ABCDE»
    // (cortado a 5 caracteres)". Texts stored unchanged give an empty string.
    const int ancho = columnaCliente(columna).longitud;
    const QString guardado = TextoComoSeGuarda(columna, valor);
    if (guardado == valor)
        return {};
    QStringList motivos;
    if (valor.size() > ancho)
        motivos << QStringLiteral("cortado a %1 caracteres").arg(ancho);
    // The second reason applies when the part that fits has characters that Windows-1252 spells
    // differently.
    if (FormaWindows1252(valor.left(ancho)) != valor.left(ancho))
        motivos << QStringLiteral("la ficha del cliente conserva «%1»").arg(valor.left(ancho));
    return QStringLiteral("%1: «%2» (%3)")
        .arg(QString::fromLatin1(columna), guardado, motivos.join(QStringLiteral("; ")));
}

void abreRegistroCliente(TClientDataSet& cliente)
{
    // Closing and recreating the dataset drops any earlier record before the single new one is
    // appended.
    cliente.Close();
    cliente.CreateDataSet();
    cliente.Append();
}

} // namespace

void RellenaCDSCliente(const TTabla& tabla)
{
    TClientDataSet& cliente = ModuloClientes().CDSCliente;
    abreRegistroCliente(cliente);
    // Only the travelling columns are copied; any other column of CDSCliente stays blank.
    for (const ColumnaCliente& columna : ColumnasViajeras()) {
        const QString nombre = QString::fromLatin1(columna.nombre);
        copiaValor(*tabla.FieldByName(nombre), *cliente.FieldByName(nombre), columna.tipoDataSet());
    }
    cliente.Post();
}

void CopiaCDSClienteATabla(TTabla& tabla, const std::function<bool(const ColumnaCliente&)>& incluye)
{
    const TClientDataSet& cliente = ModuloClientes().CDSCliente;
    for (const ColumnaCliente& columna : ColumnasViajeras()) {
        // Columns the filter rejects keep what the table's record already had. Nothing is posted
        // here; the caller posts.
        if (!incluye(columna))
            continue;
        const QString nombre = QString::fromLatin1(columna.nombre);
        copiaValor(*cliente.FieldByName(nombre), *tabla.FieldByName(nombre), columna.tipoDataSet());
    }
}

QStringList RellenaCDSClienteDeDNI(const TDNIStruct& r)
{
    TClientDataSet& cliente = ModuloClientes().CDSCliente;
    abreRegistroCliente(cliente);
    QStringList ajustes;
    const auto texto = [&](const char* columna, const QString& escrito) {
        // Control characters are replaced before the check, so ajusteAlGuardar reports only
        // cutting and respelling.
        const QString valor = SinControles(escrito);
        const QString ajuste = ajusteAlGuardar(columna, valor);
        if (!ajuste.isEmpty())
            ajustes << ajuste;
        cliente.FieldByName(QString::fromLatin1(columna))->SetAsString(valor);
    };
    const auto entero = [&](const char* columna, qint64 valor) {
        cliente.FieldByName(QString::fromLatin1(columna))->SetAsInteger(valor);
    };
    const auto real = [&](const char* columna, double valor) {
        cliente.FieldByName(QString::fromLatin1(columna))->SetAsFloat(valor);
    };
    const auto logico = [&](const char* columna, bool valor) {
        cliente.FieldByName(QString::fromLatin1(columna))->SetAsBoolean(valor);
    };
    texto("SEXO", r.Sexo);
    entero("TIPO_DOC", r.TipoDocumento);
    texto("DNI", r.NumeroDocumento);
    texto("DNI_NETO", r.DNI);
    entero("TIPO_DOC2", r.TipoDocumento2);
    texto("DNI2", r.NumeroDocumento2);
    texto("DNI_NETO2", r.DNI2);
    texto("NOMBRE", r.Nombre);
    // Joining then trimming leaves no trailing space when the second surname is empty.
    texto("APELLIDOS", (r.Apellido1 + u' ' + r.Apellido2).trimmed());
    texto("APE_SOL", r.ApellidoSoltera);
    texto("NACIONALID", r.Nacionalidad);
    entero("TIPOJURIDI", r.TipoJuridico);
    entero("COD_ENTI", r.CodigoEntidad);
    texto("PAIS_NACI", r.PaisNacimiento);
    texto("PROV_NACI", r.ProvinciaNacimiento);
    texto("LUGAR_NACI", r.LocalidadNacimiento);
    // The time of day is dropped: day 45000.75 is stored as 45000.
    real("FECHA_NACI", std::trunc(r.FechaNacimiento)); // whole days; day 0 leaves it blank
    texto("PADRE", r.Padre);
    texto("MADRE", r.Madre);
    texto("COD_PROV", r.CodProvincia);
    texto("PROV", r.Provincia);
    texto("VECINDAD", r.Localidad);
    texto("COD_INE", r.CodINE);
    texto("CODPOSTAL", r.CodPostal);
    texto("TIPO_VIA", r.TipoVia);
    texto("DOMICILIO", r.Domicilio);
    texto("NUMERO", r.Numero);
    texto("DUPLICADO", r.Duplicado);
    texto("BLOQUE", r.Bloque);
    texto("ESCALERA", r.Escalera);
    texto("PLANTA", r.Planta);
    texto("PISO", r.Puerta);
    real("APROX_KM", Cad_Float(r.AproximacionKM));
    texto("RESTO", r.Resto);
    // The record keeps "not resident" and the column keeps "resident", so the value is inverted.
    logico("RESIDENTE", !r.NoResidente);
    texto("PAIS", r.NoResidentePais);
    texto("COD_PAIS", r.NoResidenteCodPais);
    texto("EST_NO_NOR", r.NoResidenteEstado);
    texto("POB_NO_NOR", r.NoResidentePoblacion);
    texto("DIR_NO_NOR", r.NoResidenteDireccion);
    texto("NUM_NO_NOR", r.NoResidenteNumero);
    texto("DIS_NO_NOR", r.NoResidenteDistritoPostal);
    texto("TELEFONO", r.Telefono1);
    texto("TELEFONO2", r.Telefono2);
    texto("MOVIL", r.Movil);
    texto("FAX", r.FAX);
    texto("EMAIL", r.Email);
    entero("ID_ACTIV", r.Actividad);
    texto("PROFESION", r.OtraActividad);
    logico("INCAPAZ", r.Incapacitado);
    real("TIPO_RET", r.Retencion);
    real("TIPO_RED", r.Reduccion);
    texto("OBSERVACIO", r.Observacion);
    entero("ESTADOCIVI", r.EstadoCivil);
    entero("REGIMEN", r.Regimen);
    entero("CONYUGE", r.CodigoConyuge);
    cliente.Post();
    return ajustes;
}

QString TextoComoSeGuarda(const char* columna, const QString& valor)
{
    // The order matters: control characters are replaced first, then the text is cut to the width,
    // then converted, so the cut counts characters as typed.
    return FormaWindows1252(SinControles(valor).left(columnaCliente(columna).longitud));
}
