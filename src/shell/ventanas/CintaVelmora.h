#pragma once
// The ribbon of the main window: a caption, one page whose caption names the active profile, and
// labelled groups of buttons, each button showing one action. Buttons show their captions while the
// groups fit the window; on a narrower one (800 pixels) they show their icons alone, the caption
// being the tooltip, so that no caption is ever cut.
#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

class TCintaVelmora : public QWidget {
    Q_OBJECT
public:
    explicit TCintaVelmora(QWidget* parent = nullptr);

    QGroupBox* AnadeGrupo(const QString& nombre, const QString& titulo, const QList<QAction*>& acciones);
    void SetTituloPagina(const QString& titulo);
    QString TituloPagina() const;

    // Opens the menu under the action's button (at the mouse when the action has none here).
    void AbreMenuBajo(QMenu& menu, QAction* accion) const;

protected:
    void resizeEvent(QResizeEvent* evento) override;

private:
    QToolButton* Boton(QAction* accion) const;
    void AjustaAlAncho(int ancho);

    QTabWidget* paginas_;
    QWidget* pagina_;
    bool conTexto_ = true;
    int anchoConTexto_ = 0; // measured while the captions were shown
};
