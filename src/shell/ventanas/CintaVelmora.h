#pragma once
// The ribbon of the main window: a caption, one page whose caption names the active profile, and
// labelled groups of buttons, each button showing one action.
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

private:
    QToolButton* Boton(QAction* accion) const;

    QTabWidget* paginas_;
    QWidget* pagina_;
};
