/*
 * Implements the replaceable viewer. Visualiza uses the installed service when there is one, and
 * the Qt preview otherwise. The Qt preview lays out a high-resolution printer, selects the
 * remembered printer, and redraws the report whenever the dialog asks. After a print it stores
 * that printer's position. The test viewer installs itself on construction and restores the
 * previous service on destruction, writing each report to a numbered PDF.
 */
#include "identity/informes/VisorInformes.h"

#include "outside/config/ConfiguracionActual.h"

#include <QDir>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

class VisorInformesQt : public ServicioVisorInformes {
public:
    bool visualiza(QWidget* propietario, TInformeImprimible& informe) override
    {
        QPrinter impresora(QPrinter::HighResolution);
        informe.Prepara(impresora);
        AplicaImpresoraGuardada(impresora);
        QPrintPreviewDialog vista(&impresora, propietario);
        vista.setObjectName(informe.NombreClase());
        vista.setWindowTitle(informe.Titulo());
        // paintRequested can fire several times, once for each repaint of the preview, and each
        // one draws the whole report again. The captured reference stays valid because the dialog
        // lives only inside this call.
        QObject::connect(&vista, &QPrintPreviewDialog::paintRequested, &vista,
                         [&informe](QPrinter* destino) { informe.Dibuja(*destino); });
        // The preview accepts itself only after printing.
        if (vista.exec() != QDialog::Accepted)
            return false;
        GuardaImpresoraUsada(impresora);
        return true;
    }
};

VisorInformesQt& visorQt()
{
    // Built on first use and kept for the rest of the program.
    static VisorInformesQt visor;
    return visor;
}

// Null means the Qt preview is used.
ServicioVisorInformes* visorActual = nullptr;

} // namespace

ServicioVisorInformes* InstalaServicioVisorInformes(ServicioVisorInformes* servicio)
{
    // Returning the previous service lets the caller put it back, so nested installs must be
    // undone in reverse order.
    ServicioVisorInformes* anterior = visorActual;
    visorActual = servicio;
    return anterior;
}

bool Visualiza(QWidget* propietario, TInformeImprimible& informe)
{
    ServicioVisorInformes& visor = visorActual ? *visorActual : visorQt();
    return visor.visualiza(propietario, informe);
}

void AplicaImpresoraGuardada(QPrinter& impresora)
{
    const QStringList impresoras = QPrinterInfo::availablePrinterNames();
    const int indice = ConfiguracionActual().GetIndiceImpresora();
    // A negative index, or one past the end of a shorter list, leaves the printer as it was.
    if (indice >= 0 && indice < impresoras.size())
        impresora.setPrinterName(impresoras.at(indice));
}

void GuardaImpresoraUsada(const QPrinter& impresora)
{
    // A copy saved to a file says nothing about the printer to use next time.
    if (impresora.outputFormat() == QPrinter::PdfFormat)
        return;
    // indexOf yields -1 for a printer that is no longer listed.
    ConfiguracionActual().SetIndiceImpresora(
        int(QPrinterInfo::availablePrinterNames().indexOf(impresora.printerName())));
}

void GuardaInformePDF(TInformeImprimible& informe, const QString& fichero)
{
    QPdfWriter pdf(fichero);
    pdf.setTitle(informe.Titulo());
    // The layout must be set before Dibuja starts painting on the device.
    informe.Prepara(pdf);
    informe.Dibuja(pdf);
}

VisorInformesGuion::VisorInformesGuion(QString carpeta)
        : anterior_(InstalaServicioVisorInformes(this)), carpeta_(std::move(carpeta))
{
}

VisorInformesGuion::~VisorInformesGuion()
{
    InstalaServicioVisorInformes(anterior_);
}

bool VisorInformesGuion::visualiza(QWidget* /*propietario*/, TInformeImprimible& informe)
{
    // Numbered from the count already written, so the first report is informe1.pdf and the third
    // informe3.pdf.
    const QString fichero = QDir(carpeta_).filePath(QStringLiteral("informe%1.pdf").arg(ficheros_.size() + 1));
    GuardaInformePDF(informe, fichero);
    ficheros_.append(fichero);
    // Called only after the file has been written and recorded.
    if (alVisualizar)
        alVisualizar(informe);
    return true;
}
