#pragma once
// The report viewer behind one replaceable service, like the messages: the program previews a report
// in QPrintPreviewDialog, from which the operator prints it; tests install VisorInformesGuion, which
// renders each report to a PDF file instead. The printer chosen last is remembered in the settings.
#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// A report that can lay out its pages and draw them on any paged device (a printer or a PDF file).
class TInformeImprimible {
public:
    virtual ~TInformeImprimible() = default;
    // The class name, which also names the preview window so that the program sees it open.
    virtual QString NombreClase() const = 0;
    virtual QString Titulo() const = 0;
    // Paper, margins and sides; the device is drawn on afterwards.
    virtual void Prepara(QPagedPaintDevice& dispositivo) const = 0;
    virtual void Dibuja(QPagedPaintDevice& dispositivo) = 0;
};

class ServicioVisorInformes {
public:
    virtual ~ServicioVisorInformes() = default;
    // True when the report was printed.
    virtual bool visualiza(QWidget* propietario, TInformeImprimible& informe) = 0;
};

// Same contract as InstalaServicioMensajes.
ServicioVisorInformes* InstalaServicioVisorInformes(ServicioVisorInformes* servicio);

// Previews the report; printing from the preview remembers the printer (SetIndiceImpresora).
bool Visualiza(QWidget* propietario, TInformeImprimible& informe);

// The printer of GetIndiceImpresora, by its position in the system's printer list; an index that
// no longer names a printer leaves the default one.
void AplicaImpresoraGuardada(QPrinter& impresora);
// Stores the position of the printer used (-1 when it is not in the list); printing to a PDF file
// leaves the setting as it was.
void GuardaImpresoraUsada(const QPrinter& impresora);

// Renders a report to a PDF file, as the preview would draw it.
void GuardaInformePDF(TInformeImprimible& informe, const QString& fichero);

// The viewer of the tests: every report shown is rendered to "<folder>/informeN.pdf" (N from 1) and
// handed to `alVisualizar` when set; it answers "printed".
class VisorInformesGuion : public ServicioVisorInformes {
public:
    explicit VisorInformesGuion(QString carpeta);
    ~VisorInformesGuion() override;
    VisorInformesGuion(const VisorInformesGuion&) = delete;
    VisorInformesGuion& operator=(const VisorInformesGuion&) = delete;

    bool visualiza(QWidget* propietario, TInformeImprimible& informe) override;

    const QList<QString>& ficheros() const { return ficheros_; }
    std::function<void(TInformeImprimible&)> alVisualizar;

private:
    ServicioVisorInformes* anterior_;
    QString carpeta_;
    QList<QString> ficheros_;
};
