#pragma once
// What the station is doing with documents, and the lists other processes hand it meanwhile. A list
// that arrives while a scan, a batch or a record window is under way (their nested loops let
// messages in) is kept and handled once that work is over, in arrival order and once each — never
// inside the work under way. The state also says whether the operator may start other work.
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

enum class EstadoIntake { Libre, Escaneando, Procesando, FichaAbierta };

// Whether a record window (client, property, client list, principal-image question, copy reports,
// electronic archive) is open: found by class name among the shown windows.
bool HayVentanaDeFicha();

class TEstadoIntake : public QObject {
    Q_OBJECT
public:
    // Message 0x850 (process the files), 0x851 (put them into the tray) or 0x852 from another start
    // (make the profile whose number is the text the active one, before the lists that follow it).
    enum class Destino { Procesar, Bandeja, Perfil };
    using Manejador = std::function<void(Destino destino, const QString& texto)>;

    explicit TEstadoIntake(Manejador manejador, QObject* parent = nullptr);

    // The innermost work under way; an open record window or any modal window counts as FichaAbierta.
    EstadoIntake Estado() const;
    bool Libre() const { return Estado() == EstadoIntake::Libre; }

    // Handles the list now when the station is free, otherwise keeps it for later.
    void Recibe(Destino destino, const QString& texto);
    // Handles what was kept, when the station is free now (the window's timer calls this, since a
    // modal window's end is not announced).
    void AtiendePendientes();
    int Pendientes() const { return int(pendientes_.size()); }

    // Marks work under way for as long as it lives.
    class Ocupacion {
    public:
        Ocupacion(TEstadoIntake& estado, EstadoIntake trabajo);
        ~Ocupacion();
        Ocupacion(const Ocupacion&) = delete;
        Ocupacion& operator=(const Ocupacion&) = delete;

    private:
        TEstadoIntake& estado_;
    };

signals:
    void cambiado(EstadoIntake estado);

private:
    void Empieza(EstadoIntake trabajo);
    void Termina();

    Manejador manejador_;
    QList<EstadoIntake> trabajos_;
    QList<std::pair<Destino, QString>> pendientes_;
};
