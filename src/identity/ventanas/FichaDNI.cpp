/*
 * Shows a scanned identity document next to the client card and saves both. The constructor fills
 * the lists, loads the front and back scans and seeds the document numbers from the scanned
 * record. It then looks the client up by number, loads the stored client or a new card, and may
 * start ZOVAR queries whose answers arrive later on their own slots. Values move between the
 * controls and a map keyed by control name through the EnlacesFicha table, and
 * ActualizaComponentes re-derives which controls apply from that map. Images live in imagenes_:
 * the main pair, Anverso and Reverso, and the archived pair being viewed, Anverso2 and Reverso2.
 * Accepting validates the card, writes edited images and saves the client with its archive.
 */
#include "identity/ventanas/FichaDNI.h"

#include "ui_FichaDNI.h"

#include "clients/BusquedaClientes.h"
#include "clients/ContenedoresCliente.h"
#include "clients/DMEscanerClientes.h"
#include "clients/GuardadoClientes.h"
#include "clients/Matrimonios.h"
#include "clients/ventanas/ListadoClientes.h"
#include "identity/ContenedoresDNI.h"
#include "identity/ImagenesArchivadas.h"
#include "identity/informes/ImpresionDNI.h"
#include "identity/ventanas/PreguntaImagenPrincipal.h"
#include "identity/zovar/ConsultaZovar.h"
#include "identity/zovar/RegistroZovar.h"
#include "identity/zovar/RespuestaZovar.h"
#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/controls/ColorFoco.h"
#include "outside/files/Rficheros.h"
#include "outside/images/Rimagen.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/Rnumcad.h"
#include "outside/text/Rvarias.h"
#include "reference/BusquedasCodigos.h"
#include "reference/CodPostales.h"
#include "reference/ListadoMunicipios.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

#include <exception>

namespace {

// Set at the end of the constructor and cleared by the destructor only while it still points at
// that window; Abierta hands it out, nullptr when none is open.
TFFichaDNI* fichaAbierta = nullptr;

const QString kTituloDocumento = QStringLiteral("Documento de identidad");
const QString kSinImagen = QStringLiteral("Sin imágen");
const QString kNoHayImagenes =
    QStringLiteral("No hay imágenes para archivar, escanee antes una imagen como principal para el cliente");

// Every TClaseCodPostales built here and the ZOVAR completion use this alias; it is empty when the
// configuration has no Norvel part.
QString aliasReferencia()
{
    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    const TClaseConfNorvel* norvel = configuracion.ConfNorvel();
    return norvel ? norvel->AliasNorvel() : QString();
}

// A pair of ZOVAR marks: neither while a query is under way, else the one that says whether ZOVAR
// knew the number.
void marcaZovar(QLabel* si, QLabel* no, bool respondida, bool conocido)
{
    si->setVisible(respondida && conocido);
    no->setVisible(respondida && !conocido);
}

// Recognises a JPEG by its leading signature bytes, not by its extension; a file that cannot be
// opened or is shorter than three bytes counts as not JPEG.
bool esJPEG(const QString& fichero)
{
    QFile f(fichero);
    return f.open(QIODevice::ReadOnly) && f.read(3) == QByteArray("\xFF\xD8\xFF", 3);
}

} // namespace

// Returns the window built last that has not been destroyed yet, or nullptr.
TFFichaDNI* TFFichaDNI::Abierta()
{
    return fichaAbierta;
}

// Looks a child up by object name, as listed in EnlacesFicha; gives nullptr when no child has that
// name or it is not a T.
template <typename T>
T* TFFichaDNI::control(const char* nombre) const
{
    return findChild<T*>(QString::fromLatin1(nombre));
}

// The order of steps matters: the lists come first so loaded values can select items, and
// numerosAlAbrir fills registro_.DNI and the boxes that buscaClienteAlAbrir and iniciaZovar read.
// Signals are connected only after the first values are in place, so loading them does not run
// ActualizaComponentes on every change.
TFFichaDNI::TFFichaDNI(QWidget* owner, bool reconocimiento, const QString& anverso, const QString& reverso,
                       const TDNIStruct& registro, bool esDNI)
        : QDialog(owner), ui(std::make_unique<Ui::TFFichaDNI>()), reconocimiento_(reconocimiento), esDNI_(esDNI),
          registro_(registro)
{
    // The notice object lives until the constructor returns.
    AvisoEspera aviso(QStringLiteral("Cargando datos en la ficha del cliente..."));
    ui->setupUi(this);
    ui->advPImagenes->setMinimumHeight(229);
    // The full layout with pages needs both a recognition run and the configuration asking to
    // recognise everything; any other case shows only the reduced panel.
    completo_ = reconocimiento && ConfiguracionActual().GetReconocerTodo();
    ui->advPCliente->setVisible(completo_);
    ui->advPCPaginas->setVisible(completo_);
    ui->advPClienteReducido->setVisible(!completo_);

    cargaListas();
    conectaImagenes();
    // An empty file name leaves the label showing the no-image text.
    poneImagen(Anverso, anverso);
    poneImagen(Reverso, reverso);
    numerosAlAbrir(esDNI);
    ui->SBOCR->setVisible(reconocimiento);
    buscaClienteAlAbrir();
    fechaValidezAlAbrir(reconocimiento);
    conectaControles();
    iniciaZovar();
    TomaFocoForm(this);
    // Only the reduced layout shrinks to its contents; the full one keeps the size set in the
    // form.
    if (!completo_)
        adjustSize();
    // On a small screen the window keeps to the screen and its data scroll above the bottom bar.
    if (const QScreen* pantalla = screen())
        resize(size().boundedTo(pantalla->availableGeometry().size()));
    // From here Abierta returns this window.
    fichaAbierta = this;
}

// Closes the module's two image data sets if the module is in use, and removes every file that
// temporal() wrote for this window.
TFFichaDNI::~TFFichaDNI()
{
    if (fichaAbierta == this)
        fichaAbierta = nullptr;
    if (TDMEscanerClientes* modulo = ModuloClientesEnUso()) {
        modulo->CDSImagenesDNI.Close();
        modulo->CDSDNIArchivados.Close();
    }
    for (const QString& fichero : std::as_const(temporales_))
        QFile::remove(fichero);
}

// ---- Building ----

void TFFichaDNI::cargaListas()
{
    // Each combo whose object name has entries gets them with nothing selected; a combo with no
    // entries keeps what the form gave it.
    for (QComboBox* lista : findChildren<QComboBox*>()) {
        const QStringList entradas = EntradasLista(lista->objectName());
        if (!entradas.isEmpty()) {
            lista->addItems(entradas);
            lista->setCurrentIndex(-1);
        }
    }
    const QString alias = aliasReferencia();
    // Three separate postal-code objects share one alias: one for the country and province lists,
    // one for the birthplace, one for the address.
    oPaises = std::make_unique<TClaseCodPostales>(alias);
    oNacimiento = std::make_unique<TClaseCodPostales>(alias);
    oDireccion = std::make_unique<TClaseCodPostales>(alias);
    // The birthplace has no INE code or postal code box, so those two links are passed as nullptr.
    oNacimiento->EnlazaLocalidad(ui->advELocalidadNacimiento, ui->DBGLocalidadNacimiento, ui->advCBProvinciaNacimiento,
                                 nullptr, nullptr);
    oDireccion->EnlazaLocalidad(ui->advELocalidad, ui->DBGLocalidad, ui->advCBProvincia, ui->advECodINE,
                                ui->advECodPostal);
    oDireccion->EnlazaDomicilio(ui->advEDomicilio, ui->DBGDomicilio, ui->advCBTipoVia, ui->advECodPostal);
    for (QComboBox* paises :
         {ui->advCBNacionalidad, ui->advCBNoResidentePais, ui->advCBConyugeNacionalidad, ui->advCBPaisNacimiento})
        oPaises->CargaPaises(*paises);
    for (QComboBox* provincias : {ui->advCBProvincia, ui->advCBProvinciaNacimiento})
        oPaises->CargaProvincias(*provincias);
    // These three lists start on ESPAÑA before any client values are shown.
    for (QComboBox* espana : {ui->advCBNacionalidad, ui->advCBConyugeNacionalidad, ui->advCBPaisNacimiento})
        TClaseCodPostales::Selecciona(*espana, QStringLiteral("ESPAÑA"));
    CargaActividades();
    // tag_ holds the code of the client on the card; 0 means a new client, and the lookup that
    // follows sets it when a client is found.
    tag_ = 0;
}

// The activity list depends on whether the reduced sex list sits on kPosicionSociedad. The chosen
// activity is kept by its code: with code 12 selected and still present in the new list it stays
// selected; if it is gone, findData gives -1 and nothing is selected.
void TFFichaDNI::CargaActividades()
{
    const bool sociedad = ui->advCBSexo1->currentIndex() == kPosicionSociedad;
    for (QComboBox* lista : {ui->advCBActividad, ui->advCBConyugeActividad}) {
        const QVariant elegida = lista->currentData();
        lista->clear();
        for (const Actividad& a : Actividades(sociedad))
            lista->addItem(a.texto, a.codigo);
        lista->setCurrentIndex(lista->findData(elegida));
    }
}

