/*
 * Shows a single finca record and lets the operator correct it in a dialog. The record is the one
 * current row of DMEscanerFincas->CDSFinca. On the first show, showEvent fills the registry list
 * and calls CargaControles. CargaControles copies the record into the controls through the link
 * table of FichaFincaDatos, loads the two descriptions from their RTF files and sets the
 * recognized text. Leaving the type, cadastral reference, IDUFIR, floor or a text editor runs a
 * handler from the event filter; the reference and IDUFIR may find a stored finca and reload every
 * control from it. OK runs Guarda (controls to record, then the descriptions) and closes only if
 * nothing threw.
 */
#include "properties/ventanas/FichaFinca.h"

#include "ui_FichaFinca.h"

#include "identity/FichaDNIDatos.h"
#include "properties/AlmacenFincas.h"
#include "properties/DMEscanerFincas.h"

#include "reference/BusquedasCodigos.h"
#include "reference/CodPostales.h"
#include "reference/ListadoMunicipios.h"
#include "reference/TablasReferencia.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/controls/ColorFoco.h"
#include "outside/controls/FiltroTeclas.h"
#include "outside/messages/Rmensaje.h"
#include "outside/rtf/Rtf.h"
#include "outside/rtf/TextoRicoQt.h"
#include "outside/tables/Ruttb.h"
#include "outside/tables/TablaError.h"
#include "outside/text/Rvarias.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>

namespace {

// A description file larger than this is not a finca description.
constexpr qint64 kMaximoDescripcion = 4 * 1024 * 1024;
// Areas: up to eleven whole digits and two decimals, cut to the width of their column.
constexpr ReglaNumerica kReglaSuperficie{11, 0, 2, 12};

// Narrower than this, the first page's groups stand in one column, so that no box is squeezed.
constexpr int kAnchoDosColumnas = 1100;

// Page indices of advOPFichaFinca, passed as they are to setCurrentIndex by vaAPagina, so their
// order has to follow the order of the form's pages.
enum Pagina { PaginaDatos, PaginaLinderos, PaginaDescripcion, PaginaTexto };

// The stored description of a finca code, or nothing when there is no file. An unreadable or
// malformed file is reported with its name and the reason.
std::optional<DocumentoRico> LeeDescripcion(const QString& fichero)
{
    // A missing file means nothing has been stored yet: nothing is returned and the caller leaves
    // its editor empty instead of failing.
    if (!QFileInfo::exists(fichero))
        return std::nullopt;
    QFile f(fichero);
    // The size is read before opening, so a file over 4,194,304 bytes is refused unread; like the
    // other throws here, it reaches showEvent or aceptar and is shown to the operator.
    if (f.size() > kMaximoDescripcion)
        throw TablaError(fichero, QStringLiteral("la descripción es demasiado grande"));
    if (!f.open(QIODevice::ReadOnly))
        throw TablaError(fichero, f.errorString());
    QString motivo;
    // LeeRtf returns nothing on failure and leaves its reason in motivo, which becomes the error
    // text together with the file name.
    auto documento = LeeRtf(f.readAll(), &motivo);
    if (!documento)
        throw TablaError(fichero, motivo);
    return documento;
}

// The focus leaves for another control of the window, not for a list's popup or another window.
bool saleAOtroControl(const QFocusEvent& evento)
{
    // Opening a combo's popup or a message box taking the window's focus also sends a FocusOut;
    // filtering these out keeps the handlers from firing, and from firing again while their own
    // question is open.
    return evento.reason() != Qt::PopupFocusReason && evento.reason() != Qt::ActiveWindowFocusReason;
}

// CODFINCA of the record's current row, read anew on each call, so it follows the row after a
// finca lookup reloads the record.
int codigoFinca()
{
    return DMEscanerFincas->CDSFinca.FieldByName(QStringLiteral("CODFINCA"))->AsInteger();
}

} // namespace

