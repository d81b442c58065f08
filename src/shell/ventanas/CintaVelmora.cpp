/*
 * Builds the ribbon as a caption above a one-tab QTabWidget whose single page holds a row of group
 * boxes, each a grid of tool buttons bound to actions. Groups are inserted in front of a trailing
 * stretch, so they pack to the left in the order they are added. On each resize the ribbon
 * compares the width its page needs with captions against the new width and switches every button
 * between text-beside-icon and icon-only. It remembers the width needed with captions so that it
 * knows when to switch back.
 */
#include "shell/ventanas/CintaVelmora.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kLadoIcono = 16;
constexpr int kFilasPorGrupo = 3; // buttons stack in columns of three, as on a ribbon
} // namespace

TCintaVelmora::TCintaVelmora(QWidget* parent) : QWidget(parent), paginas_(new QTabWidget), pagina_(new QWidget)
{
    setObjectName(QStringLiteral("RMainVelmora"));
    auto* titulo = new QLabel(QStringLiteral("Velmora - Herramienta para la gestión del escáner"));
    titulo->setAlignment(Qt::AlignCenter);
    QFont letra = titulo->font();
    letra.setBold(true);
    titulo->setFont(letra);

    pagina_->setObjectName(QStringLiteral("RPVelmora"));
    auto* grupos = new QHBoxLayout(pagina_);
    grupos->setContentsMargins(4, 4, 4, 4);
    // The stretch must stay last: AnadeGrupo inserts each group just in front of it.
    grupos->addStretch();
    paginas_->addTab(pagina_, QString());

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(2);
    columna->addWidget(titulo);
    columna->addWidget(paginas_);
    // A fixed vertical policy keeps the ribbon at its hinted height however tall the window grows.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QGroupBox* TCintaVelmora::AnadeGrupo(const QString& nombre, const QString& titulo, const QList<QAction*>& acciones)
{
    auto* grupo = new QGroupBox(titulo);
    grupo->setObjectName(nombre);
    grupo->setAlignment(Qt::AlignHCenter);
    auto* grupos = static_cast<QHBoxLayout*>(pagina_->layout());
    // count() - 1 is the index of the trailing stretch, so the new group lands after the earlier
    // groups and before the stretch.
    grupos->insertWidget(grupos->count() - 1, grupo);
    auto* rejilla = new QGridLayout(grupo);
    rejilla->setContentsMargins(2, 2, 2, 2);
    rejilla->setSpacing(0);
    for (qsizetype i = 0; i < acciones.size(); ++i) {
        QAction* accion = acciones[i];
        auto* boton = new QToolButton;
        boton->setObjectName(accion->objectName() + QStringLiteral("Boton"));
        boton->setDefaultAction(accion);
        boton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        boton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        boton->setIconSize(QSize(kLadoIcono, kLadoIcono));
        boton->setAutoRaise(true);
        // Fills column by column: actions 0 to 2 go down column 0, action 3 starts column 1 (row 3
        // % 3 = 0, column 3 / 3 = 1), and action 7 sits at row 1, column 2.
        rejilla->addWidget(boton, int(i % kFilasPorGrupo), int(i / kFilasPorGrupo), Qt::AlignLeft);
    }
    return grupo;
}

void TCintaVelmora::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    AjustaAlAncho(evento->size().width());
}

void TCintaVelmora::AjustaAlAncho(int ancho)
{
    // The needed width is measured only while captions show, because icon-only buttons would give
    // a smaller hint, and it is the width with captions that decides when they come back.
    if (conTexto_)
        anchoConTexto_ = paginas_->sizeHint().width();
    const bool caben = anchoConTexto_ <= ancho;
    // With anchoConTexto_ at 900, a resize to 850 turns the buttons icon-only, and they stay that
    // way until the ribbon is at least 900 wide again; resizes that stay on one side of the
    // threshold change nothing.
    if (caben == conTexto_)
        return;
    conTexto_ = caben;
    for (QToolButton* boton : pagina_->findChildren<QToolButton*>())
        boton->setToolButtonStyle(caben ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

void TCintaVelmora::SetTituloPagina(const QString& titulo)
{
    paginas_->setTabText(0, titulo);
}

QString TCintaVelmora::TituloPagina() const
{
    return paginas_->tabText(0);
}

QToolButton* TCintaVelmora::Boton(QAction* accion) const
{
    // Searches every tool button in the ribbon and returns the first one showing the action, or
    // null when none does.
    for (QToolButton* boton : findChildren<QToolButton*>())
        if (boton->defaultAction() == accion)
            return boton;
    return nullptr;
}

void TCintaVelmora::AbreMenuBajo(QMenu& menu, QAction* accion) const
{
    const QToolButton* boton = Boton(accion);
    menu.popup(boton != nullptr ? boton->mapToGlobal(boton->rect().bottomLeft()) : QCursor::pos());
}
