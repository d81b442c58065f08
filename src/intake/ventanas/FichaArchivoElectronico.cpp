/*
 * Dialog that files one scanned document into the electronic archive. The constructor loads the
 * notaries from the suite's configuration, defaults the number to 1 and the year to the current
 * one, and wires the type radios, the buttons and the double-click on the document icon. On OK,
 * the form is read into DatosArchivoElectronico, checked, turned into a code, and then
 * GuardarArchivoElectronico resolves the folder and copies the file without overwriting; the
 * dialog accepts only when the copy is made. The PDF is shown from a temporary copy, which
 * CierraVisualizacion deletes on every reload and at destruction.
 */
#include "intake/ventanas/FichaArchivoElectronico.h"

#include "ui_FichaArchivoElectronico.h"

#include "outside/config/ConfNorvel.h"
#include "outside/config/ConfiguracionActual.h"
#include "outside/controls/ColorFoco.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/Rmensaje.h"
#include "outside/text/Rnumcad.h"

#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPdfDocument>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace {

const QString kTitulo = QStringLiteral("Archivo electrónico");
// Side, in pixels, of the standard file icon that stands for the document.
constexpr int kLadoIcono = 48;

bool EsPDF(const QString& fichero)
{
    // The comparison is case-insensitive through toUpper, and suffix() is what follows the last
    // dot: "a.PdF" counts, "a.pdf.bak" does not.
    return QFileInfo(fichero).suffix().toUpper() == QStringLiteral("PDF");
}

} // namespace

TFFichaArchivoElectronico::TFFichaArchivoElectronico(QWidget* owner, const QString& fichero)
        : QDialog(owner), ui(std::make_unique<Ui::TFFichaArchivoElectronico>()),
          documento_(std::make_unique<QPdfDocument>()), sFichero_(fichero)
{
    ui->setupUi(this);
    ui->advENombreFichero->setText(QFileInfo(fichero).fileName());
    // Zero to four digits are allowed, so a field can be cleared while typing;
    // MotivoDatosNoValidos later refuses an empty number or a year without four digits.
    const QRegularExpression cifras(QStringLiteral("[0-9]{0,4}"));
    ui->advENumero->setValidator(new QRegularExpressionValidator(cifras, ui->advENumero));
    ui->advEAno->setValidator(new QRegularExpressionValidator(cifras, ui->advEAno));
    CargaNotarios();
    ui->advENumero->setText(QStringLiteral("1"));
    // The year defaults to the year of Ahora().
    ui->advEAno->setText(QString::number(Ahora().date().year()));
    ui->advCBBis->setCurrentIndex(0);

    // documento_ stays empty until VisualizaPDF loads a temporary copy into it.
    ui->XPDFVisor->setDocument(documento_.get());
    ui->XPDFVisor->setPageMode(QPdfView::PageMode::MultiPage);
    ui->XPDFVisor->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    // Hidden until showEvent knows whether the document went on view.
    ui->advPPDFMensaje->hide();
    ui->IPDF->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(kLadoIcono));
    // Both the icon and the warning label are filtered, so a double-click on either reaches
    // IPDFDblClick through eventFilter.
    for (QWidget* icono : {static_cast<QWidget*>(ui->IPDF), static_cast<QWidget*>(ui->LPDFAviso)})
        icono->installEventFilter(this);

    // toggled fires for the radio turned off as well as the one turned on. advORBProtocoloClick
    // reads the checked state, so both calls set the same result.
    for (QRadioButton* tipo : {ui->advORBProtocolo, ui->advORBPolizaA, ui->advORBPolizaB, ui->advORBExpedienteProtocolo,
                               ui->advORBExpedientePoliza})
        connect(tipo, &QRadioButton::toggled, this, &TFFichaArchivoElectronico::advORBProtocoloClick);
    connect(ui->advGBAceptar, &QPushButton::clicked, this, &TFFichaArchivoElectronico::advGBAceptarClick);
    // Cancel goes through the overridden reject, which asks for confirmation first.
    connect(ui->advGBCancelar, &QPushButton::clicked, this, &TFFichaArchivoElectronico::reject);
    TomaFocoForm(this);
}

TFFichaArchivoElectronico::~TFFichaArchivoElectronico()
{
    // The viewer goes with the form, after the document: it must not hold it meanwhile.
    ui->XPDFVisor->setDocument(nullptr);
    // Closes the document and deletes the temporary copy, if there is one.
    CierraVisualizacion();
}

