/*
 * Wires the pending tray's actions. Three menus are built from the shared actions: the tray's
 * context menu, popped at the point right-clicked in the scroll box, and two submenus, one of
 * which the tray gets for its thumbnails. Every pending action is bound to a tray method or to
 * procesar, and each cambiada of the tray sets their enabled state again. The actions ending in
 * "2" are the menu twins of ribbon actions and run the same handlers.
 */
#include "shell/ventanas/AccionesBandeja.h"

#include "shell/ventanas/AccionesVelmora.h"
#include "shell/ventanas/BandejaPendientes.h"
#include "shell/ventanas/CintaVelmora.h"

#include <QAction>
#include <QMenu>
#include <QScrollArea>

namespace {

// The window is the menu's parent and so owns and deletes it; the object name is the menu's name
// for code and tests.
QMenu* Menu(QWidget& ventana, const QString& nombre, const QList<QAction*>& acciones)
{
    auto* menu = new QMenu(&ventana);
    menu->setObjectName(nombre);
    menu->addActions(acciones);
    return menu;
}

} // namespace

void ConectaAccionesBandeja(QWidget& ventana, TAccionesVelmora& acciones, TCintaVelmora& cinta,
                            TBandejaPendientes& bandeja, QScrollArea& caja, std::function<void()> procesar)
{
    // The context menu uses the "2" twins of Procesar, Refrescar and Eliminar, and shares the save
    // and discard entries with the submenus.
    QMenu* pendientes =
        Menu(ventana, QStringLiteral("advPMPendientes"),
             acciones.Acciones({"acPendientesProcesar2", "acPendientesRefrescar2", "acPendientesGuardarComo",
                                "acPendientesGuardaTodas", "acPendientesEliminar2", "acPendientesDescartarMarcadas",
                                "acPendientesDescartarTodas"}));
    QMenu* guardar = Menu(ventana, QStringLiteral("advPMPendientesGuardar"),
                          acciones.Acciones({"acPendientesGuardarComo", "acPendientesGuardaTodas"}));
    QMenu* descartar = Menu(ventana, QStringLiteral("advPMPendientesDescartar"),
                            acciones.Acciones({"acPendientesDescartarMarcadas", "acPendientesDescartarTodas"}));
    // Thumbnails get only the two save actions.
    bandeja.SetMenuMiniatura(guardar);
    // Qt emits this only while the box's context-menu policy is Qt::CustomContextMenu; the
    // connection lives as long as the menu.
    QObject::connect(&caja, &QWidget::customContextMenuRequested, pendientes,
                     [pendientes, &caja](const QPoint& punto) { pendientes->popup(caja.mapToGlobal(punto)); });

    // The handlers keep references to bandeja, cinta, acciones and ventana, so those objects must
    // outlive the window's connections.
    const auto atiende = [&](const QString& nombre, std::function<void()> manejador) {
        acciones.Atiende(acciones.Accion(nombre), ventana, std::move(manejador));
    };
    // Each pair, such as "acPendientesProcesar" and "acPendientesProcesar2", gets the same
    // handler.
    for (const QString& sufijo : {QString(), QStringLiteral("2")}) {
        atiende(QStringLiteral("acPendientesProcesar") + sufijo, procesar);
        atiende(QStringLiteral("acPendientesRefrescar") + sufijo, [&bandeja] { bandeja.Refresca(); });
        atiende(QStringLiteral("acPendientesEliminar") + sufijo, [&bandeja] { bandeja.MarcaSeleccionada(); });
    }
    // The ribbon's Guardar and Descartar do nothing themselves: they open their submenu under the
    // button.
    atiende(QStringLiteral("acPendientesGuardar"),
            [&cinta, guardar, &acciones] { cinta.AbreMenuBajo(*guardar, acciones.Accion("acPendientesGuardar")); });
    atiende(QStringLiteral("acPendientesDescartar"), [&cinta, descartar, &acciones] {
        cinta.AbreMenuBajo(*descartar, acciones.Accion("acPendientesDescartar"));
    });
    atiende(QStringLiteral("acPendientesGuardarComo"),
            [&bandeja, &ventana] { bandeja.GuardaSeleccionadaComo(&ventana); });
    atiende(QStringLiteral("acPendientesGuardaTodas"), [&bandeja, &ventana] { bandeja.GuardaTodas(&ventana); });
    // true drops only the entries marked as discarded; false empties the tray.
    atiende(QStringLiteral("acPendientesDescartarMarcadas"),
            [&bandeja] { bandeja.InicializaContenedorImagenes(true); });
    atiende(QStringLiteral("acPendientesDescartarTodas"), [&bandeja] { bandeja.InicializaContenedorImagenes(false); });
    // Every change of the tray's content or selection sets the enabled state of its actions again.
    QObject::connect(&bandeja, &TBandejaPendientes::cambiada, &ventana,
                     [&acciones, &bandeja] { ActualizaAccionesBandeja(acciones, bandeja); });
}

void ActualizaAccionesBandeja(TAccionesVelmora& acciones, const TBandejaPendientes& bandeja)
{
    // Actions on the whole tray need images; actions on one image need a selection.
    const bool conImagenes = !bandeja.Vacia();
    const bool conSeleccion = bandeja.HaySeleccion();
    for (const char* nombre : {"acPendientesProcesar", "acPendientesProcesar2", "acPendientesGuardaTodas",
                               "acPendientesDescartar", "acPendientesDescartarMarcadas", "acPendientesDescartarTodas"})
        acciones.Habilita(QString::fromLatin1(nombre), conImagenes);
    for (const char* nombre :
         {"acPendientesGuardar", "acPendientesGuardarComo", "acPendientesEliminar", "acPendientesEliminar2"})
        acciones.Habilita(QString::fromLatin1(nombre), conSeleccion);
    // Refrescar stays on even with an empty tray.
    acciones.Habilita(QStringLiteral("acPendientesRefrescar"), true);
    acciones.Habilita(QStringLiteral("acPendientesRefrescar2"), true);
}
