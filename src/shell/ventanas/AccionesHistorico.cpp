/*
 * Binds the three history actions to the panel's slots, gives the panel those same actions as its
 * context menu, and follows HabilitaHistorico to enable them or, when off, to say why in their
 * tooltip.
 */
#include "shell/ventanas/AccionesHistorico.h"

#include "shell/historico/Historico.h"
#include "shell/historico/PanelHistorico.h"
#include "shell/ventanas/AccionesVelmora.h"

#include <QAction>
#include <QWidget>

namespace {
// This order is also the context menu's order.
const char* const kAccionesHistorico[] = {"acHistoricoQuitar", "acHistoricoQuitarTodos", "acHistoricoImprimir"};
} // namespace

void ConectaAccionesHistorico(QWidget& ventana, TAccionesVelmora& acciones, TPanelHistorico& panel,
                              THistorico& historico)
{
    acciones.Atiende(acciones.Accion(QStringLiteral("acHistoricoQuitar")), ventana, [&panel] { panel.Quitar(); });
    acciones.Atiende(acciones.Accion(QStringLiteral("acHistoricoQuitarTodos")), ventana,
                     [&panel] { panel.QuitarTodos(); });
    acciones.Atiende(acciones.Accion(QStringLiteral("acHistoricoImprimir")), ventana, [&panel] { panel.Imprimir(); });
    QList<QAction*> menu;
    for (const char* nombre : kAccionesHistorico)
        menu.append(acciones.Accion(QString::fromLatin1(nombre)));
    panel.PonAccionesMenu(menu);
    // The connection lasts as long as the window.
    QObject::connect(&historico, &THistorico::HabilitaHistorico, &ventana,
                     [&acciones](bool activo) { HabilitaAccionesHistorico(acciones, activo); });
}

void HabilitaAccionesHistorico(TAccionesVelmora& acciones, bool activo)
{
    for (const char* nombre : kAccionesHistorico) {
        QAction* accion = acciones.Accion(QString::fromLatin1(nombre));
        // Habilita still keeps an action off unless Atiende has handled it, which
        // ConectaAccionesHistorico does first.
        acciones.Habilita(accion->objectName(), activo);
        // statusTip keeps the hint given at creation, so enabling again restores the tooltip that
        // the disabled state replaced.
        accion->setToolTip(activo ? accion->statusTip()
                                  : QStringLiteral("El histórico está desactivado en la configuración"));
    }
}
