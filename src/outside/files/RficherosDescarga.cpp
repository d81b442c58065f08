// Downloads of the file routines, and the checks of what is downloaded (declared in Rficheros.h).
#include "outside/files/Rficheros.h"

#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressDialog>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int sinDatosMaximo = 60000; // ms without a byte before the transfer is given up
constexpr int consultaCancelar = 200; // ms between checks of the cancel flag when no data arrives

class Descarga {
public:
    Descarga(const QUrl& direccion, QSaveFile& salida, const ProgresoDescarga& progreso)
            : salida_(salida), progreso_(progreso)
    {
        QNetworkRequest peticion(direccion);
        // Qt aborts the reply when no byte arrives for this span; a slow but steady transfer has
        // no overall limit.
        peticion.setTransferTimeout(sinDatosMaximo);
        respuesta_ = red_.get(peticion);
        // Each readyRead drains the reply into the file, so the body is never held whole in
        // memory.
        QObject::connect(respuesta_, &QNetworkReply::readyRead, [this] { guarda(); });
        QObject::connect(respuesta_, &QNetworkReply::downloadProgress, [this](qint64 recibidos, qint64 total) {
            recibidos_ = recibidos;
            total_ = total;
            avisa();
        });
        QObject::connect(respuesta_, &QNetworkReply::finished, &bucle_, &QEventLoop::quit);
        // The timer calls the callback even while the server sends nothing, so a cancel is seen
        // every consultaCancelar ms during termina, not only when data arrives.
        QObject::connect(&reloj_, &QTimer::timeout, [this] { avisa(); });
    }

    // Waits for the end of the transfer; the reason of a failure, or empty.
    QString espera()
    {
        // The order of the checks matters: a cancel and a write error both abort the reply, which
        // then reports an error of its own, so their reasons are taken first.
        termina();
        if (cancelada_)
            return QStringLiteral("Descarga cancelada");
        if (!errorEscritura_.isEmpty())
            return errorEscritura_;
        // A body shorter than its Content-Length ends as RemoteHostClosedError.
        if (respuesta_->error() != QNetworkReply::NoError)
            return respuesta_->errorString();
        return {};
    }

    // Whether the server answered that it has no such file.
    bool noExiste() const
    {
        // HTTP 404 gives ContentNotFoundError and 410 gives ContentGoneError; it is only asked
        // after espera has reported a failure.
        return respuesta_->error() == QNetworkReply::ContentNotFoundError
            || respuesta_->error() == QNetworkReply::ContentGoneError;
    }

private:
    void termina()
    {
        reloj_.start(consultaCancelar);
        // Skipped when the reply has already finished, because quit would then never be called and
        // exec would not return.
        if (!respuesta_->isFinished())
            bucle_.exec();
        reloj_.stop();
        // A last read takes any bytes still buffered in the reply after the final readyRead.
        guarda();
    }

    void guarda()
    {
        // An aborted reply is closed, and after a write error nothing more is written; either way
        // the unfinished file is later discarded.
        if (!respuesta_->isOpen() || !errorEscritura_.isEmpty())
            return; // aborted
        const QByteArray datos = respuesta_->readAll();
        if (datos.isEmpty())
            return;
        // A short write stops the transfer: the reply is aborted and espera returns
        // errorEscritura_.
        if (salida_.write(datos) != datos.size()) {
            errorEscritura_ = salida_.errorString();
            respuesta_->abort();
        }
    }

    void avisa()
    {
        if (!progreso_ || cancelada_)
            return;
        bool cancelar = false;
        progreso_(recibidos_, total_, cancelar);
        // A cancel arriving after the reply finished is ignored, so a complete body is kept;
        // cancelada_ also stops any further callbacks.
        if (cancelar && !respuesta_->isFinished()) {
            cancelada_ = true;
            respuesta_->abort();
        }
    }

    QSaveFile& salida_;
    // A reference: the callback belongs to the caller of descarga and must outlive the transfer.
    const ProgresoDescarga& progreso_;
    QNetworkAccessManager red_;
    QNetworkReply* respuesta_ = nullptr;
    QEventLoop bucle_;
    QTimer reloj_;
    qint64 recibidos_ = 0;
    // -1 until the server announces a size, as ProgresoDescarga expects.
    qint64 total_ = -1;
    bool cancelada_ = false;
    QString errorEscritura_;
};