// The suite's notaries, each carrying its folder name; a lone notary is not a choice.
void TFFichaArchivoElectronico::CargaNotarios()
{
    // With no suite configuration the combo stays empty, and MotivoDatosNoValidos then refuses
    // every type except case files.
    const TClaseConfNorvel* norvel = ConfiguracionActual().ConfNorvel();
    if (!norvel)
        return;
    // The item data is the notary's folder name; Datos reads it back through currentData.
    for (const Notario& notario : norvel->Notarios())
        ui->advCBNotarios->addItem(notario.nombre, notario.carpeta);
    if (ui->advCBNotarios->count() > 0)
        ui->advCBNotarios->setCurrentIndex(0);
    // With a single notary there is nothing to choose, so focus starts on the number field.
    if (ui->advCBNotarios->count() == 1) {
        ui->advCBNotarios->setEnabled(false);
        ui->advENumero->setFocus(Qt::OtherFocusReason);
    }
}

// The radios are tested in turn; when none of the four is checked, the answer is Protocolo.
TipoArchivoElectronico TFFichaArchivoElectronico::Tipo() const
{
    if (ui->advORBPolizaA->isChecked())
        return TipoArchivoElectronico::PolizaA;
    if (ui->advORBPolizaB->isChecked())
        return TipoArchivoElectronico::PolizaB;
    if (ui->advORBExpedienteProtocolo->isChecked())
        return TipoArchivoElectronico::ExpedienteProtocolo;
    if (ui->advORBExpedientePoliza->isChecked())
        return TipoArchivoElectronico::ExpedientePoliza;
    return TipoArchivoElectronico::Protocolo;
}

DatosArchivoElectronico TFFichaArchivoElectronico::Datos() const
{
    // qMax turns the -1 of a combo with no current item into bis 0.
    return {Tipo(), ui->advCBNotarios->currentData().toString(), ui->advENumero->text().trimmed(),
            ui->advEAno->text().trimmed(), qMax(0, ui->advCBBis->currentIndex())};
}

void TFFichaArchivoElectronico::advORBProtocoloClick()
{
    // Case files use neither notary nor bis, so both combos are disabled for them. The notary
    // combo is re-enabled only when there is more than one notary, which keeps the lock that
    // CargaNotarios set for a lone one.
    const bool expediente = EsExpediente(Tipo());
    if (ui->advCBNotarios->count() > 1)
        ui->advCBNotarios->setEnabled(!expediente);
    ui->advCBBis->setEnabled(!expediente);
}

void TFFichaArchivoElectronico::advGBAceptarClick()
{
    const DatosArchivoElectronico datos = Datos();
    // Validation comes before the code because CodNumeroArchivo assumes valid data.
    const QString motivo = MotivoDatosNoValidos(datos);
    if (!motivo.isEmpty()) {
        Mensaje_Info(this, motivo, kTitulo);
        return;
    }
    // The code is stored before filing. If filing fails, the dialog stays open and the next OK
    // computes it again.
    nCodNumero_ = CodNumeroArchivo(datos);
    if (GuardarArchivoElectronico())
        accept();
}

QString TFFichaArchivoElectronico::RutaArchivoElectronico() const
{
    const TClaseConfNorvel* norvel = ConfiguracionActual().ConfNorvel();
    return ::RutaArchivoElectronico(norvel ? norvel->RutaAliasNorvel() : QString(), Datos());
}

bool TFFichaArchivoElectronico::GuardarArchivoElectronico()
{
    // The name is checked before RutaArchivoElectronico runs, so a rejected name creates no
    // folders.
    const QString nombre = ui->advENombreFichero->text().trimmed();
    const QString motivoNombre = MotivoNombreNoValido(nombre);
    if (!motivoNombre.isEmpty()) {
        Mensaje_Info(this, motivoNombre, QStringLiteral("Nombre de fichero no válido"));
        ui->advENombreFichero->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Kept in the member so that RutaArchivo() reports it after OK; it is also set when the later
    // steps fail.
    sRutaArchivoElectronico_ = RutaArchivoElectronico();
    // The free function returns the base path unchanged when that path is missing, and returns a
    // path that does not exist when mkpath fails. The isDir check catches both cases.
    if (sRutaArchivoElectronico_.isEmpty() || !QFileInfo(sRutaArchivoElectronico_).isDir()) {
        Mensaje_Info(this, QStringLiteral("Ocurrió un error por el que no se pudo localizar la carpeta del documento."),
                     QStringLiteral("Inténtelo de nuevo"));
        return false;
    }
    // For example, a typed "escritura" becomes "escritura.pdf"; an empty field keeps the scanned
    // file's own name.
    const QString destino = SlashSep(sRutaArchivoElectronico_, NombreEnCarpeta(nombre, sFichero_));
    QString motivo;
    switch (CopiaSinSobrescribir(sFichero_, destino, motivo)) {
    case ResultadoCopia::Copiado:
        return true;
    // Nothing was written. Focus returns to the name field so that the operator can choose another
    // name.
    case ResultadoCopia::Existe:
        Mensaje_Info(this,
                     QStringLiteral("El nombre del fichero ya está siendo utilizado en la carpeta del "
                                    "documento\rasigne un nombre de fichero distinto"),
                     QStringLiteral("El nombre está siendo utilizado"));
        ui->advENombreFichero->setFocus(Qt::OtherFocusReason);
        return false;
    case ResultadoCopia::Fallo:
        Mensaje_Error(this, QStringLiteral("No se ha podido copiar el documento en su carpeta:\r") + motivo, kTitulo);
        return false;
    }
    // Reached only for a value outside the three results.
    return false;
}

void TFFichaArchivoElectronico::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // showEvent runs on every show; mostrada_ limits the automatic preview to the first one.
    if (mostrada_)
        return;
    mostrada_ = true;
    const bool siempre = ConfiguracionActual().GetVisualizacionPDFSiempre();
    // The preview is tried only when the always-show setting is on, the file exists and it is a
    // PDF. The message panel is visible whenever the document is not on view.
    const bool visto = siempre && QFileInfo(sFichero_).isFile() && EsPDF(sFichero_) && VisualizaPDF();
    ui->advPPDFMensaje->setVisible(!visto);
}