// Only builds the form and its links. The record is not read until the first show.
TFFichaFinca::TFFichaFinca(QWidget* owner, const QString& textoReconocido, const QString& descripcionFinca,
                           const QString& descripcionAnejos)
        : QDialog(owner), ui(std::make_unique<Ui::TFFichaFinca>()), textoReconocido_(textoReconocido),
          descripcionFinca_(descripcionFinca), descripcionAnejos_(descripcionAnejos)
{
    ui->setupUi(this);
    // Each combo gets the entries listed for its objectName; combos with no list (province,
    // registry, street type) stay empty here and are filled by the calls below.
    for (QComboBox* lista : findChildren<QComboBox*>())
        lista->addItems(EntradasListaFinca(lista->objectName()));
    const QString alias = ConfiguracionActual().GetAliasEscaner();
    oDireccion = std::make_unique<TClaseCodPostales>(alias);
    oDireccion->CargaProvincias(*ui->advCBProvincia);
    oDireccion->EnlazaLocalidad(ui->advELocalidad, ui->DBGLocalidad, ui->advCBProvincia, ui->advECodINE,
                                ui->advECodPostal);
    oDireccion->EnlazaDomicilio(ui->advEDomicilio, ui->DBGDomicilio, ui->advCBTipoVia, ui->advECodPostal);
    ui->advCBTipoVia->addItems(ListaTiposVia());
    for (QLineEdit* area : {ui->advETotalTerreno, ui->advEEdificada, ui->advEConstruida, ui->advEUtil})
        InstalaFiltroNumerico(area, kReglaSuperficie);
    conectaControles();
    TomaFocoForm(this);
    // Keeps the dialog from opening larger than the usable screen area; the scrolling first page
    // and colocaGrupos absorb the smaller size.
    if (const QScreen* pantalla = screen())
        resize(size().boundedTo(pantalla->availableGeometry().size()));
}

TFFichaFinca::~TFFichaFinca() = default;

// Finds a control by objectName and type. The callers use the result without checking, so every
// name in the link table must be a control of the type its class implies.
template <typename T>
T* TFFichaFinca::control(const QString& nombre) const
{
    return findChild<T*>(nombre);
}

// ---- Values ----

ValoresFichaFinca TFFichaFinca::Valores() const
{
    // One entry per link, keyed by control name. A combo with no selection (index −1) is stored as
    // 0, the empty first entry of the lists.
    ValoresFichaFinca valores;
    for (const EnlaceFinca& enlace : EnlacesFichaFinca()) {
        const QString nombre = QLatin1String(enlace.control);
        QVariant valor;
        switch (enlace.clase) {
        case ClaseControlFinca::Indice:
        case ClaseControlFinca::IndiceTexto:
            valor = std::max(0, control<QComboBox>(nombre)->currentIndex());
            break;
        case ClaseControlFinca::Casilla:
            valor = control<QCheckBox>(nombre)->isChecked();
            break;
        case ClaseControlFinca::Provincia:
            valor = TClaseCodPostales::CodigoElegido(*control<QComboBox>(nombre));
            break;
        case ClaseControlFinca::ListaTexto:
        case ClaseControlFinca::Registro:
            valor = control<QComboBox>(nombre)->currentText();
            break;
        default:
            valor = control<QLineEdit>(nombre)->text();
        }
        valores.insert(nombre, valor);
    }
    // The registry code travels only while the edit text still equals the selected item's text; if
    // the operator typed over it, no code is added and GuardaValoresEnFinca leaves CODREGISTRO as
    // it was.
    const int registro = ui->advCBRegistro->currentIndex();
    if (registro >= 0 && ui->advCBRegistro->itemText(registro) == ui->advCBRegistro->currentText())
        valores.insert(kCodigoRegistro, ui->advCBRegistro->itemData(registro));
    return valores;
}

