/*
 * Builds a tabbed dialog from TablaAjustes, one tab for each distinct grupo and one EditorAjuste
 * for each setting, each loaded as it is added. Aceptar writes only the modified settings, one by
 * one. If any write throws ErrorIni, the file is put back from a snapshot taken before the first
 * write and the dialog stays open on the failing setting. Recarga refreshes only the editors the
 * operator has not touched.
 */
#include "outside/configwindow/FichaConfiguracion.h"

#include "outside/config/FicheroIni.h"
#include "outside/configwindow/EditorAjuste.h"
#include "outside/messages/Rmensaje.h"
#include "outside/privados/FicherosPrivados.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

const QString kTitulo = QStringLiteral("Configuración de Velmora");

// The settings file as it was before the first write, so that a failure halfway can be undone.
class EstadoPrevioIni {
public:
    // The snapshot is taken at construction; contenido_ stays empty when the file cannot be read.
    explicit EstadoPrevioIni(const QString& fichero) : fichero_(fichero), existia_(QFileInfo::exists(fichero))
    {
        QFile f(fichero);
        if (f.open(QIODevice::ReadOnly))
            contenido_ = f.readAll();
    }

    // False when the file could not be put back.
    bool restaura() const
    {
        // If the file did not exist before, anything the writes created is removed.
        if (!existia_)
            return !QFileInfo::exists(fichero_) || QFile::remove(fichero_);
        if (!contenido_)
            return true; // unreadable, so no write can have changed it
        QSaveFile f(fichero_);
        // QSaveFile writes a temporary file and replaces the settings file only on commit, with
        // private permissions set first.
        return f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.setPermissions(PERMISOS_PRIVADOS)
            && f.write(*contenido_) == contenido_->size() && f.commit();
    }

private:
    QString fichero_;
    bool existia_;
    std::optional<QByteArray> contenido_;
};

} // namespace

TFFichaConfiguracion::TFFichaConfiguracion(TClaseConfEscaner& configuracion, QWidget* propietario)
        : QDialog(propietario), configuracion_(configuracion)
{
    setObjectName(QStringLiteral("FFichaConfiguracion"));
    setWindowTitle(kTitulo);
    auto* paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("advPCConfiguracion"));
    paginas->setUsesScrollButtons(false); // every page's name in sight
    // A tab is created the first time its group appears, so tabs follow the first appearance of
    // each group and rows follow table order.
    for (const DefinicionAjuste& definicion : TablaAjustes()) {
        QWidget* pagina = creaPagina(paginas, QString::fromUtf8(definicion.grupo));
        // Held by unique_ptr so each editor keeps its address while the vector grows; its button
        // lambda captures that address.
        auto& editor = editores_.emplace_back(std::make_unique<EditorAjuste>(definicion, pagina));
        // Valid because creaPagina always gives a page a QFormLayout.
        auto* formulario = static_cast<QFormLayout*>(pagina->layout());
        if (editor->llevaEtiqueta()) {
            auto* etiqueta = new QLabel(QString::fromUtf8(definicion.etiqueta), pagina);
            etiqueta->setObjectName(QStringLiteral("advL") + NombreEditor(definicion));
            etiqueta->setBuddy(editor->control());
            formulario->addRow(etiqueta, editor->control());
        } else {
            formulario->addRow(editor->control());
        }
        // Loading right after adding sets each editor's unchanged value to what the file holds.
        editor->carga(configuracion_);
    }
    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(paginas);
    disposicion->addWidget(creaBotones());
    resize(860, 560);
}

TFFichaConfiguracion::~TFFichaConfiguracion() = default;

QWidget* TFFichaConfiguracion::creaPagina(QTabWidget* paginas, const QString& grupo)
{
    // Pages are found by tab text; each tab's widget is the scroll area, and its inner widget is
    // the form page.
    for (int i = 0; i < paginas->count(); ++i)
        if (paginas->tabText(i) == grupo)
            return static_cast<QScrollArea*>(paginas->widget(i))->widget();
    // The new tab's 1-based position, used in its object names.
    const QString numero = QString::number(paginas->count() + 1);
    auto* desplazable = new QScrollArea(paginas);
    desplazable->setObjectName(QStringLiteral("advSBPagina") + numero);
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pagina = new QWidget(desplazable);
    pagina->setObjectName(QStringLiteral("advTSPagina") + numero);
    auto* formulario = new QFormLayout(pagina);
    formulario->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    desplazable->setWidget(pagina);
    paginas->addTab(desplazable, grupo);
    return pagina;
}

QWidget* TFFichaConfiguracion::creaBotones()
{
    auto* botones = new QDialogButtonBox(this);
    botones->setObjectName(QStringLiteral("advPBotones"));
    QPushButton* aceptar = botones->addButton(QStringLiteral("&Aceptar"), QDialogButtonBox::AcceptRole);
    aceptar->setObjectName(QStringLiteral("advGBAceptar"));
    aceptar->setDefault(true);
    QPushButton* cancelar = botones->addButton(QStringLiteral("&Cancelar"), QDialogButtonBox::RejectRole);
    cancelar->setObjectName(QStringLiteral("advGBCancelar"));
    connect(aceptar, &QPushButton::clicked, this, &TFFichaConfiguracion::acepta);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    return botones;
}

void TFFichaConfiguracion::Recarga()
{
    // Modified editors keep the operator's unsaved edits.
    for (const auto& editor : editores_)
        if (!editor->modificado())
            editor->carga(configuracion_);
}

void TFFichaConfiguracion::acepta()
{
    if (guardaCambios())
        accept();
}

bool TFFichaConfiguracion::guardaCambios()
{
    const EstadoPrevioIni copia(configuracion_.FicheroIni());
    // Set before each write, so when a write throws it points at the setting that failed.
    const EditorAjuste* escribiendo = nullptr;
    try {
        for (const auto& editor : editores_) {
            if (!editor->modificado())
                continue;
            escribiendo = editor.get();
            configuracion_.Escribe(editor->definicion().id, editor->texto());
        }
    } catch (const ErrorIni& error) {
        // The whole file is restored, which also undoes the writes that succeeded earlier in the
        // same save.
        const bool restaurada = copia.restaura();
        const QString motivo =
            QStringLiteral("«%1»: %2")
                .arg(QString::fromUtf8(escribiendo->definicion().etiqueta), QString::fromUtf8(error.what()));
        Mensajes(this, TipoMensaje::Aviso,
                 restaurada ? QStringLiteral("No se ha podido guardar la configuración; no se ha cambiado nada.")
                            : QStringLiteral("No se ha podido guardar la configuración y el fichero %1 puede "
                                             "haber quedado a medias.")
                                  .arg(configuracion_.FicheroIni()),
                 IconoError, kTitulo, motivo);
        // Returns false with the failing setting focused, so the dialog stays open.
        escribiendo->enfoca();
        return false;
    }
    // Reached only when every write succeeded; only then do all editors take their current values
    // as unchanged.
    for (const auto& editor : editores_)
        editor->marcaGuardado();
    return true;
}

bool FichaConfiguracion(QWidget* propietario, TClaseConfEscaner& configuracion)
{
    // Modal; true only when Aceptar was pressed and the save succeeded, while Cancelar writes
    // nothing.
    TFFichaConfiguracion ficha(configuracion, propietario);
    return ficha.exec() == QDialog::Accepted;
}
