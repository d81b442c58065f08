#pragma once
// The suite's client table as the list window's grid reads it: through the selected index, a stretch
// at a time. Positioning loads the clients around the one found; scrolling past either end of what is
// loaded reads the next stretch from the files. The table is never read whole, so a list of a million
// clients opens and follows the operator's typing as fast as one of a hundred.
#include "clients/ListadoClientesDatos.h"

#include "outside/tables/Tabla.h"

#include <QAbstractTableModel>
#include <QList>

#include <memory>

class ModeloListadoClientes : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Columna { Apellidos, Nombre, Documento, Domicilio, NumeroDeColumnas };
    // Clients read per stretch: more than a screen of the grid. Positioning reads a few clients before
    // the one found as well, so the grid can step back from it at once.
    static constexpr int kTramo = 40;
    static constexpr int kAntesDelHallado = 10;

    explicit ModeloListadoClientes(QObject* padre = nullptr);
    ~ModeloListadoClientes() override;

    // Opens CLIENTES.DBF of the alias (or folder) in the order of DNI_NETO, on its first clients.
    // Throws TablaError naming the file when it cannot be opened.
    void Abre(const QString& alias);
    void Cierra();
    bool Abierto() const { return tabla_ != nullptr; }

    // Orders the list by the box's index and loads it around the first client at or after the typed
    // text (the last client when none is); answers that client's row, -1 in an empty table. The list
    // is never filtered.
    int Situa(BusquedaListado busqueda, const QString& texto);

    // The third column shows the first document (DNI_NETO, "DNI") or the second (DNI_NETO2, "DNI2").
    void MuestraSegundoDocumento(bool segundo);

    qint64 CodigoCliente(int fila) const;
    QString Contacto(int fila) const;

    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;
    // Clients after the last row loaded.
    bool canFetchMore(const QModelIndex& padre) const override;
    void fetchMore(const QModelIndex& padre) override;
    // Clients before the first row loaded: the grid asks for them when it reaches its top. Answers how
    // many rows were put in front.
    bool HayAnteriores() const { return hayAnteriores_; }
    int CargaAnteriores();

signals:
    // Reading the table failed (another station holds it, a damaged file): the list stops growing.
    void errorDeLectura(const QString& mensaje);

private:
    struct Fila {
        TBookmark registro;
        qint64 codigo;
        QString apellidos;
        QString nombre;
        QString documento1;
        QString documento2;
        QString domicilio;
        QString contacto;
    };
    Fila filaActual() const;
    // Up to `cuantas` clients from the table's current record onwards (backwards), the current one
    // included or not.
    QList<Fila> leeTramo(int cuantas, bool haciaAdelante, bool incluyeActual, bool& quedanMas);
    QList<Fila> tramoJuntoA(const Fila& borde, bool haciaAdelante, bool& quedanMas);

    std::unique_ptr<TTabla> tabla_;
    QList<Fila> filas_;
    bool hayAnteriores_ = false;
    bool haySiguientes_ = false;
    bool segundoDocumento_ = false;
};
