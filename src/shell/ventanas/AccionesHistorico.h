#pragma once
// The history's actions: the ribbon group "Histórico" and the grid's context menu, enabled while the
// settings keep a history.
class QWidget;
class TAccionesVelmora;
class THistorico;
class TPanelHistorico;

void ConectaAccionesHistorico(QWidget& ventana, TAccionesVelmora& acciones, TPanelHistorico& panel,
                              THistorico& historico);

// Disabled, the actions say why in their tooltip.
void HabilitaAccionesHistorico(TAccionesVelmora& acciones, bool activo);
