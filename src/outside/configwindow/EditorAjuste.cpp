/*
 * Turns one setting definition into a widget and moves its value between that widget and the
 * settings file. The constructor picks the control from the kind and sets exactly one of check_,
 * spin_ and linea_. entrada, texto and carga test them in that same order. marcaGuardado takes a
 * snapshot of texto(), and modificado compares against it. Folder, file and program settings wrap
 * the text box in a row with a "..." button that opens a chooser.
 */
#include "outside/configwindow/EditorAjuste.h"

#include "outside/messages/DialogosFichero.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

namespace {

// Wide enough for every number setting (margins, resolutions, the printer index -1).
constexpr int kEnteroMinimo = -1;
// QSpinBox clamps out-of-range stored values; since carga snapshots after setValue, a clamped
// value alone does not count as a change.
constexpr int kEnteroMaximo = 999999;

QString sufijoNombre(const DefinicionAjuste& d)
{
    // Section ESCANERES and key Twain give "ESCANERES_Twain"; both are read as Latin-1.
    return QStringLiteral("%1_%2").arg(QLatin1String(d.seccion), QLatin1String(d.clave));
}

bool llevaBoton(TipoAjuste tipo)
{
    return tipo == TipoAjuste::Carpeta || tipo == TipoAjuste::Fichero || tipo == TipoAjuste::Programa;
}

} // namespace

QString NombreEditor(const DefinicionAjuste& definicion)
{
    switch (definicion.tipo) {
    case TipoAjuste::Logico:
        // Only Logico and Entero have their own prefixes; every text kind, secrets and paths
        // included, uses "advE".
        return QStringLiteral("advOCB") + sufijoNombre(definicion);
    case TipoAjuste::Entero:
        return QStringLiteral("advSE") + sufijoNombre(definicion);
    default:
        return QStringLiteral("advE") + sufijoNombre(definicion);
    }
}

EditorAjuste::EditorAjuste(const DefinicionAjuste& definicion, QWidget* padre) : definicion_(definicion)
{
    const QString etiqueta = QString::fromUtf8(definicion.etiqueta);
    switch (definicion.tipo) {
    case TipoAjuste::Logico:
        // The check box carries its label text; every other kind is labelled by the form.
        control_ = check_ = new QCheckBox(etiqueta, padre);
        break;
    case TipoAjuste::Entero:
        control_ = spin_ = new QSpinBox(padre);
        spin_->setRange(kEnteroMinimo, kEnteroMaximo);
        spin_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        break;
    default:
        linea_ = new QLineEdit(padre);
        if (definicion.tipo == TipoAjuste::Secreto)
            linea_->setEchoMode(QLineEdit::Password);
        // control_ is the row or the line itself, while entrada() always returns the inner input.
        control_ = llevaBoton(definicion.tipo) ? creaFilaConBoton(padre) : linea_;
        break;
    }
    // The editor name goes on the inner input, not on the row, which gets its own "advP" name.
    entrada()->setObjectName(NombreEditor(definicion));
    control_->setToolTip(etiqueta);
}

QWidget* EditorAjuste::creaFilaConBoton(QWidget* padre)
{
    auto* fila = new QWidget(padre);
    fila->setObjectName(QStringLiteral("advP") + sufijoNombre(definicion_));
    linea_->setParent(fila);
    auto* boton = new QToolButton(fila);
    boton->setObjectName(QStringLiteral("advGB") + sufijoNombre(definicion_));
    boton->setText(QStringLiteral("..."));
    boton->setToolTip(definicion_.tipo == TipoAjuste::Carpeta ? QStringLiteral("Elegir la carpeta")
                                                              : QStringLiteral("Elegir el fichero"));
    // The lambda captures this, so the EditorAjuste must outlive the button.
    QObject::connect(boton, &QToolButton::clicked, fila, [this] { elige(); });
    auto* disposicion = new QHBoxLayout(fila);
    disposicion->setContentsMargins(0, 0, 0, 0);
    disposicion->addWidget(linea_, 1);
    disposicion->addWidget(boton);
    return fila;
}

void EditorAjuste::elige()
{
    const QString titulo = QString::fromUtf8(definicion_.etiqueta);
    // The chooser opens at the current text resolved by ResuelveRuta; the file dialog opens at
    // that path's folder.
    const QString actual = ResuelveRuta(linea_->text().trimmed());
    const QString elegido = definicion_.tipo == TipoAjuste::Carpeta
        ? DialogoElegirCarpeta(control_->window(), titulo, actual)
        : DialogoAbrirFichero(control_->window(), titulo, QFileInfo(actual).absolutePath(),
                              QStringLiteral("Todos los archivos|*"));
    // An empty choice, as on cancel, keeps the typed text.
    if (!elegido.isEmpty())
        linea_->setText(elegido);
}

QWidget* EditorAjuste::entrada() const
{
    if (check_)
        return check_;
    if (spin_)
        return spin_;
    return linea_;
}

void EditorAjuste::enfoca() const
{
    entrada()->setFocus();
}

QString EditorAjuste::texto() const
{
    if (check_)
        return check_->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (spin_)
        return QString::number(spin_->value());
    return linea_->text();
}

void EditorAjuste::carga(const TClaseConfEscaner& configuracion)
{
    if (check_)
        check_->setChecked(configuracion.Logico(definicion_.id));
    else if (spin_)
        spin_->setValue(configuracion.Entero(definicion_.id));
    else
        linea_->setText(configuracion.Valor(definicion_.id));
    // The freshly loaded value becomes the unchanged one.
    marcaGuardado();
}