// Both type lists get the same type, and the full and reduced number boxes get the same number.
// Each non-empty box is then checked without asking, which can rewrite it or change its type, and
// its net and shown numbers go back into registro_.
void TFFichaDNI::numerosAlAbrir(bool esDNI)
{
    const NumerosIniciales numeros = NumerosAlAbrir(registro_, esDNI);
    for (QComboBox* tipo : {ui->advCBTipoDocumento, ui->advCBTipoDocumento1})
        tipo->setCurrentIndex(numeros.tipo);
    ui->advEDocumento->setText(numeros.numero);
    ui->advEDocumento1->setText(numeros.numero);
    ui->advEDocumento2->setText(numeros.numero2);
    // The reduced box goes last, so its number is the one kept.
    for (auto [caja, lista] :
         {std::pair{ui->advEDocumento, ui->advCBTipoDocumento}, std::pair{ui->advEDocumento1, ui->advCBTipoDocumento1},
          std::pair{ui->advEDocumento2, ui->advCBTipoDocumento2}}) {
        if (caja->text().isEmpty())
            continue;
        ValidaDocumento(caja, lista, false);
        // Only the second-number box writes DNI2 and NumeroDocumento2; the first two boxes both
        // write DNI and NumeroDocumento.
        const bool segundo = caja == ui->advEDocumento2;
        (segundo ? registro_.DNI2 : registro_.DNI) = DNI_Neto(caja->text());
        (segundo ? registro_.NumeroDocumento2 : registro_.NumeroDocumento) = caja->text();
    }
}

// The last non-empty box wins, so a second number, when there is one, is the one looked up.
void TFFichaDNI::buscaClienteAlAbrir()
{
    QString buscado;
    for (QLineEdit* caja : {ui->advEDocumento, ui->advEDocumento1, ui->advEDocumento2}) {
        if (!caja->text().isEmpty())
            buscado = caja->text();
    }
    int hallado = 0;
    // A failed lookup is reported and leaves hallado at 0, so the card opens as a new client.
    try {
        hallado = buscado.isEmpty() ? 0 : BuscaClientePorDNI(0, buscado);
    } catch (const std::exception& e) {
        Mensaje_Error(this, QStringLiteral("No se ha podido buscar el cliente: ") + QString::fromUtf8(e.what()),
                      kTituloDocumento);
    }
    // RecuperaFichaCliente takes the client from the module's current CDSCliente record.
    if (hallado > 0)
        RecuperaFichaCliente(!completo_);
    else
        FichaClienteNueva(!completo_);
}

// tagValidez_ holds the warning showEvent will give: 0 none, 1 the detected date has passed, 2 the
// OCR found no date. The selector and its label stay hidden unless this is a recognition run and
// the configuration asks to warn about expired documents.
void TFFichaDNI::fechaValidezAlAbrir(bool reconocimiento)
{
    SelectorFecha* validez = ui->DTPOFechaValidez;
    validez->SetFecha(0);
    validez->setVisible(false);
    ui->LValidez->setVisible(false);
    tagValidez_ = 0;
    if (!reconocimiento || !ConfiguracionActual().GetAvisarDNICaducado())
        return;
    validez->setVisible(true);
    ui->LValidez->setVisible(true);
    if (registro_.FechaValidez > 0) {
        validez->SetFecha(registro_.FechaValidez);
        // A validity date equal to today already counts as expired, so it gets tag 1.
        if (registro_.FechaValidez <= AFecha(Ahora()))
            tagValidez_ = 1;
    } else {
        tagValidez_ = 2;
    }
    // The same code is kept on the selector as its Tag property.
    validez->setProperty("Tag", tagValidez_);
}

// The Nuevo button is disabled because there is no stored client to leave aside. The values come
// from the scanned record and the type now selected, and the spouse page is loaded for spouse code
// 0.
void TFFichaDNI::FichaClienteNueva(bool reducido)
{
    ui->advGBNuevo->setEnabled(false);
    if (!reducido)
        tag_ = 0;
    muestraValores(ValoresClienteNuevo(registro_, ui->advCBTipoDocumento->currentIndex()));
    cargaConyugeDeCliente(0);
}

// tag_ takes the stored client's code, and Nuevo is enabled so the data can be saved as another
// client instead. After values and spouse, the stored images are loaded. A failure there is
// reported but the archived list and the stored main pair are still loaded.
void TFFichaDNI::RecuperaFichaCliente(bool /*reducido*/)
{
    TDMEscanerClientes& modulo = ModuloClientes();
    tag_ = modulo.CDSClienteCODCLIENTE->AsInteger();
    ui->advGBNuevo->setEnabled(true);
    const TDNIStruct cliente = RegistroDeCliente(modulo.CDSCliente);
    muestraValores(ValoresDeRegistro(cliente, false));
    cargaConyugeDeCliente(cliente.CodigoConyuge);
    try {
        QString principal;
        QString archivados;
        CargaArchivoXML_DNI(principal, archivados);
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromUtf8(e.what()), QStringLiteral("Imágenes del cliente"));
    }
    cargaListaArchivadas();
    cargaPrincipalGuardada();
    ActualizaComponentes();
}

// The warnings wait until the window is on screen. tagValidez_ is reset so a later show does not
// repeat the validity warning, while the existing-client notice comes back on every show as long
// as tag_ is positive.
void TFFichaDNI::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (tagValidez_ == 1)
        Mensaje_Emergente(kTituloDocumento,
                          QStringLiteral("La fecha de validez detectada indica que el documento "
                                         "está caducado"));
    else if (tagValidez_ == 2)
        Mensaje_Emergente(kTituloDocumento, QStringLiteral("La fecha de validez no ha sido reconocida por el OCR"),
                          QStringLiteral("Compruébela manualmente"));
    tagValidez_ = 0;
    if (tag_ > 0)
        Mensaje_Emergente(kTituloDocumento, QStringLiteral("Este DNI ya existe en el fichero de clientes de Norvel"),
                          QStringLiteral("Revise los datos y realice las cambios oportunos"));
    if (ConfiguracionActual().GetTamanoGrande()) {
        for (QWidget* zona : {static_cast<QWidget*>(ui->advPCliente), static_cast<QWidget*>(ui->advPClienteReducido),
                              static_cast<QWidget*>(ui->advPCPaginas)}) {
            QFont fuente = zona->font();
            fuente.setPointSize(11);
            zona->setFont(fuente);
        }
        for (QPushButton* boton : findChildren<QPushButton*>()) {
            QFont fuente = boton->font();
            fuente.setPointSize(10);
            boton->setFont(fuente);
        }
    }
    // Each image is scaled again here because muestraImagen fits it to the label's contents
    // rectangle, which has its final size only once the window is laid out.
    for (Imagen i : {Anverso, Reverso, Anverso2, Reverso2})
        muestraImagen(i);
    ActualizaComponentes();
    (completo_ ? static_cast<QWidget*>(ui->advCBSexo) : ui->advCBTipoDocumento1)->setFocus();
}

// ---- Values ----

ValoresFicha TFFichaDNI::leeValores() const
{
    ValoresFicha valores;
    for (const EnlaceFicha& e : EnlacesFicha()) {
        QWidget* w = control<QWidget>(e.control);
        QVariant v;
        switch (e.clase) {
        case ClaseControl::Texto:
        case ClaseControl::Decimal:
            // Text pasted from a word processor may carry control characters no file can take.
            if (auto* caja = qobject_cast<QLineEdit*>(w))
                v = SinControles(caja->text());
            else if (auto* texto = qobject_cast<QPlainTextEdit*>(w))
                v = SinControles(texto->toPlainText());
            break;
        case ClaseControl::Lista:
            // A list with nothing selected gives -1.
            v = static_cast<QComboBox*>(w)->currentIndex();
            break;
        case ClaseControl::ListaTexto:
            v = static_cast<QComboBox*>(w)->currentText();
            break;
        case ClaseControl::Actividad:
            v = static_cast<QComboBox*>(w)->currentData().toInt();
            break;
        case ClaseControl::Casilla:
            v = static_cast<QCheckBox*>(w)->isChecked();
            break;
        case ClaseControl::Fecha:
            v = static_cast<SelectorFecha*>(w)->Fecha();
            break;
        case ClaseControl::Codigo:
            v = w->property("Tag").toInt();
            break;
        }
        valores.insert(QString::fromLatin1(e.control), v);
    }
    const SelectorFecha* validez = ui->DTPOFechaValidez;
    // The validity date counts only when the selector is shown, marked and holds a positive day; a
    // hidden selector gives 0 even when it holds a date.
    valores.insert(QStringLiteral("DTPOFechaValidez"),
                   !validez->isHidden() && validez->Marcada() && validez->Dia() > 0 ? validez->Dia() : 0.0);
    return valores;
}

// Only the controls whose names are in the map are touched, which lets muestraCambiosZovar pass
// just the fields that changed.
void TFFichaDNI::muestraValores(const ValoresFicha& valores)
{
    for (const EnlaceFicha& e : EnlacesFicha()) {
        const auto valor = valores.constFind(QString::fromLatin1(e.control));
        if (valor == valores.cend())
            continue;
        QWidget* w = control<QWidget>(e.control);
        switch (e.clase) {
        case ClaseControl::Texto:
        case ClaseControl::Decimal:
            if (auto* caja = qobject_cast<QLineEdit*>(w))
                caja->setText(valor->toString());
            else if (auto* texto = qobject_cast<QPlainTextEdit*>(w))
                texto->setPlainText(valor->toString());
            break;
        case ClaseControl::Lista: {
            auto* lista = static_cast<QComboBox*>(w);
            const int posicion = valor->toInt();
            // A position past the end selects nothing: with three items, a stored 5 gives -1.
            lista->setCurrentIndex(posicion < lista->count() ? posicion : -1);
            break;
        }
        case ClaseControl::ListaTexto:
            TClaseCodPostales::Selecciona(*static_cast<QComboBox*>(w), valor->toString());
            break;
        case ClaseControl::Actividad: {
            auto* lista = static_cast<QComboBox*>(w);
            // An activity code not in the list selects nothing.
            lista->setCurrentIndex(lista->findData(valor->toInt()));
            break;
        }
        case ClaseControl::Casilla:
            static_cast<QCheckBox*>(w)->setChecked(valor->toBool());
            break;
        case ClaseControl::Fecha:
            static_cast<SelectorFecha*>(w)->SetFecha(valor->toDouble());
            break;
        case ClaseControl::Codigo:
            w->setProperty("Tag", valor->toInt());
            break;
        }
    }
}

