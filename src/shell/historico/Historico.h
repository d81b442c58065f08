#pragma once
// The history of the documents processed at this station: the dataset CDSHistorico, kept in the
// history file (VAR_ESCANER_HISTORICO_XML) and saved after every change, and the logic of the three
// history actions. The window enables the actions through HabilitaHistorico; the grid shows the
// dataset through TModeloHistorico.
#include "outside/config/ConfEscaner.h"
#include "outside/dataset/ClientDataSet.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QWidget;

// One entry as the grid shows it.
struct EntradaHistorico {
    QString TipoDocumento;
    QString Documento;
    QDateTime FechaHora;
};

class THistorico : public QObject {
    Q_OBJECT
public:
    explicit THistorico(QWidget* ventana, QString fichero = VAR_ESCANER_HISTORICO_XML());
    ~THistorico() override;

    // Starts from the history file (with the history on in the settings). A file that cannot be read
    // is told, renamed "<name>.danado-<moment>" and the history starts empty.
    void CargaHistorico();
    // "DNI" and "Pasaporte" entries keep the net document number.
    void AnadeAHistorico(const QString& TipoDocumento, const QString& Documento);
    // Rows from 0 in the order of the dataset.
    void Quitar(const QList<int>& filas);
    void QuitarTodos();
    // Copies of the identity documents of these rows (in this order; every row when empty). Rows of
    // other kinds are left out; with nothing left a notice says so.
    void Imprimir(const QList<int>& filas);

    QList<EntradaHistorico> Entradas();
    int Actual() const; // the current row from 0; -1 without entries
    const QString& Fichero() const { return fichero_; }

    TClientDataSet CDSHistorico{QStringLiteral("CDSHistorico")};

signals:
    // The three actions are enabled (or not) and the current entry is the last one.
    void HabilitaHistorico(bool activo);
    // The entries changed: the grid reads them again.
    void Cambiado();

private:
    void abreVacio();
    void cargaFichero();
    void apartaFicheroDanado(const QString& motivo);
    void guarda();
    QList<EntradaHistorico> entradasDe(const QList<int>& filas);
    void habilita(bool activo);

    QWidget* ventana_;
    QString fichero_;
};
