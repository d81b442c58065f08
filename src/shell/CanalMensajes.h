#pragma once
// Messages between processes of the same user: each program that receives messages listens on a
// local server of its own ("<program>-<user id>" in the user's runtime folder), and a sender
// connects, hands over one frame (number, wParam, text) and waits for the receiver to take it.
// "The window of a running program" is a server of that program that answers.
//
// A message to a server of this very process (the first instance handing its own arguments to
// itself) is delivered without a socket, since a blocking send could never be answered.
#include "shell/TramaMensaje.h"

#include <QObject>
#include <QString>
#include <functional>

class ConexionEntrante;
class ServidorLocal;

// Process the files in the text.
inline constexpr quint32 MENSAJE_RECIBE_ARCHIVOS = 0x850;
// Put the files in the text into the pending tray without processing them.
inline constexpr quint32 MENSAJE_RECIBE_ARCHIVOS_NO_PROCESAR = 0x851;
// To the configuration companion: the active profile changed; wParam = profile number.
inline constexpr quint32 MENSAJE_CAMBIA_PERFIL = 0x852;
// To the configuration companion: the station has ended, and the companion closes with it.
inline constexpr quint32 MENSAJE_CIERRA_COMPANERO = 0x853;

// Program names of the two receivers.
inline const QString PROGRAMA_VELMORA = QStringLiteral("velmora");
inline const QString PROGRAMA_CONF_VELMORA = QStringLiteral("confvelmora");

// The local server name of a program for this user; empty when the channel's folder is refused.
QString NombreServidor(const QString& programa);

enum class ResultadoEscucha { Escuchando, YaEnEjecucion, Fallo };

// At most this many senders are served at once; more are hung up on at once.
inline constexpr int MAXIMO_CONEXIONES_CANAL = 32;
// What all senders together may have the receiver hold of frames under way; the sender that would
// go beyond it is refused. Two frames of the largest size fit.
inline constexpr qint64 MAXIMO_EN_ESPERA_CANAL = 2 * TAMANO_MAXIMO_TRAMA;
// A connection that does not complete a frame in this time (from its start or its last frame) is
// hung up on.
inline constexpr int PLAZO_TRAMA_MS = 30000;

// The receiving end of one program. Messages are emitted on the thread that owns the object, in
// arrival order, after the sender has been told they were taken.
class CanalMensajes : public QObject {
    Q_OBJECT
public:
    explicit CanalMensajes(QObject* parent = nullptr, int plazoTramaMs = PLAZO_TRAMA_MS);
    ~CanalMensajes() override;

    // Starts receiving as the given program. YaEnEjecucion when another server of it accepts
    // connections (a socket left behind by a dead process is cleared); Fallo with error() otherwise,
    // also when the folder of the channel is not the user's alone.
    ResultadoEscucha escucha(const QString& programa);
    QString error() const { return error_; }

    // Takes a message as if it had arrived.
    void entrega(const MensajeVentana& mensaje);

signals:
    void mensajeRecibido(const MensajeVentana& mensaje);

private:
    void aceptaConexion(qintptr descriptor);
    void leeTramas(ConexionEntrante& conexion);
    bool tomaTramas(ConexionEntrante& conexion);
    void venceElPlazo(ConexionEntrante& conexion);
    void suelta(ConexionEntrante& conexion, bool rechazada);
    void dejaDeEscuchar();

    ServidorLocal* servidor_;
    int plazoTramaMs_;
    int conexiones_ = 0;
    qint64 enEspera_ = 0;
    QString programa_;
    QString error_;
};

// Sends one message to the running program and returns whether it took it. With esperar false the
// receiver's answer is not awaited (true once the frame is written). False when no server of the
// program answers, the peer is another user, or the text is too large for one frame.
bool MandaMensajeCadena(const QString& programa, quint32 mensaje, const QString& texto, qint64 numero = 0,
                        bool esperar = true);

// The same without waiting on this thread: `hecho` runs later on `contexto`'s thread with whether the
// program took the message, unless `contexto` is gone by then.
void MandaMensajeSinEsperar(const QString& programa, quint32 mensaje, const QString& texto, qint64 numero,
                            QObject& contexto, std::function<void(bool)> hecho);

// Whether this very process receives as the program.
bool RecibeEsteProceso(const QString& programa);

// Whether a server of the program, run by this user, accepts a connection.
bool ProgramaResponde(const QString& programa);

// Whether a main window of this program (this process's own included), or the configuration
// companion, is running.
bool HandleVelmora();
bool HandleConfVelmora();
