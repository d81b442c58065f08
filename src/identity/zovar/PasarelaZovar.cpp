/*
 * Gives both gateways one ending: Termina and Falla store the answer or the reason and emit
 * terminado, and terminada_ makes the first of them final. CreaPasarelaZovar picks the kind of
 * gateway from the settings' text.
 */
#include "identity/zovar/PasarelaZovar.h"

#include "identity/zovar/PasarelaHttpsZovar.h"
#include "identity/zovar/PasarelaProgramaZovar.h"

#include "outside/config/ConfEscaner.h"

#include <QTimer>

#include <algorithm>

TPasarelaZovar::~TPasarelaZovar() = default;

void TPasarelaZovar::Termina(const QString& respuesta)
{
    if (terminada_)
        return;
    respuesta_ = respuesta;
    acaba(true);
}

void TPasarelaZovar::Falla(const QString& motivo)
{
    if (terminada_)
        return;
    error_ = motivo;
    acaba(false);
}

void TPasarelaZovar::FallaMasTarde(const QString& motivo)
{
    // Queued with the gateway as context, so it is dropped if the gateway is destroyed first and
    // is reported only after doService has returned.
    QTimer::singleShot(0, this, [this, motivo] { Falla(motivo); });
}

void TPasarelaZovar::acaba(bool correcto)
{
    terminada_ = true;
    emit terminado(correcto);
}

std::unique_ptr<TPasarelaZovar> CreaPasarelaZovar(const TClaseConfEscaner& configuracion)
{
    const QString pasarela = configuracion.GetPasarelaZovar().trimmed();
    if (pasarela.isEmpty())
        return nullptr;
    // Seconds to milliseconds with at least one second: 0 or a negative setting gives 1000, 30
    // gives 30000.
    const int milisegundos = std::max(1, configuracion.GetTiempoMaximoZovar()) * 1000;
    if (pasarela.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return std::make_unique<TPasarelaHttpsZovar>(QUrl(pasarela),
                                                     CredencialesZovar{configuracion.GetCertificadoZovar(),
                                                                       configuracion.GetClaveZovar(),
                                                                       configuracion.GetAutoridadZovar()},
                                                     milisegundos);
    return std::make_unique<TPasarelaProgramaZovar>(pasarela, milisegundos);
}
