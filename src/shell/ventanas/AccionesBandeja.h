#pragma once
// The pending tray's actions and menus: the ribbon group "Archivos pendientes", the tray's context
// menu (advPMPendientes) and the thumbnails' menu (advPMPendientesGuardar), enabled by what the tray
// holds.
#include <functional>

class QScrollArea;
class QWidget;
class TAccionesVelmora;
class TBandejaPendientes;
class TCintaVelmora;

// `procesar` runs "Procesar".
void ConectaAccionesBandeja(QWidget& ventana, TAccionesVelmora& acciones, TCintaVelmora& cinta,
                            TBandejaPendientes& bandeja, QScrollArea& caja, std::function<void()> procesar);

// Enables the tray's actions by whether it holds images and has one selected.
void ActualizaAccionesBandeja(TAccionesVelmora& acciones, const TBandejaPendientes& bandeja);