// Habilitacion works out, per control name, whether it is enabled and shown from the current
// values, the layout and whether a new spouse is being entered. This runs on every change of the
// lists and boxes wired in conectaControles.
void TFFichaDNI::ActualizaComponentes()
{
    const auto estados = Habilitacion(leeValores(), completo_, conyuge_.EnNuevo());
    for (auto e = estados.cbegin(); e != estados.cend(); ++e) {
        // The spouse page is a tab, so it is shown or hidden through the tab widget rather than
        // setVisible.
        if (e.key() == u"TSConyuge") {
            ui->advPCPaginas->setTabVisible(ui->advPCPaginas->indexOf(ui->TSConyuge), e->visible);
            continue;
        }
        QWidget* w = findChild<QWidget*>(e.key());
        // Names with no matching child are skipped.
        if (!w)
            continue;
        w->setEnabled(e->habilitado);
        w->setVisible(e->visible);
    }
    // A hidden control takes its label with it.
    for (QLabel* etiqueta : findChildren<QLabel*>()) {
        if (etiqueta->buddy())
            etiqueta->setVisible(!etiqueta->buddy()->isHidden());
    }
    // The spouse warning and the ZOVAR expiry warning for the spouse share one label, one per
    // line, and the label hides when both are empty.
    QString aviso = conyuge_.Aviso(tag_, PuedeTenerConyuge(ui->advCBConyugeEstadoCivil->currentIndex()));
    if (!avisoConyugeZovar_.isEmpty())
        aviso = aviso.isEmpty() ? avisoConyugeZovar_ : aviso + u'\n' + avisoConyugeZovar_;
    ui->LMensajeConyugeDNI_->setText(aviso);
    ui->LMensajeConyugeDNI_->setVisible(!aviso.isEmpty());
}

void TFFichaDNI::conectaControles()
{
    // These choices change which controls apply, so each change reruns ActualizaComponentes.
    for (QComboBox* lista : {ui->advCBSexo, ui->advCBSexo1, ui->advCBActividad, ui->advCBConyugeActividad,
                             ui->advCBConyugeEstadoCivil, ui->advCBConyugeSexo})
        connect(lista, &QComboBox::currentIndexChanged, this, &TFFichaDNI::ActualizaComponentes);
    for (QCheckBox* casilla : {ui->advOCBNoResidente, ui->advOCBRetencion, ui->advOCBReduccion})
        connect(casilla, &QCheckBox::toggled, this, &TFFichaDNI::ActualizaComponentes);
    // The country code box follows the chosen non-resident country.
    connect(ui->advCBNoResidentePais, &QComboBox::currentIndexChanged, this, [this] {
        ui->advENoResidenteCodPais->setText(TClaseCodPostales::CodigoElegido(*ui->advCBNoResidentePais));
    });
    connect(ui->advGBAceptar, &QPushButton::clicked, this,
            [this] { completo_ ? AceptarClickTodo() : AceptarClickDNI(); });
    // The Cancel button only asks to leave and closes; it skips the spouse and archived-view steps
    // of this class's reject override.
    connect(ui->advGBCancelar, &QPushButton::clicked, this, [this] {
        if (preguntaSalir())
            QDialog::reject();
    });
    // After confirmation tag_ becomes 0, so saving creates a new client while the recovered data
    // stay on the card.
    connect(ui->advGBNuevo, &QPushButton::clicked, this, [this] {
        if (Mensaje_SiNo(this, QStringLiteral("Seguro que desea crear un nuevo cliente?"),
                         QStringLiteral("En lugar de actualizar los datos del cliente recuperado se creará una "
                                        "nueva ficha"),
                         QStringLiteral("Crear una nueva ficha"))) {
            tag_ = 0;
            ui->advGBNuevo->setEnabled(false);
            ActualizaComponentes();
        }
    });
    connect(ui->advGBConyugeBuscar, &QPushButton::clicked, this, &TFFichaDNI::buscaConyuge);
    connect(ui->advGBConyugeNuevo, &QPushButton::clicked, this, &TFFichaDNI::nuevoConyuge);
    connect(ui->advGBConyugeCancelar, &QPushButton::clicked, this, &TFFichaDNI::cancelaConyuge);
    connect(ui->advGBConyugeGuardar, &QPushButton::clicked, this, &TFFichaDNI::guardaConyuge);
    connect(ui->SBOCR, &QToolButton::clicked, this, &TFFichaDNI::resumenOCR);
    // These boxes run lookups when they lose the focus.
    for (QLineEdit* caja :
         {ui->advEDocumento, ui->advEDocumento1, ui->advEDocumento2, ui->advEApellidos, ui->advEApellidos1})
        caja->installEventFilter(this);
    // Every edit box, list, check box and text area is watched so Enter can move the focus; this
    // also reaches the spouse document box, whose focus-out eventFilter handles.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w)
            || qobject_cast<QPlainTextEdit*>(w))
            w->installEventFilter(this);
    }
    // Each shortcut belongs to the window, and its action is either a lambda or a member function
    // run on this.
    const auto atajo = [this](const QKeySequence& teclas, auto accion) {
        connect(new QShortcut(teclas, this), &QShortcut::activated, this, accion);
    };
    // F1, F2 and F3 open the first, second and third page at their first control.
    atajo(QKeySequence(Qt::Key_F1), [this] { vaAPagina(0, "advCBProvincia"); });
    atajo(QKeySequence(Qt::Key_F2), [this] { vaAPagina(1, "advETelefono1"); });
    atajo(QKeySequence(Qt::Key_F3), [this] { vaAPagina(2, "advCBConyugeEstadoCivil"); });
    atajo(QKeySequence(Qt::CTRL | Qt::Key_L), &TFFichaDNI::buscaMunicipio);
    // The keypad's separator key reaches us as a comma from the keypad.
    atajo(QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Comma)),
          &TFFichaDNI::buscaMunicipio);
    connect(ui->advGBDireccionBuscar, &QPushButton::clicked, this, &TFFichaDNI::buscaMunicipio);
    // On a small screen the data scroll: the control that takes the focus is brought into view.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* foco) {
        if (foco && ui->contenido->isAncestorOf(foco))
            ui->desplazamiento->ensureWidgetVisible(foco);
    });
}

// Works only in the full layout. When the municipality choice is cancelled nothing changes; after
// a choice the first page opens with the focus on the locality.
void TFFichaDNI::buscaMunicipio()
{
    if (!completo_)
        return;
    if (!EligeMunicipio(this, *oDireccion, *ui->advCBProvincia, *ui->advELocalidad, *ui->advECodINE,
                        *ui->advECodPostal))
        return;
    ui->advPCPaginas->setCurrentIndex(0);
    ui->advELocalidad->setFocus(Qt::OtherFocusReason);
}

// Does nothing in the reduced layout or when the page's tab is hidden; a focus name with no
// matching child only changes the page.
void TFFichaDNI::vaAPagina(int pagina, const char* foco)
{
    if (!completo_ || !ui->advPCPaginas->isTabVisible(pagina))
        return;
    ui->advPCPaginas->setCurrentIndex(pagina);
    if (QWidget* w = control<QWidget>(foco))
        w->setFocus(Qt::OtherFocusReason);
}

// Clicks on an image label record the target of the image menu, and a double click shows the image
// at full size; these events then go on as usual.
bool TFFichaDNI::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* w = qobject_cast<QWidget*>(objeto);
    for (Imagen i : {Anverso, Reverso, Anverso2, Reverso2}) {
        if (w != imagenes_[i].control)
            continue;
        if (evento->type() == QEvent::MouseButtonPress)
            objetivo_ = i;
        else if (evento->type() == QEvent::MouseButtonDblClick)
            verTamanoReal(i);
        return QDialog::eventFilter(objeto, evento);
    }
    // Enter and Return move the focus, from the last control of a page to the next page, and are
    // consumed here so they go no further.
    if (evento->type() == QEvent::KeyPress && w) {
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter)
            return QDialog::eventFilter(objeto, evento);
        if (w == ui->advEMadre)
            vaAPagina(0, "advCBProvincia");
        else if ((w == ui->advOCBNoResidente && !ui->advOCBNoResidente->isChecked())
                 || w == ui->advENoResidenteDistritoPostal)
            vaAPagina(1, "advETelefono1");
        else if (w == ui->advEObservacion)
            vaAPagina(2, "advCBConyugeEstadoCivil");
        else
            focusNextChild();
        return true;
    }
    // The net number at entry lets saleDeDocumento skip the lookup when the number has not
    // changed.
    if (evento->type() == QEvent::FocusIn
        && (w == ui->advEDocumento || w == ui->advEDocumento1 || w == ui->advEDocumento2))
        netoAlEntrar_ = DNI_Neto(static_cast<QLineEdit*>(w)->text());
    // Focus lost to another window or to a popup is not a real exit. enSalida_ ignores the
    // focus-out events raised by message boxes opened during a lookup until it ends.
    if (evento->type() == QEvent::FocusOut && !enSalida_) {
        const auto razon = static_cast<QFocusEvent*>(evento)->reason();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason)
            return QDialog::eventFilter(objeto, evento);
        enSalida_ = true;
        if (w == ui->advEDocumento || w == ui->advEDocumento1 || w == ui->advEDocumento2)
            saleDeDocumento(static_cast<QLineEdit*>(w));
        else if (w == ui->advEApellidos || w == ui->advEApellidos1)
            saleDeApellidos(static_cast<QLineEdit*>(w));
        else if (w == ui->advEConyugeDocumento)
            saleDeDocumentoConyuge();
        enSalida_ = false;
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- Document number ----

