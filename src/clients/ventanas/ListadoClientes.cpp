/*
 * Dialog that shows ModeloListadoClientes in a table view to pick one client. Each non-spontaneous
 * show opens the model on TBClientes' database, and done closes it on every way out. One event
 * filter installed on every child control turns key releases in the tagged search boxes into
 * searches, handles the window keys and focus colouring, and widens the surname column when the
 * view resizes. Earlier clients are loaded as the list reaches its top. OK or a double click puts
 * the current row's client code in nCodCliente.
 */
#include "clients/ventanas/ListadoClientes.h"

#include "ui_ListadoClientes.h"

#include "clients/DMEscanerClientes.h"
#include "outside/controls/ColorFoco.h"
#include "outside/controls/Mayusculas.h"
#include "outside/messages/Rmensaje.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <exception>

namespace {

// Fixed widths of three columns; the surname column takes whatever width the viewport has left.
constexpr int kAnchoNombre = 120;
constexpr int kAnchoDocumento = 91;
constexpr int kAnchoDomicilio = 289;

BusquedaListado BusquedaDe(const QLineEdit* caja)
{
    // The "tag" property set in the constructor holds the search kind; a box without one is not a
    // search box.
    return BusquedaListado(caja->property("tag").toInt());
}

} // namespace

TFListadoClientes::TFListadoClientes(QWidget* owner) : QDialog(owner), ui(std::make_unique<Ui::TFListadoClientes>())
{
    ui->setupUi(this);
    ui->LContacto_->setStyleSheet(QStringLiteral("font-weight: bold"));
    const std::pair<QLineEdit*, BusquedaListado> cajas[] = {{ui->advENombre, BusquedaListado::Nombre},
                                                            {ui->advEDocumento1, BusquedaListado::Documento1},
                                                            {ui->advEDocumento2, BusquedaListado::Documento2}};
    for (const auto& [caja, busqueda] : cajas) {
        caja->setProperty("tag", int(busqueda));
        EscribeEnMayusculas(caja);
    }

    ui->DBGListadoClientes->setModel(&modelo_);
    ui->DBGListadoClientes->verticalHeader()->hide();
    // Rows are the font's height plus 6 pixels.
    ui->DBGListadoClientes->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui->DBGListadoClientes->setColumnWidth(ModeloListadoClientes::Nombre, kAnchoNombre);
    ui->DBGListadoClientes->setColumnWidth(ModeloListadoClientes::Documento, kAnchoDocumento);
    ui->DBGListadoClientes->setColumnWidth(ModeloListadoClientes::Domicilio, kAnchoDomicilio);
    // A new current row refreshes the contact line and, at row 0, loads the clients before the
    // loaded block.
    connect(ui->DBGListadoClientes->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        muestraContacto();
        cargaAnterioresSiHaceFalta();
    });
    connect(ui->DBGListadoClientes->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TFListadoClientes::cargaAnterioresSiHaceFalta);
    connect(ui->DBGListadoClientes, &QAbstractItemView::doubleClicked, this, &TFListadoClientes::selecciona);
    connect(ui->advGBAceptar, &QPushButton::clicked, this, &TFListadoClientes::selecciona);
    connect(ui->advGBCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(&modelo_, &ModeloListadoClientes::errorDeLectura, this,
            [this](const QString& mensaje) { Mensaje_Error(this, mensaje, windowTitle()); });

    // Only controls that exist at this point get the filter.
    for (QWidget* control : findChildren<QWidget*>())
        control->installEventFilter(this);
    // Run with no current row, so the contact labels start out hidden.
    muestraContacto();
}

TFListadoClientes::~TFListadoClientes() = default;

void TFListadoClientes::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // A spontaneous show, such as the system restoring the window, keeps the list and the choice.
    // Only a show by the program resets the choice and reopens the model.
    if (evento->spontaneous())
        return;
    nCodCliente = 0;
    abreTabla();
    ui->advEDocumento1->setFocus(Qt::OtherFocusReason);
}

void TFListadoClientes::abreTabla()
{
    try {
        // The table the client routines look the chosen code up in, so the code always means this client.
        modelo_.Abre(ModuloClientes().TBClientes.DatabaseName());
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromStdString(e.what()), windowTitle());
        // The reject is queued to run after showEvent returns.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // The first client becomes current, which also shows its contact.
    if (modelo_.rowCount() > 0)
        ui->DBGListadoClientes->setCurrentIndex(modelo_.index(0, 0));
}

void TFListadoClientes::done(int resultado)
{
    // Closed on accept and on reject alike.
    modelo_.Cierra();
    QDialog::done(resultado);
}

void TFListadoClientes::ajustaPrimeraColumna()
{
    // Example: a 700-pixel viewport leaves 700-120-91-289-8 = 192 pixels for the surnames.
    const int resto =
        ui->DBGListadoClientes->viewport()->width() - kAnchoNombre - kAnchoDocumento - kAnchoDomicilio - 8;
    ui->DBGListadoClientes->setColumnWidth(ModeloListadoClientes::Apellidos, resto);
}

