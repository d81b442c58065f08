#pragma once
// The actions of the main window, one row each: its name (its objectName, the name code and tests
// use), caption and hint; every profile adds a scan action and a profile action. The ribbon's groups
// list the actions they show. A name that is in no row is a programming error, and it stops the start.
#include "outside/config/Perfiles.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QObject;
class QWidget;

struct GrupoCinta {
    QString nombre;
    QString titulo;
    QStringList acciones;
};

// The ribbon's groups, left to right.
const QList<GrupoCinta>& GruposCinta();

class TAccionesVelmora {
public:
    // Creates every action, disabled, as a child of the window.
    explicit TAccionesVelmora(QWidget& ventana);

    // Throws std::logic_error naming the action when there is none of that name.
    QAction* Accion(const QString& nombre) const;
    QList<QAction*> Acciones(const QStringList& nombres) const;
    QList<QAction*> Todas() const { return acciones_.values(); }

    // The profile's scan action ("acTwain…") and profile action ("acPerfiles…").
    QAction* Escaneo(const Perfil& perfil) const;
    QAction* Eleccion(const Perfil& perfil) const;

    // Makes an action work. Only actions somebody handles are ever enabled, instead of doing nothing.
    void Atiende(QAction* accion, QObject& contexto, std::function<void()> manejador);
    // Enabled when the settings allow it, it is handled, and — for the actions that start work (scan,
    // open files, process the tray) — no other work is under way.
    void Habilita(const QString& nombre, bool configurada);
    void SetLibre(bool libre);

private:
    bool IniciaTrabajo(const QAction* accion) const;

    QAction* Crea(QWidget& ventana, const QString& nombre, const QString& titulo, const QString& pista);

    QHash<QString, QAction*> acciones_;
    QSet<QAction*> atendidas_;
    bool libre_ = true;
};