bool TFFichaDNI::ValidaDocumento(QLineEdit* caja, QComboBox* lista, bool preguntar)
{
    const Validacion v = ValidaNumeroDocumento(caja->text(), lista->currentIndex());
    if (v.numero != caja->text())
        caja->setText(v.numero);
    switch (v.veredicto) {
    case Veredicto::Valido:
        lista->setCurrentIndex(v.tipo);
        return true;
    case Veredicto::CambiaTipo:
        if (preguntar
            && !Mensaje_SiNo(this, QStringLiteral("¿Cambio el tipo de documento (S/N)?"),
                             TextoCambioTipo(caja->text(), v.tipo), kTituloDocumento))
            return false;
        lista->setCurrentIndex(v.tipo);
        return true;
    case Veredicto::Incorrecto:
        break;
    }
    const QString texto = TextoNumeroIncorrecto(lista->currentIndex());
    if (preguntar) {
        Mensaje_Info(this, texto, QStringLiteral("Mensaje"));
        lista->setFocus(Qt::OtherFocusReason);
    } else {
        Mensaje_Emergente(QStringLiteral("Revise el tipo de documento"), texto);
    }
    return false;
}

void TFFichaDNI::saleDeDocumento(QLineEdit* caja)
{
    if (!caja->text().isEmpty()) {
        // Each number box is checked against its own type list.
        QComboBox* lista = caja == ui->advEDocumento1 ? ui->advCBTipoDocumento1
            : caja == ui->advEDocumento               ? ui->advCBTipoDocumento
                                                      : ui->advCBTipoDocumento2;
        ValidaDocumento(caja, lista, true);
        const QString neto = DNI_Neto(caja->text());
        // Leaving a box with the same net number it had on entry runs no lookup and no ZOVAR
        // query.
        if (neto != netoAlEntrar_) {
            netoAlEntrar_ = neto;
            try {
                if (BuscaClientePorDNI(tag_, neto) > 0)
                    recuperaSiConfirma(QStringLiteral("¿Desea recuperar la información para ese DNI?"),
                                       QStringLiteral("Este DNI ya existe en el fichero de clientes"));
            } catch (const std::exception& e) {
                Mensaje_Error(this, QString::fromUtf8(e.what()), kTituloDocumento);
            }
            // After the stored client, if any, was loaded: ZOVAR then fills what is still empty.
            if (caja != ui->advEDocumento2)
                preguntaZovarCliente(neto);
        }
    }
    // An empty box skips the checks and only moves the focus on.
    siguienteTrasDocumento(caja);
}

void TFFichaDNI::siguienteTrasDocumento(QLineEdit* caja)
{
    // The full box leads to the second type list, the reduced one to its sex list, and the second
    // box to the birth country, or the province when the birth country is hidden.
    QWidget* siguiente = caja == ui->advEDocumento1 ? static_cast<QWidget*>(ui->advCBSexo1)
        : caja == ui->advEDocumento                 ? static_cast<QWidget*>(ui->advCBTipoDocumento2)
        : !ui->advCBPaisNacimiento->isHidden()      ? static_cast<QWidget*>(ui->advCBPaisNacimiento)
                                                    : static_cast<QWidget*>(ui->advCBProvincia);
    QWidget* actual = QApplication::focusWidget();
    // Only a move by keys is redirected; a click elsewhere keeps its target.
    if (actual && actual != caja
        && (actual == siguiente || caja->nextInFocusChain() == actual
            || actual->isAncestorOf(caja->nextInFocusChain())))
        siguiente->setFocus(Qt::OtherFocusReason);
}

// A name lookup needs both the name and the surname box of the same layout to hold text after
// trimming.
void TFFichaDNI::saleDeApellidos(QLineEdit* caja)
{
    QLineEdit* nombre = caja == ui->advEApellidos ? ui->advENombre : ui->advENombre1;
    const QString n = nombre->text().trimmed();
    const QString a = caja->text().trimmed();
    if (n.isEmpty() || a.isEmpty())
        return;
    try {
        if (BuscaClientePorNombre(tag_, n, a) > 0)
            recuperaSiConfirma(QStringLiteral("¿Desea recuperar la información para ese Nombre?"),
                               QStringLiteral("Este nombre y apellidos ya existe en el fichero de clientes"));
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromUtf8(e.what()), kTituloDocumento);
    }
}

// On yes the stored client replaces the values on the card; on no the card is left as it is.
void TFFichaDNI::recuperaSiConfirma(const QString& pregunta, const QString& explicacion)
{
    if (Mensaje_SiNo(this, pregunta, explicacion, QStringLiteral("Atención: ")))
        RecuperaFichaCliente(!ConfiguracionActual().GetReconocerTodo());
}

// ---- Spouse ----

int TFFichaDNI::sexoCliente() const
{
    // The sex of the client comes from the list of the layout being shown; it seeds the empty
    // spouse page.
    return (completo_ ? ui->advCBSexo : ui->advCBSexo1)->currentIndex();
}

// Text comes without control characters, the nationality as its text and the activity as its
// stored code.
DatosConyuge TFFichaDNI::leeConyuge() const
{
    DatosConyuge d;
    d.sexo = ui->advCBConyugeSexo->currentIndex();
    d.nombre = SinControles(ui->advEConyugeNombre->text());
    d.apellidos = SinControles(ui->advEConyugeApellidos->text());
    d.apellidoSoltera = SinControles(ui->advEConyugeApellidoSoltera->text());
    d.tipoDocumento = ui->advCBConyugeTipoDocumento->currentIndex();
    d.documento = SinControles(ui->advEConyugeDocumento->text());
    d.nacionalidad = ui->advCBConyugeNacionalidad->currentText();
    d.actividad = ui->advCBConyugeActividad->currentData().toInt();
    d.otraActividad = SinControles(ui->advEConyugeOtraActividad->text());
    return d;
}

// The group's Tag takes the spouse code held by conyuge_. A sex past the end of its list and an
// empty nationality select nothing. The warnings are refreshed at the end.
void TFFichaDNI::CargaDatosConyuge(const DatosConyuge& d)
{
    ui->advGBDatosConyuge->setProperty("Tag", conyuge_.Codigo());
    ui->advCBConyugeSexo->setCurrentIndex(d.sexo < ui->advCBConyugeSexo->count() ? d.sexo : -1);
    ui->advEConyugeNombre->setText(d.nombre);
    ui->advEConyugeApellidos->setText(d.apellidos);
    ui->advEConyugeApellidoSoltera->setText(d.apellidoSoltera);
    ui->advCBConyugeTipoDocumento->setCurrentIndex(d.tipoDocumento);
    ui->advEConyugeDocumento->setText(d.documento);
    if (d.nacionalidad.isEmpty())
        ui->advCBConyugeNacionalidad->setCurrentIndex(-1);
    else
        TClaseCodPostales::Selecciona(*ui->advCBConyugeNacionalidad, d.nacionalidad);
    QStringList actividades;
    for (int i = 0; i < ui->advCBConyugeActividad->count(); ++i)
        actividades << ui->advCBConyugeActividad->itemText(i);
    // No activity stored selects none, not the first entry with a 0 in it.
    ui->advCBConyugeActividad->setCurrentIndex(d.actividad > 0 ? BuscaActividadPorCodigo(actividades, d.actividad)
                                                               : -1);
    ui->advEConyugeOtraActividad->setText(d.otraActividad);
    ActualizaComponentes();
}

void TFFichaDNI::VaciaConyuge()
{
    CargaDatosConyuge(PaginaConyuge::Vacio(sexoCliente()));
}

// Asks conyuge_ for the spouse linked to this client, passing the client's code, the stored spouse
// code and the client's sex.
void TFFichaDNI::cargaConyugeDeCliente(int codigoConyuge)
{
    try {
        CargaDatosConyuge(conyuge_.CargaCliente(tag_, codigoConyuge, sexoCliente()));
    } catch (const std::exception& e) {
        // The link stays as stored; only the spouse's data could not be shown.
        Mensaje_Error(this, QStringLiteral("No se ha podido leer el cónyuge: ") + QString::fromUtf8(e.what()),
                      kTituloDocumento);
        VaciaConyuge();
    }
}

void TFFichaDNI::buscaConyuge()
{
    TFListadoClientes listado(this);
    // Only an accepted list with a positive client code goes on; Elige then says whether that
    // client can be loaded as spouse.
    if (listado.exec() != QDialog::Accepted || listado.nCodCliente <= 0)
        return;
    try {
        DatosConyuge datos;
        if (conyuge_.Elige(int(listado.nCodCliente), tag_, datos))
            CargaDatosConyuge(datos);
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromUtf8(e.what()), kTituloDocumento);
    }
}