// Names missing from the map leave their controls unchanged, such as OTROTIPO, which
// ValoresDeFinca skips when it is empty.
void TFFichaFinca::muestraValores(const ValoresFichaFinca& valores)
{
    for (const EnlaceFinca& enlace : EnlacesFichaFinca()) {
        const QString nombre = QLatin1String(enlace.control);
        const auto valor = valores.constFind(nombre);
        if (valor == valores.cend())
            continue;
        switch (enlace.clase) {
        case ClaseControlFinca::Indice:
        case ClaseControlFinca::IndiceTexto:
            control<QComboBox>(nombre)->setCurrentIndex(valor->toInt());
            break;
        case ClaseControlFinca::Casilla:
            control<QCheckBox>(nombre)->setChecked(valor->toBool());
            break;
        case ClaseControlFinca::Provincia:
        case ClaseControlFinca::ListaTexto:
            TClaseCodPostales::Selecciona(*control<QComboBox>(nombre), valor->toString());
            break;
        case ClaseControlFinca::Registro:
            // Matching tries the registry name first, then the stored code. If neither finds an
            // item, the name is kept as free text in the editable combo.
            BuscaRegistroPorNombre(*ui->advCBRegistro, valor->toString());
            if (ui->advCBRegistro->currentIndex() < 0 && valores.contains(kCodigoRegistro))
                BuscaRegistroPorCodigo(*ui->advCBRegistro, valores.value(kCodigoRegistro).toInt());
            if (ui->advCBRegistro->currentIndex() < 0)
                ui->advCBRegistro->setEditText(valor->toString());
            break;
        default: {
            // A long value (the description) reads from its start.
            auto* caja = control<QLineEdit>(nombre);
            caja->setText(valor->toString());
            caja->setCursorPosition(0);
        }
        }
    }
}

void TFFichaFinca::llenaRegistros()
{
    ui->advCBRegistro->clear();
    // Each row gives an item with the trimmed name as text and CLA_REGIST as data; Valores reads
    // that data back as the registry code.
    const auto registros =
        CreaTabla(DMEscanerFincas->TRegistros.DatabaseName(), kTablaRegistros, QStringLiteral("REGISTRO"), false, true);
    for (registros->First(); !registros->Eof(); registros->Next())
        ui->advCBRegistro->addItem(registros->FieldByName(QStringLiteral("REGISTRO"))->AsString().trimmed(),
                                   registros->FieldByName(QStringLiteral("CLA_REGIST"))->AsInteger());
    // No registry is selected until muestraValores finds the finca's own, so an unmatched finca
    // never gets the first registry by default.
    ui->advCBRegistro->setCurrentIndex(-1);
}

void TFFichaFinca::CargaControles()
{
    // The values go in before ActualizaEstado, which reads the type they set; the order of these
    // steps matters.
    muestraValores(ValoresDeFinca(DMEscanerFincas->CDSFinca));
    cargaDescripciones();
    ui->RETextoReconocido->setPlainText(textoReconocido_);
    ActualizaEstado();
    setWindowTitle(TituloFichaFinca(codigoFinca()));
}

void TFFichaFinca::cargaDescripciones()
{
    const int codigo = codigoFinca();
    // Each editor is cleared before reading, so a reload after a finca lookup does not keep the
    // previous finca's text.
    ui->REDescripcionAnejos->clear();
    if (const auto anejos = LeeDescripcion(FicheroAnejosFinca(codigo)))
        LlenaDocumento(*ui->REDescripcionAnejos->document(), *anejos);
    // An imported annex description replaces the stored one at once when the stored one is empty,
    // and only after a Yes when it is not.
    if (!descripcionAnejos_.trimmed().isEmpty()) {
        const bool vacio = ui->REDescripcionAnejos->toPlainText().trimmed().isEmpty();
        if (vacio
            || Mensaje_SiNo(this, QStringLiteral("¿Desea recuperar la descripción de anejos reconocida?"),
                            QStringLiteral("Se responde si se recuperará la descripción de anejos "
                                           "recuperada y se obviará la almacenada anteriormente"),
                            QStringLiteral("Descripción de anejos")))
            ui->REDescripcionAnejos->setPlainText(descripcionAnejos_);
    }
    ui->REDescripcionFinca->clear();
    ui->REDescripcionFincaAlmacenada->clear();
    // The stored description also goes to a reference copy, so the "use stored" button can bring
    // it back after the imported text replaces it.
    if (const auto descripcion = LeeDescripcion(FicheroDescripcionFinca(codigo))) {
        LlenaDocumento(*ui->REDescripcionFinca->document(), *descripcion);
        LlenaDocumento(*ui->REDescripcionFincaAlmacenada->document(), *descripcion);
    }
    // An imported description takes the editor's place unasked; its own reference copy backs the
    // "use recognized" button.
    if (!descripcionFinca_.trimmed().isEmpty()) {
        ui->REDescripcionFinca->setPlainText(descripcionFinca_);
        ui->REDescripcionFincaReconocida->setPlainText(descripcionFinca_);
        Mensaje_Emergente(QStringLiteral("Fincas - Analizador de Notas Simples"),
                          QStringLiteral("Se ha incorporado una nueva descripción asociada a la finca, revise la "
                                         "segunda pestaña"),
                          QStringLiteral("Descripción de la finca"), 4);
    }
}

