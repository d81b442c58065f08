/*
 * Drives the remote-mode switch of the server panel and the profile button beside it. The mode is
 * not kept in a field: it lives in the "Tag" dynamic property of the mode button, so Tag, SetTag
 * and Remoto read and write the button itself, and Alterna flips it and restyles both buttons. The
 * profile menu is rebuilt from the settings file on each click of the profile button. Each of its
 * actions carries a one-based profile number, and choosing one stores that number in the settings.
 */
#include "shell/ventanas/BotonModoRemoto.h"

#include "intake/VentanaIntake.h"
#include "outside/config/Perfiles.h"

#include <QMenu>
#include <QPushButton>

namespace {

// Name of the dynamic property that holds the mode on the mode button and the profile number on
// each menu action.
const char* const kTag = "Tag";
const QString kTextoModoLocal = QStringLiteral("Activar el modo de archivos para uso remoto del escáner (Ctrl+R)");
const QString kTextoModoRemoto = QStringLiteral("Activado el modo de archivos para uso remoto del escáner (Ctrl+R)");
const QString kColoresModoLocal = QStringLiteral("background-color: white; color: black;");
const QString kColoresModoRemoto = QStringLiteral("background-color: #008000; color: white;");

} // namespace

TBotonModoRemoto::TBotonModoRemoto(QPushButton& modo, QPushButton& perfil, TClaseConfEscaner& config)
        : modo_(modo), perfil_(perfil), config_(config), menu_(new QMenu(&perfil))
{
    menu_->setObjectName(QStringLiteral("advPMConexionRemotaPerfil"));
    // The menu is the context of the connection, so the connection ends when the menu goes with
    // the profile button that owns it.
    QObject::connect(&perfil_, &QPushButton::clicked, menu_, [this] { advSBModoRemotoPerfilClick(); });
    modo_.setText(kTextoModoLocal);
    modo_.setStyleSheet(kColoresModoLocal);
    SetTag(kModoLocal);
    perfil_.setEnabled(false);
}

int TBotonModoRemoto::Tag() const
{
    return modo_.property(kTag).toInt();
}

void TBotonModoRemoto::SetTag(int tag)
{
    modo_.setProperty(kTag, tag);
}

bool TBotonModoRemoto::Remoto() const
{
    return Tag() == kModoRemoto;
}

void TBotonModoRemoto::Alterna()
{
    // Only kModoLocal leads to remote; a Tag of any other value, remote or not, goes back to
    // local.
    const bool aRemoto = Tag() == kModoLocal;
    SetTag(aRemoto ? kModoRemoto : kModoLocal);
    modo_.setText(aRemoto ? kTextoModoRemoto : kTextoModoLocal);
    modo_.setStyleSheet(aRemoto ? kColoresModoRemoto : kColoresModoLocal);
    perfil_.setEnabled(aRemoto);
}

void TBotonModoRemoto::CargaPerfiles()
{
    const QList<TPerfilConexionRemota> perfiles = LeePerfilesRemotos(config_);
    for (int i = 0; i < perfiles.size(); ++i) {
        // Profile numbers are one-based, so the first remote profile is 1, matching the elegido -
        // 1 index in MuestraPerfilElegido.
        const int numero = i + 1;
        QAction* item = menu_->addAction(perfiles[i].sNombre);
        item->setProperty(kTag, numero);
        QObject::connect(item, &QAction::triggered, menu_, [this, numero] { advMIPerfilOnClick(numero); });
    }
    // A lone remote profile is stored as chosen without asking, since the click handler pops the
    // menu only when there are two or more.
    if (perfiles.size() == 1)
        config_.SetConexionRemotaServidorPerfil(1);
}

void TBotonModoRemoto::DescargaPerfiles()
{
    // actions() returns a list by value, so removing entries while looping over it does not
    // disturb the loop.
    for (QAction* item : menu_->actions()) {
        menu_->removeAction(item);
        delete item;
    }
}

void TBotonModoRemoto::MuestraPerfilElegido()
{
    const QList<QAction*> remotos = menu_->actions();
    const int elegido = config_.GetConexionRemotaServidorPerfil();
    // A stored number outside 1..count, e.g. 0 or 3 with two profiles, leaves the caption as it
    // was.
    if (!remotos.isEmpty() && elegido >= 1 && elegido <= remotos.size())
        perfil_.setText(remotos[elegido - 1]->text());
}

void TBotonModoRemoto::advMIPerfilOnClick(int perfil)
{
    config_.SetConexionRemotaServidorPerfil(perfil);
    // A number of zero or less is stored but never looked up, so the caption stays as it was.
    if (perfil > 0)
        perfil_.setText(config_.PerfilRemoto(perfil).sNombre);
}

void TBotonModoRemoto::advSBModoRemotoPerfilClick()
{
    // Rebuilding on each click picks up the remote profiles in the settings file as they are now.
    DescargaPerfiles();
    CargaPerfiles();
    if (menu_->actions().size() > 1)
        menu_->popup(perfil_.mapToGlobal(perfil_.rect().bottomLeft()));
}