void TFFichaDNI::nuevoConyuge()
{
    // conyuge_ enters the new-spouse state, which also stops reject() from closing the window
    // until it is saved or cancelled.
    conyuge_.Nuevo();
    VaciaConyuge();
    ui->advEConyugeNombre->setFocus(Qt::OtherFocusReason);
}

void TFFichaDNI::cancelaConyuge()
{
    conyuge_.Cancela();
    VaciaConyuge();
    ui->advCBConyugeEstadoCivil->setFocus(Qt::OtherFocusReason);
}

// The client record passed along is built from the full card, which also tidies the street number
// box. The page is reloaded whether or not saving worked, so its Tag and controls follow conyuge_.
void TFFichaDNI::guardaConyuge()
{
    const DatosConyuge datos = leeConyuge();
    if (conyuge_.Guarda(datos, CargaClienteEsStruct(true)))
        ui->advCBConyugeEstadoCivil->setFocus(Qt::OtherFocusReason);
    CargaDatosConyuge(datos);
}

// An empty box does nothing. The search by document gets the client's code and the client's own
// number from the layout being shown. ZOVAR is asked again only for a net number other than the
// last one asked for the spouse.
void TFFichaDNI::saleDeDocumentoConyuge()
{
    QLineEdit* caja = ui->advEConyugeDocumento;
    if (caja->text().trimmed().isEmpty())
        return;
    ValidaDocumento(caja, ui->advCBConyugeTipoDocumento, true);
    try {
        DatosConyuge datos;
        if (conyuge_.BuscaPorDocumento(caja->text(), tag_, panel(completo_).documento->text(), datos))
            CargaDatosConyuge(datos);
    } catch (const std::exception& e) {
        Mensaje_Error(this, QString::fromUtf8(e.what()), kTituloDocumento);
    }
    const QString neto = DNI_Neto(caja->text());
    if (neto != conyugePreguntado_)
        preguntaZovarConyuge(neto);
}

// ---- ZOVAR ----

void TFFichaDNI::iniciaZovar()
{
    // All marks and the client message start hidden. With ZOVAR off both queries stay null, and
    // the functions that ask return at once.
    for (QLabel* marca :
         {ui->IZOVARSi, ui->IZOVARNo, ui->IZOVARSi1, ui->IZOVARNo1, ui->IConyugeZOVARSi, ui->IConyugeZOVARNo})
        marca->setVisible(false);
    ui->LMensajeDNI_->setVisible(false);
    const TClaseConfEscaner& configuracion = ConfiguracionActual();
    if (!configuracion.GetbZOVAR())
        return;
    // Two separate queries, one per person, so each answer comes back on its own slot.
    zovarCliente_ = std::make_unique<TConsultaZovar>(configuracion);
    zovarConyuge_ = std::make_unique<TConsultaZovar>(configuracion);
    connect(zovarCliente_.get(), &TConsultaZovar::respondida, this, &TFFichaDNI::RecuperaFichaClienteZOVAR);
    connect(zovarConyuge_.get(), &TConsultaZovar::respondida, this, &TFFichaDNI::RecuperaFichaClienteConyugeZOVAR);
    // The first query uses the scanned number that numerosAlAbrir placed in registro_.
    preguntaZovarCliente(registro_.DNI);
}

void TFFichaDNI::preguntaZovarCliente(const QString& numero)
{
    if (!zovarCliente_)
        return;
    // An expiry message from an earlier answer is hidden while the new query is pending.
    ui->LMensajeDNI_->setVisible(false);
    // A number that cannot be asked about is not known to ZOVAR.
    marcaZovar(!zovarCliente_->ConsultaPersonasDigitalizacion(numero), false);
}

void TFFichaDNI::preguntaZovarConyuge(const QString& numero)
{
    if (!zovarConyuge_)
        return;
    // The spouse's earlier expiry warning is cleared and the label refreshed before the new query
    // starts.
    conyugePreguntado_ = numero;
    avisoConyugeZovar_.clear();
    ActualizaComponentes();
    marcaZovarConyuge(!zovarConyuge_->ConsultaPersonasDigitalizacion(numero), false);
}

// Uses the marks of the layout being shown.
void TFFichaDNI::marcaZovar(bool respondida, bool conocido)
{
    ::marcaZovar(completo_ ? ui->IZOVARSi : ui->IZOVARSi1, completo_ ? ui->IZOVARNo : ui->IZOVARNo1, respondida,
                 conocido);
}

void TFFichaDNI::marcaZovarConyuge(bool respondida, bool conocido)
{
    ::marcaZovar(ui->IConyugeZOVARSi, ui->IConyugeZOVARNo, respondida, conocido);
}

// Fills the record from a ZOVAR answer; a failed answer or an exception in the completion gives
// false, the latter with a warning in the log. When the surname box already held text and ZOVAR
// has no priority, Apellido2 goes back to its value before the completion.
bool TFFichaDNI::completaDeZovar(TDNIStruct& registro, const ResultadoZovar& zovar) const
{
    if (!zovar.exito)
        return false;
    const bool prioridad = ConfiguracionActual().GetbZOVARPrioridad();
    // The window keeps both surnames in one box: a box already filled counts as one field.
    const bool conApellidos = !registro.Apellido1.isEmpty();
    const QString apellido2 = registro.Apellido2;
    try {
        CompletaRegistroZovar(registro, zovar, prioridad, aliasReferencia());
    } catch (const std::exception& e) {
        qWarning("ZOVAR: %s", e.what());
        return false;
    }
    if (conApellidos && !prioridad)
        registro.Apellido2 = apellido2;
    return true;
}

// Derives the card values from both records and shows only those that differ and belong to the
// visible panel: in the full layout every page but the reduced and spouse ones, in the reduced
// layout the reduced page alone. Fields ZOVAR did not change keep what the user typed.
void TFFichaDNI::muestraCambiosZovar(const TDNIStruct& antes, const TDNIStruct& despues)
{
    const ValoresFicha viejos = ValoresDeRegistro(antes, false);
    const ValoresFicha nuevos = ValoresDeRegistro(despues, false);
    ValoresFicha cambios;
    for (const EnlaceFicha& e : EnlacesFicha()) {
        const bool enPanel = completo_ ? e.pagina != PaginaFicha::Reducido && e.pagina != PaginaFicha::Conyuge
                                       : e.pagina == PaginaFicha::Reducido;
        const QString clave = QString::fromLatin1(e.control);
        if (enPanel && nuevos.value(clave) != viejos.value(clave))
            cambios.insert(clave, nuevos.value(clave));
    }
    muestraValores(cambios);
    // The validity selector is set and shown apart, and only in the full layout.
    if (completo_ && despues.FechaValidez != antes.FechaValidez) {
        ui->DTPOFechaValidez->SetFecha(despues.FechaValidez);
        ui->DTPOFechaValidez->setVisible(true);
        ui->LValidez->setVisible(true);
    }
}

// The warning comes from the expiry ZOVAR gave compared with today; when there is one it also pops
// up a notice. The text is returned for the labels, empty when there is nothing to say.
QString TFFichaDNI::avisoCaducidadZovar(const ResultadoZovar& zovar) const
{
    const QString aviso = AvisoCaducidadZovar(zovar.caducidad, QDate::currentDate());
    if (!aviso.isEmpty())
        Mensaje_Emergente(QString::fromLatin1(kTituloAvisoCaducidadZovar), aviso);
    return aviso;
}

void TFFichaDNI::RecuperaFichaClienteZOVAR(const QString& respuesta)
{
    const ResultadoZovar zovar = RecuperarDatosDeZOVAR(respuesta);
    // The record starts from the card's current values over registro_, so the completion sees what
    // the user has typed.
    const TDNIStruct antes = RegistroDeValores(leeValores(), completo_, registro_);
    TDNIStruct despues = antes;
    const bool conocido = completaDeZovar(despues, zovar);
    if (conocido) {
        // Of the ZOVAR changes only the issue date goes back into registro_; the rest reaches the
        // card through muestraCambiosZovar.
        registro_.FechaExpedicion = despues.FechaExpedicion;
        muestraCambiosZovar(antes, despues);
        const QString aviso = avisoCaducidadZovar(zovar);
        ui->LMensajeDNI_->setText(aviso);
        ui->LMensajeDNI_->setVisible(!aviso.isEmpty());
        ActualizaComponentes();
    }
    marcaZovar(true, conocido);
}

// Builds a record from the spouse page: the one surname box goes in Apellido1 with Apellido2
// empty, and sex positions 0 and 1 become the letters H and M, any other none. After the
// completion the surnames are joined again, so "A" and "" give "A", and a letter other than H or M
// keeps the earlier sex.
void TFFichaDNI::RecuperaFichaClienteConyugeZOVAR(const QString& respuesta)
{
    const ResultadoZovar zovar = RecuperarDatosDeZOVAR(respuesta);
    DatosConyuge datos = leeConyuge();
    TDNIStruct conyuge;
    InicializaStructDNI(conyuge);
    conyuge.Nombre = datos.nombre;
    conyuge.Apellido1 = datos.apellidos;
    conyuge.Apellido2.clear();
    conyuge.Sexo = datos.sexo == 0 ? QStringLiteral("H") : datos.sexo == 1 ? QStringLiteral("M") : QString();
    conyuge.Nacionalidad = datos.nacionalidad;
    const bool conocido = completaDeZovar(conyuge, zovar);
    if (conocido) {
        datos.nombre = conyuge.Nombre;
        datos.apellidos = (conyuge.Apellido1 + u' ' + conyuge.Apellido2).trimmed();
        datos.sexo = conyuge.Sexo == u"H" ? 0 : conyuge.Sexo == u"M" ? 1 : datos.sexo;
        datos.nacionalidad = conyuge.Nacionalidad;
        if (datos.tipoDocumento < 0)
            datos.tipoDocumento = kPosicionNIF; // ZOVAR is asked by identity card number
        avisoConyugeZovar_ = avisoCaducidadZovar(zovar);
        CargaDatosConyuge(datos);
    }
    // An answer with no match clears any earlier spouse expiry warning from the label.
    if (!conocido && !avisoConyugeZovar_.isEmpty()) {
        avisoConyugeZovar_.clear();
        ActualizaComponentes();
    }
    marcaZovarConyuge(true, conocido);
}