// ---- Screen state ----

void TFFichaFinca::ActualizaEstado()
{
    // Index −1 counts as the empty type 0. EstadoPorTipo works out every flag from the type's list
    // text.
    const int tipo = std::max(0, ui->advCBTipoFinca->currentIndex());
    const EstadoTipoFinca estado = EstadoPorTipo(tipo);
    ui->advEOtroTipo->setEnabled(estado.otroTipo);
    ui->advOCBAparcamiento->setEnabled(estado.anejos);
    ui->advOCBTrastero->setEnabled(estado.anejos);
    ui->advOCBVPO->setEnabled(estado.vpoPermitida);
    // Unchecking as well as disabling stops a finca type that cannot take VPO from storing VPO as
    // true through a disabled, checked box.
    if (!estado.vpoPermitida)
        ui->advOCBVPO->setChecked(false);
    // Set once here; after this, the toggled connection keeps the regime in step with the box.
    ui->advERegimenVPO->setEnabled(ui->advOCBVPO->isEnabled() && ui->advOCBVPO->isChecked());

    QFont normal = ui->advEDescripcion->font();
    QFont destacada = normal;
    destacada.setItalic(true);
    const QString granate = QStringLiteral("color: maroon;");
    // Rustic fincas show the land area plain and the built and usable areas italic in maroon;
    // urban fincas show the reverse.
    ui->advETotalTerreno->setFont(estado.rustica ? normal : destacada);
    ui->advETotalTerreno->setStyleSheet(estado.rustica ? QString() : granate);
    for (QLineEdit* caja : {ui->advEConstruida, ui->advEUtil}) {
        caja->setFont(estado.rustica ? destacada : normal);
        caja->setStyleSheet(estado.rustica ? granate : QString());
    }
    for (const QString& nombre : ControlesSoloUrbana())
        control<QWidget>(nombre)->setEnabled(!estado.rustica);
    for (const QString& nombre : ControlesSoloRustica())
        control<QWidget>(nombre)->setEnabled(estado.rustica);
    // The orientation always follows the type: index 1 for rustic, 0 for urban. Because
    // CargaControles runs this after muestraValores, a stored TIPOORIENTACION is replaced on every
    // load.
    ui->advCBTipoOrientacion->setCurrentIndex(estado.rustica ? 1 : 0);
    // Called directly because setCurrentIndex signals only on a change, and the labels and the
    // absence reason must still match when the index stays the same.
    actualizaLinderos();
    actualizaMotivo();
}

void TFFichaFinca::actualizaLinderos()
{
    // The four labels are filled in front, right, left, back order. With the cardinal orientation,
    // that puts north, east, west and south in those places.
    const QStringList etiquetas = EtiquetasLinderos(ui->advCBTipoOrientacion->currentIndex());
    const std::array<QLabel*, 4> cajas{ui->LFrente, ui->LDerecha, ui->LIzquierda, ui->LFondo};
    for (std::size_t i = 0; i < cajas.size(); ++i)
        cajas[i]->setText(etiquetas.at(int(i)));
}

void TFFichaFinca::actualizaMotivo()
{
    // Only compliance entries 4 and 5 take an absence reason.
    ui->advEMotivoAusencia->setEnabled(PideMotivoAusencia(ui->advCBCumplimiento->currentIndex()));
}