bool TFListadoClientes::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* control = qobject_cast<QWidget*>(objeto);
    // Events of controls in other windows are passed on untouched.
    if (!control || control->window() != this)
        return QDialog::eventFilter(objeto, evento);
    switch (evento->type()) {
    case QEvent::KeyPress:
        // A key the window uses up never reaches the focused control.
        if (teclaDeVentana(static_cast<QKeyEvent*>(evento)->key()))
            return true;
        break;
    case QEvent::KeyRelease: {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter and the arrow keys move around without searching, so browsing the list does not
        // re-position it; any other key released in a search box searches again.
        const bool mueve = tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Left
            || tecla == Qt::Key_Up || tecla == Qt::Key_Right || tecla == Qt::Key_Down;
        if (auto* caja = qobject_cast<QLineEdit*>(control); caja && !mueve && !caja->property("tag").isNull())
            busca(caja);
        break;
    }
    case QEvent::Resize:
        if (control == ui->DBGListadoClientes->viewport())
            ajustaPrimeraColumna();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        alCambiarFoco(control, evento->type() == QEvent::FocusIn);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

// The window's own keys, seen before the focused control. Answers whether the key was used up.
bool TFListadoClientes::teclaDeVentana(int tecla)
{
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Escape:
        ui->advGBCancelar->click();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        ui->DBGListadoClientes->setFocus(Qt::OtherFocusReason);
        // Returning false lets the key still reach the control it was sent to.
        return false;
    case Qt::Key_F1:
        ui->advENombre->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_F2:
        ui->advEDocumento1->setFocus(Qt::OtherFocusReason);
        return true;
    case Qt::Key_F3:
        ui->advEDocumento2->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        return false;
    }
}

// The focused search box is coloured, the third column follows the document it searches by, and the
// status bar shows the focused box's or button's hint.
void TFListadoClientes::alCambiarFoco(QWidget* control, bool entra)
{
    // Only the tagged search boxes and the two buttons are handled; other controls keep no colour
    // and no hint.
    const bool caja = qobject_cast<QLineEdit*>(control) && !control->property("tag").isNull();
    if (!caja && control != ui->advGBAceptar && control != ui->advGBCancelar)
        return;
    if (caja)
        entra ? TomaFocoControl(control) : DejaFocoControl(control);
    // The document column shows the first or the second document, to match the box that searches
    // by it.
    if (entra && control == ui->advEDocumento1)
        modelo_.MuestraSegundoDocumento(false);
    if (entra && control == ui->advEDocumento2)
        modelo_.MuestraSegundoDocumento(true);
    if (entra)
        ui->SBListado->showMessage(control->statusTip());
    else
        ui->SBListado->clearMessage();
}

void TFListadoClientes::busca(QLineEdit* caja)
{
    // Nothing is searched while the model is closed, as after a failed open.
    if (!modelo_.Abierto())
        return;
    const int fila = modelo_.Situa(BusquedaDe(caja), caja->text());
    // When nothing is found, the current row stays and the contact is refreshed.
    if (fila < 0)
        return muestraContacto();
    const QModelIndex hallado = modelo_.index(fila, 0);
    ui->DBGListadoClientes->setCurrentIndex(hallado);
    // The found client is scrolled to the top of the view.
    ui->DBGListadoClientes->scrollTo(hallado, QAbstractItemView::PositionAtTop);
}

// At the top of what is loaded, the clients before it come in above without moving what is shown.
void TFListadoClientes::cargaAnterioresSiHaceFalta()
{
    QScrollBar* barra = ui->DBGListadoClientes->verticalScrollBar();
    // Either the bar at its minimum or the first row being current counts as reaching the top.
    const bool arriba = barra->value() == barra->minimum() || ui->DBGListadoClientes->currentIndex().row() == 0;
    if (!arriba || !modelo_.HayAnteriores())
        return;
    const int anadidas = modelo_.CargaAnteriores();
    // The bar moves down by the rows added: 50 rows in at value 0 gives value 50.
    barra->setValue(barra->value() + anadidas);
}

void TFListadoClientes::muestraContacto()
{
    const QString contacto = modelo_.Contacto(ui->DBGListadoClientes->currentIndex().row());
    ui->LContacto__->setText(contacto);
    // The caption and the contact line are hidden together when the client has no contact data.
    ui->LContacto_->setVisible(!contacto.isEmpty());
    ui->LContacto__->setVisible(!contacto.isEmpty());
}

void TFListadoClientes::selecciona()
{
    // The code of the current row becomes the answer before the dialog closes.
    nCodCliente = modelo_.CodigoCliente(ui->DBGListadoClientes->currentIndex().row());
    accept();
}
