#include "OrdenLote.h"

namespace {

// The value after a switch such as "/BATCH:" when the argument is that switch.
std::optional<QString> ValorDe(const QString& argumento, const QString& interruptor)
{
    if (!argumento.startsWith(interruptor, Qt::CaseInsensitive))
        return std::nullopt;
    return argumento.mid(interruptor.size());
}

bool EsSiNo(const QString& valor)
{
    return valor == QStringLiteral("0") || valor == QStringLiteral("1");
}

} // namespace

std::optional<OrdenLote> LeeOrdenLote(const QStringList& argumentos, QString& error)
{
    OrdenLote orden;
    for (const QString& argumento : argumentos) {
        if (const auto lote = ValorDe(argumento, QStringLiteral("/BATCH:"))) {
            orden.lote = lote->trimmed();
        } else if (const auto progreso = ValorDe(argumento, QStringLiteral("/PROGRES:"));
                   progreso && EsSiNo(*progreso)) {
            orden.progreso = *progreso == QStringLiteral("1");
        } else if (const auto ventana = ValorDe(argumento, QStringLiteral("/SHOWUI:")); ventana && EsSiNo(*ventana)) {
            // There is no window of its own to show: the progress window belongs to the station.
        } else if (argumento.compare(QStringLiteral("/exit"), Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("Argumento desconocido: %1").arg(argumento);
            return std::nullopt;
        }
    }
    if (orden.lote.isEmpty()) {
        error = QStringLiteral("Falta el lote: /BATCH:<nombre> /SHOWUI:0 /PROGRES:0 /exit");
        return std::nullopt;
    }
    return orden;
}