// ---- Saving ----

TDNIStruct TFFichaDNI::CargaClienteEsStruct(bool completo)
{
    // The street number box is corrected first, so the saved record and the card agree.
    ui->advENumero->setText(CorrigeNumeroCalle(ui->advENumero->text()));
    TDNIStruct r;
    // Starts from an initialised record, so fields no control holds keep their initial values.
    InicializaStructDNI(r);
    r = RegistroDeValores(leeValores(), completo, r);
    r.CodProvincia = TClaseCodPostales::CodigoElegido(*ui->advCBProvincia);
    return r;
}

// The document, type, name and surname controls of the full or reduced layout.
TFFichaDNI::PanelCliente TFFichaDNI::panel(bool completo) const
{
    if (completo)
        return {ui->advEDocumento, ui->advCBTipoDocumento, ui->advENombre, ui->advEApellidos};
    return {ui->advEDocumento1, ui->advCBTipoDocumento1, ui->advENombre1, ui->advEApellidos1};
}

void TFFichaDNI::AceptarClickTodo()
{
    acepta(true);
}

void TFFichaDNI::AceptarClickDNI()
{
    acepta(false);
}

void TFFichaDNI::avisoGuardado(const QString& texto)
{
    // Error-icon pop-up notice used for every reason acceptance stops.
    Mensaje_Emergente(kTituloDocumento, texto, QString(), IconoError, QStringLiteral("H"));
}