// ---- Handlers ----

void TFFichaFinca::conectaControles()
{
    connect(ui->advOCBVPO, &QCheckBox::toggled, ui->advERegimenVPO, &QWidget::setEnabled);
    connect(ui->advCBCumplimiento, &QComboBox::currentIndexChanged, this, &TFFichaFinca::actualizaMotivo);
    connect(ui->advCBTipoOrientacion, &QComboBox::currentIndexChanged, this, &TFFichaFinca::actualizaLinderos);
    // A clone parented to the editor replaces its document, so the reference copy stays untouched.
    // Because the editor is the clone's parent, QTextEdit deletes that clone on the next swap.
    connect(ui->advGBFincaDescripcionUsarReconocida, &QPushButton::clicked, this, [this] {
        ui->REDescripcionFinca->setDocument(
            ui->REDescripcionFincaReconocida->document()->clone(ui->REDescripcionFinca));
        ui->REDescripcionFinca->setFocus(Qt::OtherFocusReason);
    });
    connect(ui->advGBFincaDescripcionUsarAlmacenada, &QPushButton::clicked, this, [this] {
        ui->REDescripcionFinca->setDocument(
            ui->REDescripcionFincaAlmacenada->document()->clone(ui->REDescripcionFinca));
        ui->REDescripcionFinca->setFocus(Qt::OtherFocusReason);
    });
    connect(ui->advGBDireccionBuscar, &QPushButton::clicked, this, &TFFichaFinca::buscaMunicipio);
    connect(ui->advGBAceptar, &QPushButton::clicked, this, &TFFichaFinca::aceptar);
    connect(ui->advGBCancelar, &QPushButton::clicked, this, &TFFichaFinca::reject);
    // Ctrl+L runs the same municipality search as the Search button, from any page.
    auto* atajo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    connect(atajo, &QShortcut::activated, this, &TFFichaFinca::buscaMunicipio);
    for (QWidget* w : {static_cast<QWidget*>(ui->advCBTipoFinca), static_cast<QWidget*>(ui->advERefCatastral),
                       static_cast<QWidget*>(ui->advEIdufir), static_cast<QWidget*>(ui->advCBPlanta)})
        w->installEventFilter(this);
    // Every text editor is filtered: focus-out trims it, and the annex editor also gets the Enter
    // rule.
    for (QTextEdit* editor : findChildren<QTextEdit*>())
        editor->installEventFilter(this);
    // On a small screen the first page scrolls: the control that takes the focus is brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* foco) {
        if (foco && ui->contenido->isAncestorOf(foco))
            ui->desplazamiento->ensureWidgetVisible(foco);
    });
}