FinDescarga descarga(const QString& direccion, const QString& fichero, const ProgresoDescarga& progreso,
                     QString& motivo)
{
    // StrictMode rejects malformed addresses instead of repairing them; only http and https pass,
    // in any case of letters.
    const QUrl url(direccion, QUrl::StrictMode);
    const QString esquema = url.scheme().toLower();
    if (!url.isValid() || (esquema != QStringLiteral("http") && esquema != QStringLiteral("https"))) {
        motivo = QStringLiteral("Dirección de descarga no válida: %1").arg(direccion);
        return FinDescarga::Fallida;
    }
    // Unbuffered: a short write in QSaveFile's final flush is not reported by commit().
    QSaveFile salida(fichero);
    if (!salida.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        motivo = QStringLiteral("No se puede escribir %1: %2").arg(fichero, salida.errorString());
        return FinDescarga::Fallida;
    }
    Descarga transferencia(url, salida, progreso);
    // On any failure salida is destroyed without commit, and QSaveFile then discards its temporary
    // file, so fichero keeps its former content.
    if (QString error = transferencia.espera(); !error.isEmpty()) {
        motivo = QStringLiteral("%1: %2").arg(direccion, error);
        return transferencia.noExiste() ? FinDescarga::NoExiste : FinDescarga::Fallida;
    }
    // Only commit replaces fichero, and only after the whole body was written.
    if (!salida.commit()) {
        motivo = QStringLiteral("No se puede escribir %1: %2").arg(fichero, salida.errorString());
        return FinDescarga::Fallida;
    }
    motivo.clear();
    return FinDescarga::Descargado;
}

} // namespace

bool DireccionDeDescargaSegura(const QUrl& direccion)
{
    const QString esquema = direccion.scheme().toLower();
    const bool segura = esquema == QStringLiteral("https") && !direccion.host().isEmpty();
    const bool local = esquema == QStringLiteral("http") && direccion.host() == QStringLiteral("127.0.0.1");
    return direccion.isValid() && (segura || local);
}

QByteArray HuellaSha256(const QString& fichero)
{
    QFile f(fichero);
    QCryptographicHash huella(QCryptographicHash::Sha256);
    // The whole file is read through the hash; an open or read failure gives an empty result.
    if (!f.open(QIODevice::ReadOnly) || !huella.addData(&f))
        return {};
    return huella.result().toHex();
}

FinDescarga DescargaFichero(const QString& direccion, const QString& fichero, const ProgresoDescarga& progreso,
                            QString* motivo)
{
    QString error;
    // descarga sets or clears the reason on every path, so motivo never keeps an older text.
    const FinDescarga fin = descarga(direccion, fichero, progreso, error);
    if (motivo != nullptr)
        *motivo = error;
    return fin;
}

FinDescarga DescargaFichero(QWidget* propietario, const QString& direccion, const QString& fichero, QString* motivo)
{
    QProgressDialog ventana(QStringLiteral("Descargando %1...").arg(QFileInfo(fichero).fileName()),
                            QStringLiteral("&Cancelar"), 0, 0, propietario);
    ventana.setWindowTitle(QStringLiteral("Descarga"));
    ventana.setWindowModality(Qt::WindowModal);
    ventana.setMinimumDuration(0);
    // Without auto reset the dialog stays as it is when the value reaches the maximum.
    ventana.setAutoReset(false);
    ventana.show();
    const ProgresoDescarga progreso = [&ventana](qint64 recibidos, qint64 total, bool& cancelar) {
        // For 5,000,000 bytes the maximum is 4,883 and the last value 4,882; the +1 keeps the
        // maximum above zero when the total is under 1,024 bytes.
        if (total > 0) { // in KiB, so that any size fits the bar
            ventana.setMaximum(int(total / 1024) + 1);
            ventana.setValue(int(recibidos / 1024));
        }
        // The button is read on every callback, the timer ticks included.
        cancelar = ventana.wasCanceled();
    };
    return DescargaFichero(direccion, fichero, progreso, motivo);
}

bool DescargarFichero(const QString& direccion, const QString& fichero, const ProgresoDescarga& progreso,
                      QString* motivo)
{
    return DescargaFichero(direccion, fichero, progreso, motivo) == FinDescarga::Descargado;
}

bool DescargarFichero(QWidget* propietario, const QString& direccion, const QString& fichero, QString* motivo)
{
    return DescargaFichero(propietario, direccion, fichero, motivo) == FinDescarga::Descargado;
}