bool TFFichaArchivoElectronico::VisualizaPDF()
{
    // Any earlier copy is closed and deleted first, so at most one temporary copy exists at a
    // time.
    CierraVisualizacion();
    const QString copia = FicheroTemporal_(QString(), QStringLiteral("ARE"), QStringLiteral("pdf"));
    // An empty name means no temporary file could be had.
    if (copia.isEmpty())
        return false;
    // On a failed copy or load, the new copy is deleted and copiaVisualizada_ stays empty, because
    // CierraVisualizacion already cleared it.
    if (!CopiaFichero(sFichero_, copia, true) || documento_->load(copia) != QPdfDocument::Error::None) {
        QFile::remove(copia);
        return false;
    }
    copiaVisualizada_ = copia;
    return true;
}

void TFFichaArchivoElectronico::CierraVisualizacion()
{
    // The document is closed before its file is removed, so the loaded copy is released first.
    documento_->close();
    if (!copiaVisualizada_.isEmpty())
        QFile::remove(copiaVisualizada_);
    copiaVisualizada_.clear();
}

void TFFichaArchivoElectronico::IPDFDblClick()
{
    // A missing file makes the double-click do nothing.
    if (!QFileInfo(sFichero_).isFile())
        return;
    if (!EsPDF(sFichero_)) {
        // Files that are not PDFs go to AbrirFichero rather than the viewer.
        AbrirFichero(sFichero_);
        return;
    }
    if (VisualizaPDF())
        ui->advPPDFMensaje->hide();
    else
        Mensaje_Error(this, QStringLiteral("No se ha podido abrir el documento %1").arg(sFichero_), kTitulo);
}

bool TFFichaArchivoElectronico::eventFilter(QObject* objeto, QEvent* evento)
{
    // Only double-clicks on the two watched widgets are consumed; every other event goes to the
    // base filter.
    if (evento->type() == QEvent::MouseButtonDblClick && (objeto == ui->IPDF || objeto == ui->LPDFAviso)) {
        IPDFDblClick();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

// Enter moves on, as in the office's other record windows (a focused button takes it as a press
// before it gets here); Escape is the cancel button.
void TFFichaArchivoElectronico::keyPressEvent(QKeyEvent* evento)
{
    switch (evento->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        break;
    case Qt::Key_Escape:
        ui->advGBCancelar->click();
        break;
    // Any other key gets QDialog's usual handling.
    default:
        QDialog::keyPressEvent(evento);
    }
}

void TFFichaArchivoElectronico::reject()
{
    // Only a yes answer closes the dialog; otherwise the form stays open with its data.
    if (Mensaje_SiNo(this, QStringLiteral("¿Seguro que desea salir de la ficha?"),
                     QStringLiteral("Los datos modificados se perderán"), QStringLiteral("Salir de la ventan")))
        QDialog::reject();
}

ResultadoArchivoElectronico AbreFichaArchivoElectronico(QWidget* owner, const QString& fichero)
{
    // The dialog lives on the stack, so Tipo and CodNumero are read after exec while it still
    // exists. After a cancel, codNumero holds whatever the last OK attempt stored, or 0 if there
    // was none.
    TFFichaArchivoElectronico ficha(owner, fichero);
    const bool aceptado = ficha.exec() == QDialog::Accepted;
    return {aceptado, ficha.Tipo(), ficha.CodNumero()};
}