bool TFFichaFinca::eventFilter(QObject* objeto, QEvent* evento)
{
    // Reacts only when the focus moves to another control of this window; for a text editor, the
    // text is replaced only when trimming changes it.
    if (evento->type() == QEvent::FocusOut && saleAOtroControl(*static_cast<QFocusEvent*>(evento))) {
        if (objeto == ui->advCBTipoFinca)
            ActualizaEstado();
        else if (objeto == ui->advERefCatastral)
            saleDeReferencia();
        else if (objeto == ui->advEIdufir)
            saleDeIdufir();
        else if (objeto == ui->advCBPlanta)
            ui->advCBPlanta->setEditText(CodigoPlanta(ui->advCBPlanta->currentText()));
        else if (auto* editor = qobject_cast<QTextEdit*>(objeto);
                 editor && editor->toPlainText() != editor->toPlainText().trimmed())
            editor->setPlainText(editor->toPlainText().trimmed());
    }
    // Enter in an empty annex editor moves on instead of adding a blank line. Returning true keeps
    // the key from the editor.
    if (evento->type() == QEvent::KeyPress && objeto == ui->REDescripcionAnejos) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && ui->REDescripcionAnejos->toPlainText().isEmpty()) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFFichaFinca::saleDeReferencia()
{
    QString referencia = ui->advERefCatastral->text().trimmed();
    bool rechazada = false;
    // An empty reference, or one of exactly 20 characters, is accepted without a question. On Yes,
    // the text is reformatted by the finca type; on No, the focus goes back to the field and no
    // lookup is made.
    if (!referencia.isEmpty() && referencia.size() != 20) {
        if (Mensaje_SiNo(this, QStringLiteral("¿Desea continuar, se completará si es posible? (S/N)"),
                         QStringLiteral("La referencia catastral no tiene los 20 digítos de su formato"),
                         QStringLiteral("Atención"))) {
            referencia = EsRustica(ui->advCBTipoFinca->currentIndex()) ? FormatearReferenciaCatastralRustica(referencia)
                                                                       : FormatearReferenciaCatastralUrbana(referencia);
            ui->advERefCatastral->setText(referencia);
        } else {
            rechazada = true;
            ui->advERefCatastral->setFocus(Qt::OtherFocusReason);
        }
    }
    // Runs even after a No. For example, clearing the reference with compliance 2 gives 5, and
    // filling it with compliance 0, 4 or 5 gives 1.
    ui->advCBCumplimiento->setCurrentIndex(
        CumplimientoTrasReferencia(ui->advERefCatastral->text(), std::max(0, ui->advCBCumplimiento->currentIndex())));
    actualizaMotivo();
    if (!rechazada && !referencia.isEmpty()) {
        // A lookup error is swallowed here, so a finca that cannot be read only means no offer.
        try {
            QString mensaje;
            if (BuscaFincaEnNorvel(mensaje, referencia, QString()))
                ofreceFincaEncontrada(mensaje, ui->advEIdufir);
        } catch (const std::exception&) {
            // A finca of the suite that cannot be read is not offered; the window stays as it was.
        }
    }
    setWindowTitle(TituloFichaFinca(codigoFinca()));
}

void TFFichaFinca::saleDeIdufir()
{
    const QString idufir = ui->advEIdufir->text().trimmed();
    if (idufir.isEmpty())
        return;
    QString mensaje;
    // Looks up by IDUFIR alone; unlike the reference lookup, its exceptions are not caught here.
    if (BuscaFincaEnNorvel(mensaje, QString(), idufir))
        ofreceFincaEncontrada(mensaje, ui->advCBCumplimiento);
}

void TFFichaFinca::ofreceFincaEncontrada(const QString& mensaje, QWidget* siguiente)
{
    if (!Mensaje_SiNo(this, QStringLiteral("¿Desea cargar los datos de la finca de Norvel?"), mensaje,
                      QStringLiteral("Finca encontrada")))
        return;
    // Yes loads the found finca into the record and reloads every control, the descriptions and
    // their questions included; anything typed before is replaced.
    CargaFincaDeNorvel();
    CargaControles();
    // The caller names the control that follows the field it came from: IDUFIR after the
    // reference, compliance after IDUFIR.
    siguiente->setFocus(Qt::OtherFocusReason);
}

void TFFichaFinca::buscaMunicipio()
{
    // A cancelled choice changes nothing. A chosen one returns to the data page with the focus on
    // the locality, since the shortcut works from any page.
    if (!EligeMunicipio(this, *oDireccion, *ui->advCBProvincia, *ui->advELocalidad, *ui->advECodINE,
                        *ui->advECodPostal))
        return;
    vaAPagina(PaginaDatos, ui->advELocalidad);
}

void TFFichaFinca::vaAPagina(int pagina, QWidget* foco)
{
    ui->advOPFichaFinca->setCurrentIndex(pagina);
    foco->setFocus(Qt::OtherFocusReason);
}

void TFFichaFinca::Guarda()
{
    // The number is corrected in its control first, so Valores stores the corrected text and the
    // screen shows it.
    ui->advENumero->setText(CorrigeNumeroCalle(ui->advENumero->text()));
    GuardaValoresEnFinca(Valores(), DMEscanerFincas->CDSFinca);
    // Runs only after the record has been posted; an exception from either step goes to the
    // caller.
    GuardaFincaEnNorvel(*ui->REDescripcionFinca->document(), *ui->REDescripcionAnejos->document());
}

