/*
 * Asks the operator what to do when a newly scanned document arrives for a client who already has
 * a principal one. It shows both documents side by side, front above back, with three buttons
 * below. The dialog closes with accept for "archive the current and make the new one principal",
 * with reject for "the images are equal", and with done(MantenerActual) for "keep the current and
 * archive the new one", so the caller tells the answers apart only by the result code. Everything
 * is built in the constructor, and no state is kept beyond the widgets.
 */
#include "identity/ventanas/PreguntaImagenPrincipal.h"

#include "outside/images/Rimagen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Every image label gets this fixed size and its picture is loaded with it, so the four boxes line
// up in two equal columns.
constexpr QSize kCajaImagen(300, 190);

QLabel* imagen(QWidget* padre, const char* nombre, const QString& fichero)
{
    auto* etiqueta = new QLabel(padre);
    etiqueta->setObjectName(QString::fromLatin1(nombre));
    etiqueta->setFixedSize(kCajaImagen);
    etiqueta->setAlignment(Qt::AlignCenter);
    etiqueta->setFrameShape(QFrame::Box);
    // An empty file name skips loading entirely. A file that loads to a null image falls through
    // to the same "Sin imágen" text.
    const QImage picture = fichero.isEmpty() ? QImage() : CargaJPGProporcionado(fichero, kCajaImagen);
    if (picture.isNull())
        etiqueta->setText(QStringLiteral("Sin imágen"));
    else
        etiqueta->setPixmap(QPixmap::fromImage(picture));
    return etiqueta;
}

QGroupBox* documento(QWidget* padre, const QString& titulo, QLabel* anverso, QLabel* reverso)
{
    auto* grupo = new QGroupBox(titulo, padre);
    auto* capa = new QVBoxLayout(grupo);
    capa->addWidget(anverso);
    capa->addWidget(reverso);
    return grupo;
}

QPushButton* boton(QWidget* padre, const QString& texto)
{
    auto* b = new QPushButton(texto, padre);
    // With auto-default off, Enter does not press whichever of the three buttons has focus, so
    // only a click makes the choice.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFPreguntaImagenPrincipal::TFPreguntaImagenPrincipal(QWidget* owner, const QString& actualAnverso,
                                                     const QString& actualReverso, const QString& nuevaAnverso,
                                                     const QString& nuevaReverso)
        : QDialog(owner)
{
    setObjectName(QStringLiteral("TFPreguntaImagenPrincipal"));
    setWindowTitle(QStringLiteral("Nuevo documento escaneado para el cliente"));
    auto* capa = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("¿Desea mantener o sustituir el nuevo documento escaneado?"), this);
    QFont fuente = titulo->font();
    fuente.setBold(true);
    titulo->setFont(fuente);
    capa->addWidget(titulo);

    auto* documentos = new QHBoxLayout;
    documentos->addWidget(documento(this, QStringLiteral("Documento actual guardado en la ficha del cliente"),
                                    imagen(this, "IImagenActualAnverso", actualAnverso),
                                    imagen(this, "IImagenActualReverso", actualReverso)));
    documentos->addWidget(documento(this, QStringLiteral("Documento nuevo escaneado"),
                                    imagen(this, "IImagenNuevaAnverso", nuevaAnverso),
                                    imagen(this, "IImagenNuevaReverso", nuevaReverso)));
    capa->addLayout(documentos);

    auto* botones = new QHBoxLayout;
    QPushButton* actual = boton(this, QStringLiteral("Mantener la actual y archivar la nueva"));
    actual->setObjectName(QStringLiteral("advGBImagenActualGuardar"));
    QPushButton* nueva = boton(this, QStringLiteral("Archivar la actual y dejar la nueva como principal"));
    nueva->setObjectName(QStringLiteral("advGBImagenNuevaGuardar"));
    QPushButton* iguales = boton(this, QStringLiteral("Las imágenes son iguales, no hacer nada"));
    iguales->setObjectName(QStringLiteral("advGBIguales"));
    botones->addWidget(actual);
    botones->addWidget(nueva);
    botones->addWidget(iguales);
    capa->addLayout(botones);
    // This third answer has no standard QDialog slot, so it closes through done() with its own
    // result code.
    connect(actual, &QPushButton::clicked, this, [this] { done(MantenerActual); });
    connect(nueva, &QPushButton::clicked, this, &QDialog::accept);
    // Escape and the window's close button also call reject, so they give the same result as "the
    // images are equal".
    connect(iguales, &QPushButton::clicked, this, &QDialog::reject);
}
