#pragma once
// The operator prompts of a scan and how many sheets each setting takes. Every prompt is an
// "Aceptar"/"Cancelar" question; only "Aceptar" scans.
#include <QString>
#include <functional>

class QWidget;

// The prompts differ slightly between the two devices that ask for sheets.
enum class Lector { Twain, ICAR };
enum class ClaseDocumento { Pasaporte, DNI };

// Scans one sheet; false stops the sequence (the device failed and the operator was told).
using EscaneaHoja = std::function<bool()>;

// The sheets of passports or identity cards. `opcion` 1 is continuous: the prompt comes back after
// every sheet until it is refused. Otherwise a passport takes up to `opcion` sheets (at least one)
// and an identity card its front and, when `opcion` ≥ 2, its back.
void SecuenciaHojas(QWidget* ventana, Lector lector, ClaseDocumento clase, int opcion, const EscaneaHoja& escanea);

// Single documents: one sheet per acceptance until the prompt is refused.
void SecuenciaDocumentos(QWidget* ventana, const EscaneaHoja& escanea);