void TFFichaFinca::aceptar()
{
    // On a failed store the window stays open with its values, so the operator can correct them
    // and try again.
    try {
        Guarda();
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromUtf8(e.what()), QStringLiteral("Datos de la finca"));
        return;
    }
    accept();
}

bool TFFichaFinca::preguntaSalir()
{
    return Mensaje_SiNo(this, QStringLiteral("¿Seguro que desea salir de la ficha?"),
                        QStringLiteral("Los datos modificados se perderán"), QStringLiteral("Salir de la ventan"));
}

void TFFichaFinca::reject()
{
    // Cancel and Escape both come here, as does closing the window through QDialog's close
    // handling. A disabled Cancel button closes without the question.
    if (!ui->advGBCancelar->isEnabled() || preguntaSalir())
        QDialog::reject();
}

bool TFFichaFinca::esEditorRico(const QWidget* w) const
{
    return qobject_cast<const QTextEdit*>(w) != nullptr;
}

void TFFichaFinca::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_F1:
        return vaAPagina(PaginaDatos, ui->advCBTipoFinca);
    case Qt::Key_F2:
        return vaAPagina(PaginaLinderos, ui->advCBTipoOrientacion);
    case Qt::Key_F3:
        return vaAPagina(PaginaDescripcion, ui->REDescripcionFinca);
    case Qt::Key_F4:
        return vaAPagina(PaginaTexto, ui->RETextoReconocido);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next control unless a text editor has the focus. Not passing it to
        // QDialog keeps Enter from pressing the default button.
        if (!esEditorRico(focusWidget()))
            focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(evento);
    }
}

void TFFichaFinca::resizeEvent(QResizeEvent* evento)
{
    QDialog::resizeEvent(evento);
    colocaGrupos();
}

void TFFichaFinca::colocaGrupos()
{
    // For example, a width of 1000 puts both groups in the left column, and 1100 or more moves
    // them to the right one.
    const bool dosColumnas = width() >= kAnchoDosColumnas;
    QBoxLayout* destino = dosColumnas ? ui->columnaDerecha : ui->columnaIzquierda;
    QBoxLayout* origen = dosColumnas ? ui->columnaIzquierda : ui->columnaDerecha;
    for (QGroupBox* grupo : {ui->GBLocalizacion, ui->GBRegistro}) {
        // Only groups still in the other column are moved, so repeated resizes at the same width
        // change nothing.
        if (origen->indexOf(grupo) < 0)
            continue;
        origen->removeWidget(grupo);
        // The last item of each column layout has to stay last, so groups are inserted just before
        // it.
        destino->insertWidget(destino->count() - 1, grupo); // before the closing spacer
    }
}

void TFFichaFinca::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Loads only on the first show; mostrada_ is set before loading, so a later show does not
    // reload or ask again.
    if (mostrada_)
        return;
    mostrada_ = true;
    AvisoEspera aviso(QStringLiteral("Cargando datos en la ficha de la finca..."), this);
    try {
        llenaRegistros();
        CargaControles();
    } catch (const std::exception& error) {
        // A window half loaded would store over what it could not read: it closes untouched.
        aviso.cierra();
        Mensaje_Error(this, QString::fromUtf8(error.what()), QStringLiteral("Datos de la finca"));
        // QDialog::reject skips the confirmation. Queuing the call lets it run from exec's event
        // loop once the show has finished.
        QMetaObject::invokeMethod(
            this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
        return;
    }
    aviso.cierra();
    ui->advCBTipoFinca->setFocus(Qt::OtherFocusReason);
}

int MuestraFinca(QWidget* owner, const QString& textoReconocido, const QString& descripcionFinca,
                 const QString& descripcionAnejos)
{
    TFFichaFinca ficha(owner, textoReconocido, descripcionFinca, descripcionAnejos);
    // The code is read while the record still holds the stored row. Leaving without OK returns 0.
    return ficha.exec() == QDialog::Accepted ? codigoFinca() : 0;
}
