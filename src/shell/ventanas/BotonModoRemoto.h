#pragma once
// The remote-mode switch of the server panel: its Tag (local or remote, as the intake reads it),
// the caption and colours of each mode, and the remote-profile button with its menu of the remote
// profiles of the settings file, usable in remote mode only.
class QMenu;
class QPushButton;
class TClaseConfEscaner;

class TBotonModoRemoto {
public:
    TBotonModoRemoto(QPushButton& modo, QPushButton& perfil, TClaseConfEscaner& config);

    int Tag() const;
    // The Tag alone: the intake switches it around a hand-off and puts it back.
    void SetTag(int tag);
    bool Remoto() const;
    // Local to remote and back, with the caption, the colours and the profile button.
    void Alterna();

    // The remote-profile menu (advPMConexionRemotaPerfil), filled from the settings file.
    QMenu& Menu() const { return *menu_; }
    void CargaPerfiles();
    void DescargaPerfiles();
    // The profile button shows the stored remote profile, when there is one.
    void MuestraPerfilElegido();
    void advMIPerfilOnClick(int perfil);
    void advSBModoRemotoPerfilClick();

private:
    QPushButton& modo_;
    QPushButton& perfil_;
    TClaseConfEscaner& config_;
    QMenu* menu_;
};
