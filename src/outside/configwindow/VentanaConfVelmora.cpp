/*
 * Builds the companion window: an enlarged bold label with the active profile's title, plus
 * Configuración and Salir buttons. muestraPerfil refreshes the label and the window title at
 * construction, when Velmora reports a profile change, and after the settings dialog closes. While
 * the modal dialog runs, ficha_ points at it so that CambiaPerfil can make it reload.
 */
#include "outside/configwindow/VentanaConfVelmora.h"

#include "outside/config/Perfiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTitulo = QStringLiteral("Configuración de Velmora");

} // namespace

TFConfVelmora::TFConfVelmora(TClaseConfEscaner& configuracion, QWidget* padre)
        : QWidget(padre), configuracion_(configuracion), perfil_(new QLabel(this))
{
    setObjectName(QStringLiteral("FConfVelmora"));
    perfil_->setObjectName(QStringLiteral("advLPerfil"));
    QFont letra = perfil_->font();
    letra.setBold(true);
    // Scales whatever size the platform font has, so 9 pt becomes 10.8 pt.
    letra.setPointSizeF(letra.pointSizeF() * 1.2);
    perfil_->setFont(letra);

    auto* configurar = new QPushButton(QStringLiteral("&Configuración..."), this);
    configurar->setObjectName(QStringLiteral("advGBConfiguracion"));
    configurar->setToolTip(QStringLiteral("Abrir la configuración del programa"));
    connect(configurar, &QPushButton::clicked, this, &TFConfVelmora::AbreConfiguracion);
    auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
    salir->setObjectName(QStringLiteral("advGBSalir"));
    connect(salir, &QPushButton::clicked, this, &QWidget::close);

    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(configurar);
    botones->addWidget(salir);
    auto* disposicion = new QVBoxLayout(this);
    disposicion->addWidget(perfil_);
    disposicion->addStretch();
    disposicion->addLayout(botones);
    resize(420, 120);
    muestraPerfil(configuracion_.GetPerfil());
}

void TFConfVelmora::CambiaPerfil(NumeroPerfil perfil)
{
    muestraPerfil(perfil);
    if (ficha_)
        ficha_->Recarga();
}

bool TFConfVelmora::AbreConfiguracion()
{
    TFFichaConfiguracion ficha(configuracion_, this);
    // The dialog lives on this stack frame. ficha_ is a QPointer, so it turns null when the dialog
    // is destroyed at the end of this method, and Ficha() and CambiaPerfil never reach a destroyed
    // dialog.
    ficha_ = &ficha;
    const bool aceptada = ficha.exec() == QDialog::Accepted;
    // The profile is read from the stored settings rather than from the dialog, so both an
    // accepted and a cancelled dialog leave the label matching what is stored.
    muestraPerfil(configuracion_.GetPerfil());
    return aceptada;
}

void TFConfVelmora::muestraPerfil(NumeroPerfil perfil)
{
    const QString texto = TituloPerfilActivado(perfil);
    perfil_->setText(texto);
    setWindowTitle(QStringLiteral("%1 - %2").arg(kTitulo, texto));
}