// Checks run in order and each failure stops with a notice and the focus on the control at fault:
// a document number, a number fitting its type, a name or surname, and at least one main image
// file. Edited images are written to their files before the files are checked and saved.
void TFFichaDNI::acepta(bool completo)
{
    const PanelCliente p = panel(completo);
    p.documento->setText(p.documento->text().trimmed());
    if (completo)
        ui->advEDocumento2->setText(ui->advEDocumento2->text().trimmed());
    QWidget* focoRechazo = completo ? static_cast<QWidget*>(p.documento) : p.tipo;
    if (p.documento->text().isEmpty()) {
        avisoGuardado(QStringLiteral("Debe indicar un documento de identificación para el cliente"));
        focoRechazo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // When the number does not fit its type and the user chooses to change the type, saving stops;
    // choosing not to goes on with the number as it is.
    if (!ValidaDocumento(p.documento, p.tipo, true)
        && Mensaje_SiNo(this, QStringLiteral("¿Desea cambiar el tipo de documento?"),
                        QStringLiteral("Posible error en el tipo de documento"), QStringLiteral("Atención:"))) {
        avisoGuardado(QStringLiteral("Debe indicar un documento de identificación para el cliente"));
        (completo ? static_cast<QWidget*>(p.tipo) : p.tipo)->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (p.nombre->text().trimmed().isEmpty() && p.apellidos->text().trimmed().isEmpty()) {
        avisoGuardado(QStringLiteral("Indique al menos el nombre o apellidos del cliente "));
        p.nombre->setFocus(Qt::OtherFocusReason);
        return;
    }
    guardaEditada(Anverso);
    guardaEditada(Reverso);
    const QString& anverso = imagenes_[Anverso].fichero;
    const QString& reverso = imagenes_[Reverso].fichero;
    // One existing file is enough: an empty front name with an existing back file passes.
    if (!(!anverso.isEmpty() && QFile::exists(anverso)) && !(!reverso.isEmpty() && QFile::exists(reverso))) {
        avisoGuardado(QStringLiteral("No ha indicado cual es la imagen principal asociada al cliente"));
        return;
    }
    TDNIStruct registro = CargaClienteEsStruct(completo);
    const int codigoAntes = tag_;
    try {
        // A new client gets its code in tag_ as soon as the table holds it: accepting again after a
        // later failure updates that client instead of adding another.
        GuardarArchivoXML_DNI(tag_, anverso, reverso, registro, completo);
        GuardaContenedorArchivados(ModuloClientes().CDSDNIArchivados, tag_, registro.DNI, registro.DNI2);
    } catch (const ClienteNoGuardado&) {
        return; // already told why; the window keeps everything
    } catch (const std::exception& e) {
        const QString situacion = tag_ != codigoAntes
            ? QStringLiteral("El cliente ha quedado guardado con el código %1, pero no sus imágenes. Vuelva a "
                             "pulsar Aceptar para guardarlas.\n")
                  .arg(tag_)
            : QStringLiteral("No se ha podido guardar el cliente. Los datos siguen en la ficha.\n");
        Mensaje_Error(this, situacion + QString::fromUtf8(e.what()), QStringLiteral("Guardar el cliente"));
        return;
    }
    // The numbers are kept for the caller, which reads them through NumeroDocumento; the second
    // one only in the full layout.
    numero_ = p.documento->text().trimmed();
    numero2_ = completo ? ui->advEDocumento2->text().trimmed() : QString();
    accept();
}

// ---- Leaving ----

bool TFFichaDNI::preguntaSalir()
{
    return Mensaje_SiNo(this, QStringLiteral("¿Seguro que desea salir de la ficha?"),
                        QStringLiteral("Los datos modificados se perderán"), QStringLiteral("Salir de la ventan"));
}

// Esc also lands here. A new spouse blocks closing, an open archived view is closed first, and
// only then the user is asked to leave.
void TFFichaDNI::reject()
{
    if (conyuge_.EnNuevo())
        return; // the new spouse is saved or cancelled first
    if (ui->advPImagenes2->isVisible()) {
        MostrarArchivada(false);
        return;
    }
    if (preguntaSalir())
        QDialog::reject();
}

// The summary file is named from the net scanned number in the temporary folder, or gets a unique
// name when there is none. QSaveFile writes it aside and replaces the target only on commit. The
// file is left to its owner only, opened, and removed if the user agrees.
void TFFichaDNI::resumenOCR()
{
    const QString carpeta = QDir::tempPath();
    const QString fichero = registro_.DNI.isEmpty()
        ? FicheroTemporal_(carpeta, QStringLiteral("DNI"), QStringLiteral("TXT"))
        : QDir(carpeta).filePath(QStringLiteral("DNI") + DNI_Neto(registro_.DNI) + QStringLiteral(".TXT"));
    QSaveFile salida(fichero);
    if (fichero.isEmpty() || !salida.open(QIODevice::WriteOnly) || salida.write(ResumenOCR(registro_).toUtf8()) < 0
        || !salida.commit()) {
        Mensaje_Error(this, QStringLiteral("No se ha podido escribir el fichero ") + fichero,
                      QStringLiteral("Fichero resumen del dni escaneado"));
        return;
    }
    QFile::setPermissions(fichero, QFile::ReadOwner | QFile::WriteOwner);
    AbrirFichero(fichero);
    if (Mensaje_SiNo(this, QStringLiteral("¿Borrar fichero: ") + fichero + u'?', QString(),
                     QStringLiteral("Fichero resumen del dni escaneado")))
        QFile::remove(fichero);
}

// ---- Images ----

const QString& TFFichaDNI::FicheroImagen(Imagen i) const
{
    return imagenes_[i].fichero;
}

// Pairs each image with its label and brightness slider, which every other image method relies on,
// so this runs before the first poneImagen.
void TFFichaDNI::conectaImagenes()
{
    imagenes_[Anverso].control = ui->IAnverso;
    imagenes_[Anverso].claridad = ui->advTBAnversoClaridad;
    imagenes_[Reverso].control = ui->IReverso;
    imagenes_[Reverso].claridad = ui->advTBReversoClaridad;
    imagenes_[Anverso2].control = ui->IAnverso2;
    imagenes_[Anverso2].claridad = ui->advTBAnversoClaridad2;
    imagenes_[Reverso2].control = ui->IReverso2;
    imagenes_[Reverso2].claridad = ui->advTBReversoClaridad2;

    advPMImagenes = new QMenu(this);
    advPMImagenes->setObjectName(QStringLiteral("advPMImagenes"));
    advPMImagenes->addActions({ui->MIRotarIzquierda, ui->MIRotarDerecha, ui->MIVerTamano, ui->MIEliminar});
    // Menu actions work on objetivo_, set by a click or by the menu request on a label; 90 degrees
    // turns left and 270 right.
    connect(ui->MIRotarIzquierda, &QAction::triggered, this, [this] { Rota(objetivo_, 90); });
    connect(ui->MIRotarDerecha, &QAction::triggered, this, [this] { Rota(objetivo_, 270); });
    connect(ui->MIVerTamano, &QAction::triggered, this, [this] { verTamanoReal(objetivo_); });
    connect(ui->MIEliminar, &QAction::triggered, this, [this] { vaciaImagen(objetivo_); });

    struct Botones {
        Imagen imagen;
        QPushButton* izquierda;
        QPushButton* derecha;
        QPushButton* buscar;
    };
    for (const Botones& b :
         {Botones{Anverso, ui->advGBAnversoIzquierda, ui->advGBAnversoDerecha, ui->advGBAnversoBuscar},
          Botones{Reverso, ui->advGBReversoIzquierda, ui->advGBReversoDerecha, ui->advGBReversoBuscar},
          Botones{Anverso2, ui->advGBAnversoIzquierda2, ui->advGBAnversoDerecha2, ui->advGBAnversoBuscar2},
          Botones{Reverso2, ui->advGBReversoIzquierda2, ui->advGBReversoDerecha2, ui->advGBReversoBuscar2}}) {
        const Imagen i = b.imagen;
        connect(b.izquierda, &QPushButton::clicked, this, [this, i] { Rota(i, 90); });
        connect(b.derecha, &QPushButton::clicked, this, [this, i] { Rota(i, 270); });
        connect(b.buscar, &QPushButton::clicked, this, [this, i] { verTamanoReal(i); });
        // Any slider change rebuilds that image from its file at the new level.
        connect(imagenes_[i].claridad, &QSlider::valueChanged, this, [this, i] { aplicaClaridad(i); });
        QLabel* etiqueta = imagenes_[i].control;
        etiqueta->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(etiqueta, &QLabel::customContextMenuRequested, this, [this, i, etiqueta](const QPoint& punto) {
            objetivo_ = i;
            advPMImagenes->popup(etiqueta->mapToGlobal(punto));
        });
        etiqueta->installEventFilter(this);
    }
    connect(ui->advGBClaridadMenos, &QPushButton::clicked, this, [this] { CambiaClaridadComun(-10); });
    connect(ui->advGBClaridadMas, &QPushButton::clicked, this, [this] { CambiaClaridadComun(10); });
    connect(ui->advGBPrincipalArchivar, &QPushButton::clicked, this, [this] { ImagenPrincipalAArchivada(true); });
    connect(ui->advGBPrincipalEliminar, &QPushButton::clicked, this, [this] {
        vaciaImagen(Anverso);
        vaciaImagen(Reverso);
    });
    connect(ui->advGBPrincipalIntercambiar, &QPushButton::clicked, this, [this] { intercambia(Anverso, Reverso); });
    connect(ui->advGBArchivadaIntercambiar, &QPushButton::clicked, this, [this] { intercambia(Anverso2, Reverso2); });
    connect(ui->advGBImprimir, &QPushButton::clicked, this, [this] { imprime(Anverso, Reverso); });
    connect(ui->advGBArchivadaImprimir, &QPushButton::clicked, this, [this] { imprime(Anverso2, Reverso2); });
    connect(ui->LBDNIArchivados, &QListWidget::itemClicked, this, &TFFichaDNI::muestraArchivadaElegida);
    connect(ui->LBDNIArchivados, &QListWidget::itemActivated, this, &TFFichaDNI::muestraArchivadaElegida);
    connect(ui->advGBArchivadaCerrar, &QPushButton::clicked, this, [this] { MostrarArchivada(false); });
    connect(ui->advGBArchivadaGuardar, &QPushButton::clicked, this, &TFFichaDNI::guardaCambiosArchivada);
    connect(ui->advGBArchivadaPrincipal, &QPushButton::clicked, this, [this] {
        // Edits to the archived pair are written into the archive before it becomes the main pair.
        guardaCambiosArchivada();
        ImagenArchivadaAPrincipal();
    });
    connect(ui->advGBArchivadaEliminar, &QPushButton::clicked, this, [this] {
        EliminarImagenArchivada(ordenEnVista());
        MostrarArchivada(false);
    });
    for (auto [boton, paso] : {std::pair{ui->advGBArchivadaAnterior, -1}, std::pair{ui->advGBArchivadaSiguiente, 1}}) {
        connect(boton, &QPushButton::clicked, this, [this, paso = paso] {
            // Moves one row up or down and stops at the ends: at row 0 a step of -1 gives -1 and
            // nothing happens.
            const int fila = ui->LBDNIArchivados->currentRow() + paso;
            if (fila < 0 || fila >= ui->LBDNIArchivados->count())
                return;
            ui->LBDNIArchivados->setCurrentRow(fila);
            muestraArchivadaElegida();
        });
    }
}

// Loading resets the edited flag and sets the slider to 128, the neutral level, with its signals
// blocked, so aplicaClaridad does not reload the file. An empty name gives a null image.
void TFFichaDNI::poneImagen(Imagen i, const QString& fichero)
{
    ImagenFicha& imagen = imagenes_[i];
    imagen.fichero = fichero;
    imagen.editada = false;
    imagen.imagen = fichero.isEmpty() ? QImage() : FormateaImagen(QImage(fichero));
    const QSignalBlocker bloqueo(imagen.claridad);
    imagen.claridad->setValue(128);
    muestraImagen(i);
}

void TFFichaDNI::vaciaImagen(Imagen i)
{
    poneImagen(i, QString());
}

void TFFichaDNI::muestraImagen(Imagen i)
{
    const ImagenFicha& imagen = imagenes_[i];
    // A null image clears the pixmap and shows the no-image text.
    if (imagen.imagen.isNull()) {
        imagen.control->setPixmap(QPixmap());
        imagen.control->setText(kSinImagen);
        return;
    }
    // The image is scaled to the label but never below 200 by 120, keeping its proportions.
    const QSize caja = imagen.control->contentsRect().size().expandedTo(QSize(200, 120));
    imagen.control->setPixmap(
        QPixmap::fromImage(imagen.imagen.scaled(caja, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TFFichaDNI::aplicaClaridad(Imagen i)
{
    ImagenFicha& imagen = imagenes_[i];
    if (imagen.fichero.isEmpty() || !QFile::exists(imagen.fichero))
        return;
    // Always starts from the file, not the current image, so repeated changes do not add up:
    // moving 128 to 150 and back to 128 gives the file as it is.
    imagen.imagen = Canales(FormateaImagen(QImage(imagen.fichero)), imagen.claridad->value());
    // Any level other than 128 marks the image for writing when it is saved.
    imagen.editada = imagen.claridad->value() != 128;
    muestraImagen(i);
}

void TFFichaDNI::CambiaClaridadComun(int paso)
{
    // Both sliders move to the higher of the two plus the step: at 128 and 140 a step of +10 sets
    // both to 150. A level outside 0 to 255 is refused.
    const int nivel = std::max(ui->advTBAnversoClaridad->value(), ui->advTBReversoClaridad->value()) + paso;
    if (nivel < 0 || nivel > 255)
        return;
    ui->advTBAnversoClaridad->setValue(nivel);
    ui->advTBReversoClaridad->setValue(nivel);
}

void TFFichaDNI::guardaEditada(Imagen i)
{
    ImagenFicha& imagen = imagenes_[i];
    // Writes the adjusted image over its file. On failure the message is shown and the image still
    // counts as saved, with the slider back at 128.
    if (!imagen.editada || imagen.fichero.isEmpty())
        return;
    QString error;
    if (!GuardaImagenEn(imagen.imagen, imagen.fichero, &error))
        Mensaje_Error(this, error, QStringLiteral("Guardar la imagen"));
    imagen.editada = false;
    const QSignalBlocker bloqueo(imagen.claridad);
    imagen.claridad->setValue(128);
}

void TFFichaDNI::Rota(Imagen i, int grados)
{
    // A missing file empties the image instead.
    ImagenFicha& imagen = imagenes_[i];
    objetivo_ = i;
    if (imagen.fichero.isEmpty() || !QFile::exists(imagen.fichero)) {
        vaciaImagen(i);
        return;
    }
    QString error;
    bool hecho = false;
    if (esJPEG(imagen.fichero)) {
        // The scan is turned in its file without being compressed again; the brightness is applied anew.
        hecho = GiraImagenJPG(imagen.fichero, grados, &error);
        if (hecho) {
            imagen.imagen = Canales(FormateaImagen(QImage(imagen.fichero)), imagen.claridad->value());
        }
    } else {
        // A non-JPEG image is turned as shown, brightness included, and written over its file, so
        // the slider goes back to 128 because the file now carries the adjustment.
        const QImage girada = RotateScanline90(imagen.imagen, grados);
        hecho = !girada.isNull() && GuardaImagenEn(girada, imagen.fichero, &error);
        if (hecho) {
            imagen.imagen = girada;
            imagen.editada = false;
            const QSignalBlocker bloqueo(imagen.claridad);
            imagen.claridad->setValue(128);
        }
    }
    if (!hecho)
        Mensaje_Error(this, error, QStringLiteral("Girar la imagen"));
    // The label is redrawn whether or not the turn worked.
    muestraImagen(i);
}

// Swaps the files, images, edited flags and slider levels; the sliders' signals are blocked so
// neither image is rebuilt from its file.
void TFFichaDNI::intercambia(Imagen a, Imagen b)
{
    std::swap(imagenes_[a].fichero, imagenes_[b].fichero);
    std::swap(imagenes_[a].imagen, imagenes_[b].imagen);
    std::swap(imagenes_[a].editada, imagenes_[b].editada);
    const int nivelA = imagenes_[a].claridad->value();
    const QSignalBlocker bloqueoA(imagenes_[a].claridad);
    const QSignalBlocker bloqueoB(imagenes_[b].claridad);
    imagenes_[a].claridad->setValue(imagenes_[b].claridad->value());
    imagenes_[b].claridad->setValue(nivelA);
    muestraImagen(a);
    muestraImagen(b);
}

// Writes bytes to a new temporary JPG and returns its name. Empty bytes, or a failed create or
// short write, give an empty name and remove any partial file. Each file written is listed for
// removal by the destructor.
QString TFFichaDNI::temporal(const QString& prefijo, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return {};
    const QString fichero = FicheroTemporal_(QString(), prefijo, QStringLiteral("JPG"));
    QFile salida(fichero);
    if (fichero.isEmpty() || !salida.open(QIODevice::WriteOnly) || salida.write(bytes) != bytes.size()) {
        QFile::remove(fichero);
        return {};
    }
    temporales_ << fichero;
    return fichero;
}

void TFFichaDNI::cargaPrincipalGuardada()
{
    TClientDataSet& principal = ModuloClientes().CDSImagenesDNI;
    if (!principal.Active() || principal.IsEmpty())
        return;
    // A record past the end or of the wrong class gives an empty name; the stored main pair is
    // read as a front record first and a back record second.
    const auto extrae = [&](const char* clase, const char* prefijo) {
        if (principal.Eof() || principal.FieldByName(QStringLiteral("Clase"))->AsString() != QLatin1String(clase))
            return QString();
        return temporal(QString::fromLatin1(prefijo), principal.FieldByName(QStringLiteral("Contenido"))->AsBytes());
    };
    principal.First();
    const QString anverso = extrae("DNIA", "DNIA");
    principal.Next();
    const QString reverso = extrae("DNIR", "DNIR");
    if (anverso.isEmpty() && reverso.isEmpty())
        return;
    // Pending pop-up notices are closed before the modal question.
    CierraMensajesEmergentes();
    TFPreguntaImagenPrincipal pregunta(this, anverso, reverso, imagenes_[Anverso].fichero, imagenes_[Reverso].fichero);
    const int resultado = pregunta.exec();
    // With MantenerActual the current main pair is archived silently and the stored pair becomes
    // the main one; an accepted question archives the stored pair and keeps the current one; any
    // other answer changes nothing.
    if (resultado == TFPreguntaImagenPrincipal::MantenerActual) {
        ImagenPrincipalAArchivada(false);
        poneImagen(Anverso, anverso);
        poneImagen(Reverso, reverso);
    } else if (resultado == QDialog::Accepted) {
        ArchivarImagen(anverso, reverso);
    }
}

void TFFichaDNI::cargaListaArchivadas()
{
    ui->LBDNIArchivados->clear();
    for (const DocumentoArchivado& d : ListaArchivados(ModuloClientes().CDSDNIArchivados)) {
        auto* entrada = new QListWidgetItem(d.descripcion, ui->LBDNIArchivados);
        // Each entry carries the archive order of its document, which later finds it again.
        entrada->setData(Qt::UserRole, d.orden);
    }
}

bool TFFichaDNI::ArchivarImagen(const QString& anverso, const QString& reverso)
{
    // Gives no document, and so false, when there is nothing to archive; on success the new entry
    // is added to the list.
    const auto archivado = ArchivaDocumento(ModuloClientes().CDSDNIArchivados, anverso, reverso);
    if (!archivado)
        return false;
    auto* entrada = new QListWidgetItem(archivado->descripcion, ui->LBDNIArchivados);
    entrada->setData(Qt::UserRole, archivado->orden);
    return true;
}

void TFFichaDNI::ImagenPrincipalAArchivada(bool avisar)
{
    // Edits are written first so the archive gets the adjusted files; the main pair is emptied
    // only when archiving worked.
    guardaEditada(Anverso);
    guardaEditada(Reverso);
    if (ArchivarImagen(imagenes_[Anverso].fichero, imagenes_[Reverso].fichero)) {
        vaciaImagen(Anverso);
        vaciaImagen(Reverso);
    } else if (avisar) {
        Mensaje_Info(this, kNoHayImagenes, QStringLiteral("No hay imágenes"));
    }
}

int TFFichaDNI::ordenEnVista() const
{
    // The archive order of the document in the archived view; 0 when none is shown.
    return ui->advPImagenes2->property("Tag").toInt();
}

void TFFichaDNI::muestraArchivadaElegida()
{
    const QListWidgetItem* entrada = ui->LBDNIArchivados->currentItem();
    if (!entrada)
        return;
    // The view is emptied first, so a failed read leaves nothing of the previous document on
    // screen.
    vaciaImagen(Anverso2);
    vaciaImagen(Reverso2);
    const auto documento = LeeArchivado(ModuloClientes().CDSDNIArchivados, entrada->data(Qt::UserRole).toInt());
    if (!documento) {
        Mensaje_Info(this, QStringLiteral("No se ha podido encontrar la imagen"),
                     QStringLiteral("Imagen no localizada"));
        return;
    }
    // Keeps the order of the shown document for saving, moving and deleting it.
    ui->advPImagenes2->setProperty("Tag", documento->orden);
    poneImagen(Anverso2, temporal(QStringLiteral("DNIA"), documento->anverso));
    poneImagen(Reverso2, temporal(QStringLiteral("DNIR"), documento->reverso));
    ui->LArchivadoDocumento_->setText(QStringLiteral("Documento: ") + documento->descripcion);
    MostrarArchivada(true);
}

// Closing empties the archived pair and clears the order; the archived and main image panels are
// shown one at a time.
void TFFichaDNI::MostrarArchivada(bool mostrar)
{
    if (!mostrar) {
        vaciaImagen(Anverso2);
        vaciaImagen(Reverso2);
        ui->advPImagenes2->setProperty("Tag", 0);
    }
    ui->advPImagenes2->setVisible(mostrar);
    ui->advPImagenes1->setVisible(!mostrar);
}

void TFFichaDNI::guardaCambiosArchivada()
{
    guardaEditada(Anverso2);
    guardaEditada(Reverso2);
    ActualizaArchivado(ModuloClientes().CDSDNIArchivados, ordenEnVista(), imagenes_[Anverso2].fichero,
                       imagenes_[Reverso2].fichero);
}

void TFFichaDNI::ImagenArchivadaAPrincipal()
{
    // The current main pair is archived, the document's images become the main pair, and the
    // document leaves the archive and the list.
    const int orden = ordenEnVista();
    const auto documento = LeeArchivado(ModuloClientes().CDSDNIArchivados, orden);
    if (!documento)
        return;
    ImagenPrincipalAArchivada(false);
    poneImagen(Anverso, temporal(QStringLiteral("DNIA"), documento->anverso));
    poneImagen(Reverso, temporal(QStringLiteral("DNIR"), documento->reverso));
    EliminarImagenArchivada(orden);
    MostrarArchivada(false);
}

// Removes the document from the data set and the first list entry with the same order.
void TFFichaDNI::EliminarImagenArchivada(int orden)
{
    EliminaArchivado(ModuloClientes().CDSDNIArchivados, orden);
    for (int fila = 0; fila < ui->LBDNIArchivados->count(); ++fila) {
        if (ui->LBDNIArchivados->item(fila)->data(Qt::UserRole).toInt() == orden) {
            delete ui->LBDNIArchivados->takeItem(fila);
            return;
        }
    }
}

// Works only while the window is shown and files are given. The first file is the front and the
// second, if any, the back, so a single file archives a front with an empty back. Returns whether
// the document was archived.
bool TFFichaDNI::IncorporarNuevoDocumento(const QStringList& ficheros)
{
    if (!isVisible() || ficheros.isEmpty())
        return false;
    raise();
    activateWindow();
    if (!Mensaje_SiNo(this, QStringLiteral("Desea incorporar el documento escaneado en la ficha de cliente mostrada?"),
                      QStringLiteral("La imagen quedará asociada al cliente actual"),
                      QStringLiteral("Nueva imagen de documento")))
        return false;
    if (ArchivarImagen(ficheros.at(0), ficheros.value(1)))
        return true;
    Mensaje_Info(this, kNoHayImagenes, QStringLiteral("No hay imágenes"));
    return false;
}

void TFFichaDNI::imprime(Imagen anverso, Imagen reverso)
{
    // Edits are written first, so the printout shows what is on screen.
    guardaEditada(anverso);
    guardaEditada(reverso);
    const PanelCliente p = panel(completo_);
    // The title joins name and surname and trims them, so an empty name with surname "X" gives
    // "X".
    const QString titulo = (p.nombre->text().trimmed() + u' ' + p.apellidos->text().trimmed()).trimmed();
    TQRImpresionDNI informe(this, p.tipo->currentIndex() == kPosicionPasaporte, titulo, p.documento->text().trimmed(),
                            imagenes_[anverso].fichero, imagenes_[reverso].fichero);
    Visualiza(this, informe);
}

// The image in memory, brightness included, is written to a temporary JPG, shown and then removed;
// a null image does nothing.
void TFFichaDNI::verTamanoReal(Imagen i)
{
    const ImagenFicha& imagen = imagenes_[i];
    if (imagen.imagen.isNull())
        return;
    const QString fichero = FicheroTemporal_(QString(), QStringLiteral("DNT"), QStringLiteral("JPG"));
    QString error;
    if (fichero.isEmpty() || !GuardaImagenEn(imagen.imagen, fichero, &error) || !VerImagen(fichero, this, &error))
        Mensaje_Error(this, error, QStringLiteral("Ver la imagen"));
    QFile::remove(fichero);
}

// Runs the card as a modal dialog and returns the result code, with the document number only when
// it was accepted.
ResultadoFichaDNI AbreFichaDNI(QWidget* owner, bool reconocimiento, const TDNIStruct& registro, const QString& anverso,
                               const QString& reverso, bool esDNI)
{
    TFFichaDNI ficha(owner, reconocimiento, anverso, reverso, registro, esDNI);
    const int resultado = ficha.exec();
    return {resultado, resultado == QDialog::Accepted ? ficha.NumeroDocumento() : QString()};
}
