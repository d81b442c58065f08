/*
 * Feeds the client table to the grid through a table the model owns, one stretch of rows at a
 * time. Each loaded row keeps its record's bookmark. fetchMore and CargaAnteriores go back to the
 * last or first row by that bookmark and read onwards from there with leeTramo. Situa discards
 * what is loaded and rebuilds around a searched record. Rebuilds are wrapped in a model reset and
 * growth in a row insertion, and read errors after Abre are reported through errorDeLectura
 * instead of thrown.
 */
#include "clients/ModeloListadoClientes.h"

#include "outside/tables/Ruttb.h"

#include <algorithm>
#include <exception>

ModeloListadoClientes::ModeloListadoClientes(QObject* padre) : QAbstractTableModel(padre) {}

ModeloListadoClientes::~ModeloListadoClientes() = default;

void ModeloListadoClientes::Abre(const QString& alias)
{
    Cierra();
    // The table is built and opened in a local first and kept only after Open succeeds, so a
    // failing Open leaves the model closed, as Cierra left it.
    auto tabla = std::make_unique<TTabla>(QStringLiteral("TListadoClientes"));
    tabla->SetDatabaseName(alias);
    tabla->SetTableName(QStringLiteral("CLIENTES.DBF"));
    tabla->SetIndexName(QStringLiteral("DNI_NETO"));
    tabla->Open();
    tabla_ = std::move(tabla);
    bool haySiguientes = false;
    // Reads up to kTramo clients from the first record, that one included; hayAnteriores_ stays
    // false from Cierra, since nothing comes before the first record.
    QList<Fila> primeras = leeTramo(kTramo, true, true, haySiguientes);
    beginResetModel();
    filas_ = std::move(primeras);
    haySiguientes_ = haySiguientes;
    endResetModel();
}

void ModeloListadoClientes::Cierra()
{
    beginResetModel();
    tabla_.reset();
    filas_.clear();
    hayAnteriores_ = haySiguientes_ = false;
    endResetModel();
}

int ModeloListadoClientes::Situa(BusquedaListado busqueda, const QString& texto)
{
    const PosicionListado posicion = PosicionDeBusqueda(busqueda, texto);
    beginResetModel();
    filas_.clear();
    hayAnteriores_ = haySiguientes_ = false;
    int fila = -1;
    try {
        TBIndexa(posicion.indice, *tabla_);
        // A failed search stands on the last record, so the list still shows the table's end.
        if (!TBBusca(*tabla_, posicion.columnasYValores, false))
            tabla_->Last();
        // A bookmark of 0 is taken as no current record, as in an empty table, and the answer then
        // stays -1.
        if (tabla_->GetBookmark() != 0) {
            const TBookmark hallado = tabla_->GetBookmark();
            // Up to kAntesDelHallado clients before the found one are read backwards, without it,
            // and then reversed into table order. The found client ends up at row antes.size(),
            // e.g. row 3 when it is the fourth record.
            QList<Fila> antes = leeTramo(kAntesDelHallado, false, false, hayAnteriores_);
            std::reverse(antes.begin(), antes.end());
            // Reading backwards moved the table, so it returns to the found record before reading
            // forwards with that record included.
            tabla_->GotoBookmark(hallado);
            filas_ = antes + leeTramo(kTramo, true, true, haySiguientes_);
            fila = int(antes.size());
        }
    } catch (const std::exception& e) {
        // On error the reset still ends. filas_ was never assigned, so it stays empty, and -1 is
        // answered.
        emit errorDeLectura(QString::fromStdString(e.what()));
    }
    endResetModel();
    return fila;
}

void ModeloListadoClientes::MuestraSegundoDocumento(bool segundo)
{
    if (segundo == segundoDocumento_)
        return;
    segundoDocumento_ = segundo;
    // Only the header and the third column are signalled as changed; both documents are already in
    // each Fila, so nothing is reread.
    emit headerDataChanged(Qt::Horizontal, Documento, Documento);
    if (!filas_.isEmpty())
        emit dataChanged(index(0, Documento), index(int(filas_.size()) - 1, Documento));
}

qint64 ModeloListadoClientes::CodigoCliente(int fila) const
{
    return fila >= 0 && fila < filas_.size() ? filas_[fila].codigo : 0;
}

QString ModeloListadoClientes::Contacto(int fila) const
{
    return fila >= 0 && fila < filas_.size() ? filas_[fila].contacto : QString();
}

int ModeloListadoClientes::rowCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : int(filas_.size());
}

int ModeloListadoClientes::columnCount(const QModelIndex& padre) const
{
    return padre.isValid() ? 0 : NumeroDeColumnas;
}

