#pragma once
// The listening end of the message channel: a local socket at a path, reachable by this user only.
// A connection the system fails to hand over (out of descriptors, given up by its peer) never ends
// the listening: accepting pauses a moment and goes on, and the socket stays where it is, so no
// second instance can take the name meanwhile. POSIX; another platform implements these few calls.
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

class ServidorLocal : public QObject {
    Q_OBJECT
public:
    explicit ServidorLocal(QObject* parent = nullptr);
    ~ServidorLocal() override;

    // Listens at `ruta`, which must be free. False with error() otherwise.
    bool escucha(const QString& ruta);
    // Stops listening and removes the socket, unless another server has taken its path since.
    void cierra();
    QString error() const { return error_; }

signals:
    // A connection taken; its descriptor belongs to the receiver from now on.
    void conexionNueva(qintptr descriptor);

private:
    void acepta();

    int descriptor_ = -1;
    QString ruta_;
    unsigned long long dispositivo_ = 0;
    unsigned long long nodo_ = 0;
    QSocketNotifier* aviso_ = nullptr;
    QTimer* pausa_;
    QString error_;
};
