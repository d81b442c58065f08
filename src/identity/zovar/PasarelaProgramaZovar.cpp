/*
 * Runs the gateway program through QProcess, collects its standard output and ends the exchange on
 * exit, on a failure to start, on the deadline or on an oversized output. plazo_ is armed before
 * start and stopped on each ending path so it cannot fire late, and standard error is discarded.
 */
#include "identity/zovar/PasarelaProgramaZovar.h"

TPasarelaProgramaZovar::TPasarelaProgramaZovar(QString programa, int milisegundos)
        : TPasarelaZovar(milisegundos), programa_(std::move(programa))
{
    proceso_.setStandardErrorFile(QProcess::nullDevice());
    plazo_.setSingleShot(true);
    connect(&plazo_, &QTimer::timeout, this,
            [this] { fallaYMata(QStringLiteral("%1: no respondió a tiempo").arg(programa_)); });
    connect(&proceso_, &QProcess::readyReadStandardOutput, this, &TPasarelaProgramaZovar::recibe);
    connect(&proceso_, &QProcess::finished, this, &TPasarelaProgramaZovar::acaba);
    connect(
        &proceso_, &QProcess::errorOccurred, this,
        [this](QProcess::ProcessError error) {
            // Only a failure to start is handled here; a crash ends through finished with a crash
            // exit status.
            if (error == QProcess::FailedToStart)
                Falla(QStringLiteral("%1: %2").arg(programa_, proceso_.errorString()));
        },
        Qt::QueuedConnection); // start() reports a missing program before it returns
}

TPasarelaProgramaZovar::~TPasarelaProgramaZovar()
{
    // Disconnected first so the finished caused by kill does not run acaba on an object being
    // destroyed.
    proceso_.disconnect(this);
    if (proceso_.state() != QProcess::NotRunning) {
        proceso_.kill();
        proceso_.waitForFinished();
    }
}

void TPasarelaProgramaZovar::doService()
{
    plazo_.start(milisegundos_);
    proceso_.start(programa_,
                   {QStringLiteral("--ajustes"), ficheroAjustes_, QStringLiteral("--notario"), codigoNotario_,
                    QStringLiteral("--emisor"), emisor_, QStringLiteral("--servicio"), servicio_, ficheroXml_});
}

void TPasarelaProgramaZovar::recibe()
{
    salida_ += proceso_.readAllStandardOutput();
    if (salida_.size() > kRespuestaMaxima)
        fallaYMata(QStringLiteral("%1: respuesta demasiado grande").arg(programa_));
}

void TPasarelaProgramaZovar::acaba(int codigo, QProcess::ExitStatus estado)
{
    plazo_.stop();
    // Collects output still buffered when the process exits.
    recibe();
    if (estado != QProcess::NormalExit || codigo != 0)
        return Falla(QStringLiteral("%1: terminó con el código %2").arg(programa_).arg(codigo));
    Termina(QString::fromUtf8(salida_));
}

void TPasarelaProgramaZovar::fallaYMata(const QString& motivo)
{
    plazo_.stop();
    Falla(motivo);
    // Falla comes before kill, so the finished that kill brings ends in acaba's Falla, which is
    // ignored.
    proceso_.kill();
}