QVariant ModeloListadoClientes::data(const QModelIndex& indice, int rol) const
{
    if (rol != Qt::DisplayRole || !indice.isValid() || indice.row() >= filas_.size())
        return {};
    const Fila& fila = filas_[indice.row()];
    switch (indice.column()) {
    case Apellidos:
        return fila.apellidos;
    case Nombre:
        return fila.nombre;
    case Documento:
        return segundoDocumento_ ? fila.documento2 : fila.documento1;
    case Domicilio:
        return fila.domicilio;
    default:
        return {};
    }
}

QVariant ModeloListadoClientes::headerData(int seccion, Qt::Orientation orientacion, int rol) const
{
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole)
        return QAbstractTableModel::headerData(seccion, orientacion, rol);
    switch (seccion) {
    case Apellidos:
        return QStringLiteral("Apellidos");
    case Nombre:
        return QStringLiteral("Nombre");
    case Documento:
        return segundoDocumento_ ? QStringLiteral("DNI2") : QStringLiteral("DNI");
    case Domicilio:
        return QStringLiteral("Domicilio");
    default:
        return {};
    }
}

bool ModeloListadoClientes::canFetchMore(const QModelIndex& padre) const
{
    return !padre.isValid() && haySiguientes_;
}

void ModeloListadoClientes::fetchMore(const QModelIndex& padre)
{
    if (!canFetchMore(padre))
        return;
    // Reads from the last loaded row's record, that record excluded; an empty answer, after an
    // error or with nothing left, inserts nothing.
    const QList<Fila> mas = tramoJuntoA(filas_.last(), true, haySiguientes_);
    if (mas.isEmpty())
        return;
    beginInsertRows({}, int(filas_.size()), int(filas_.size() + mas.size()) - 1);
    filas_ += mas;
    endInsertRows();
}

int ModeloListadoClientes::CargaAnteriores()
{
    if (!hayAnteriores_ || filas_.isEmpty())
        return 0;
    QList<Fila> antes = tramoJuntoA(filas_.first(), false, hayAnteriores_);
    if (antes.isEmpty())
        return 0;
    // Rows come back nearest first and are reversed into table order before going in front; every
    // row already loaded moves down by the number answered.
    std::reverse(antes.begin(), antes.end());
    beginInsertRows({}, 0, int(antes.size()) - 1);
    filas_ = antes + filas_;
    endInsertRows();
    return int(antes.size());
}

// The clients after (before) a loaded row, read afresh from the files from that row's record.
QList<ModeloListadoClientes::Fila> ModeloListadoClientes::tramoJuntoA(const Fila& borde, bool haciaAdelante,
                                                                      bool& quedanMas)
{
    try {
        // Each stretch starts from the edge row's stored bookmark, not from wherever the table was
        // left by an earlier read.
        tabla_->GotoBookmark(borde.registro);
        return leeTramo(kTramo, haciaAdelante, false, quedanMas);
    } catch (const std::exception& e) {
        // A failure stops growth in that direction: the flag passed in, haySiguientes_ or
        // hayAnteriores_, turns false.
        quedanMas = false;
        emit errorDeLectura(QString::fromStdString(e.what()));
        return {};
    }
}

ModeloListadoClientes::Fila ModeloListadoClientes::filaActual() const
{
    const TTabla& tabla = *tabla_;
    // Columns are read from the table's current record, and the address and contact line are built
    // from the same lookup.
    const ColumnaDeCliente columna = [&tabla](const QString& nombre) { return tabla.FieldByName(nombre)->Value(); };
    return {tabla.GetBookmark(),
            tabla.FieldByName(QStringLiteral("CODCLIENTE"))->AsLargeInt(),
            tabla.FieldByName(QStringLiteral("APELLIDOS"))->AsString(),
            tabla.FieldByName(QStringLiteral("NOMBRE"))->AsString(),
            tabla.FieldByName(QStringLiteral("DNI_NETO"))->AsString(),
            tabla.FieldByName(QStringLiteral("DNI_NETO2"))->AsString(),
            DomicilioCompleto(columna),
            LineaContacto(columna)};
}

QList<ModeloListadoClientes::Fila> ModeloListadoClientes::leeTramo(int cuantas, bool haciaAdelante, bool incluyeActual,
                                                                   bool& quedanMas)
{
    QList<Fila> tramo;
    auto avanza = [&] { haciaAdelante ? tabla_->Next() : tabla_->Prior(); };
    auto alFinal = [&] { return haciaAdelante ? tabla_->Eof() : tabla_->Bof(); };
    // With incluyeActual false, reading starts one record past the current one, unless the table
    // already stands at that end.
    if (!incluyeActual && !alFinal())
        avanza();
    while (!alFinal() && tramo.size() < cuantas) {
        tramo.append(filaActual());
        avanza();
    }
    // Tells whether records remain past the last one read. With 45 records ahead and cuantas 40,
    // forty are read and the table stands on the 41st, so it is true; with exactly 40, the last
    // Next reaches the end and it is false.
    quedanMas = !alFinal();
    return tramo;
}
