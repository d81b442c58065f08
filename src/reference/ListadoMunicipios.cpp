/*
 * A modal municipality picker: a filter box above a grid of name, INE code and postal code, read
 * from a municipality index and limited to one province when a code is given. Every change of the
 * filter rebuilds the grid, and a double click or OK stores the chosen entry and accepts.
 * EligeMunicipio runs the dialog and copies the choice into the province combo and three boxes.
 */
#include "reference/ListadoMunicipios.h"

#include "reference/CodPostales.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFListadoMunicipios::TFListadoMunicipios(QWidget* owner, const TIndiceSugerencias& municipios,
                                         const QString& codProvincia)
        : QDialog(owner), municipios_(municipios), codProvincia_(codProvincia), filtro_(new QLineEdit(this)),
          lista_(new QTableWidget(this))
{
    setObjectName(QStringLiteral("TFListadoMunicipios"));
    setWindowTitle(QStringLiteral("Municipios"));
    resize(520, 420);
    auto* capa = new QVBoxLayout(this);
    auto* etiqueta = new QLabel(QStringLiteral("Municipio"), this);
    etiqueta->setBuddy(filtro_);
    capa->addWidget(etiqueta);
    capa->addWidget(filtro_);
    capa->addWidget(lista_, 1);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("&Cancelar"));
    capa->addWidget(botones);

    lista_->setColumnCount(3);
    lista_->setHorizontalHeaderLabels(
        {QStringLiteral("Municipio"), QStringLiteral("Código INE"), QStringLiteral("Código postal")});
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lista_->setSelectionMode(QAbstractItemView::SingleSelection);
    lista_->verticalHeader()->hide();
    lista_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(filtro_, &QLineEdit::textChanged, this, &TFListadoMunicipios::filtra);
    connect(lista_, &QTableWidget::cellDoubleClicked, this, &TFListadoMunicipios::elige);
    connect(botones, &QDialogButtonBox::accepted, this, &TFListadoMunicipios::elige);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the grid before any typing, with the unfiltered list.
    filtra(QString());
}

void TFListadoMunicipios::filtra(const QString& texto)
{
    lista_->setRowCount(0);
    const auto admite = [this](const TIndiceSugerencias::Entrada& e) {
        // datos.value gives an empty string for a short list instead of failing.
        return codProvincia_.isEmpty() || e.datos.value(0) == codProvincia_;
    };
    // Without a text, the whole province (or the whole country) in name order.
    QVector<int> filas;
    // Busca suggests nothing for an empty text, so this branch walks the whole index, which is
    // already in name order.
    if (texto.trimmed().isEmpty()) {
        for (int i = 0; i < municipios_.Tamano(); ++i) {
            if (admite(municipios_[i]))
                filas.push_back(i);
        }
    } else {
        // maximo is the index size, so this list is not capped the way the type-ahead grid is.
        filas = municipios_.Busca(texto, municipios_.Tamano(), admite);
    }
    lista_->setRowCount(int(filas.size()));
    for (int f = 0; f < filas.size(); ++f) {
        const auto& e = municipios_[filas[f]];
        lista_->setItem(f, 0, new QTableWidgetItem(e.nombre));
        // The index position is kept on the row, because rows are renumbered on every filter.
        lista_->item(f, 0)->setData(Qt::UserRole, filas[f]);
        lista_->setItem(f, 1, new QTableWidgetItem(e.datos.value(1)));
        lista_->setItem(f, 2, new QTableWidgetItem(e.datos.value(2)));
    }
    if (!filas.isEmpty())
        lista_->selectRow(0);
}

void TFListadoMunicipios::elige()
{
    const int fila = lista_->currentRow();
    // With no current row, OK does nothing and the dialog stays open.
    if (fila < 0)
        return;
    const auto& e = municipios_[lista_->item(fila, 0)->data(Qt::UserRole).toInt()];
    // Same order as a locality suggestion row: name, INE code, postal code, province code.
    elegido_ = {e.nombre, e.datos.value(1), e.datos.value(2), e.datos.value(0)};
    accept();
}

bool EligeMunicipio(QWidget* owner, TClaseCodPostales& codigos, QComboBox& provincia, QLineEdit& localidad,
                    QLineEdit& codIne, QLineEdit& codPostal)
{
    // The combo's province code limits the list; an empty code shows every municipality.
    TFListadoMunicipios listado(owner, codigos.Municipios(), TClaseCodPostales::CodigoElegido(provincia));
    if (listado.exec() != QDialog::Accepted)
        return false;
    const QStringList& m = listado.Elegido();
    // The province is chosen by its code, which Selecciona matches against the item data.
    TClaseCodPostales::Selecciona(provincia, m.at(3));
    localidad.setText(m.at(0));
    codIne.setText(m.at(1));
    codPostal.setText(m.at(2));
    return true;
}
