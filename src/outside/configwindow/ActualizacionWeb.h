#pragma once
// The check for a newer version published on the update server, and its installation.
//
// The server publishes, at <server>/<sPathInternetFichero>/<sFicheroVersionIni>, an INI file with
// one section per application (its sNombreAplicacion):
//
//   [Velmora]
//   Fecha=01/03/2022        date of the published version (dd/mm/yyyy); later than the program's
//                           own date means there is an update
//   Version=2022.03         optional text shown to the operator
//   Instalador=Velmora.run  file name of the installer, in the same folder as the version file
//   SHA256=<64 hex digits>  SHA-256 of the installer; the installer is run only when it matches
//   Firma=<Base64>          the publisher's Ed25519 signature of the installer (FirmaInstalador.h);
//                           the installer is run only when the key installed with the program
//                           confirms it
//
// The server address is a setting; it must be https (plain http is accepted only for 127.0.0.1,
// where the tests serve it). A downloaded installer that does not match its published hash and
// signature is deleted and never run. A verified one is run with its arguments as a list (no
// command line to parse), gets its password as the one line of its standard input (never on its
// command line, where every user of the machine could read it), is waited for, and deleted.
#include "outside/config/ConfEscaner.h"

#include <QDate>
#include <QString>
#include <QStringList>

class QWidget;

// The update settings of a settings file.
class TClassConfWebUpdate {
public:
    explicit TClassConfWebUpdate(const QString& ficheroIni);

    bool GetComprobarVersion() const { return configuracion_.GetComprobarVersion(); }
    QString GetServidorActualizaciones() const { return configuracion_.GetServidorActualizaciones(); }
    QString GetPasswordInstalador() const { return configuracion_.GetPasswordInstalador(); }

private:
    TClaseConfEscaner configuracion_;
};

// What the check needs to know of the application being updated.
struct TRegistroAplicacion {
    QString sNombreAplicacion;           // also the section of the version file
    QDate dFechaVersionAplicacion;       // the running program's version date
    QString sFicheroConfiguracion;       // settings file: server address, and the date of the last check
    QString sPathInternetFichero;        // folder of the version file on the server
    QString sFicheroVersionIni;          // name of the version file
    QStringList sParamsFicheroActualiza; // installer arguments, one per element
    QString sPasswordInstalador;         // on the installer's standard input; never shown
    QString sClavePublica;               // PEM file of the publisher's key that signs installers
};

// Velmora's own record over the settings file: the installer is given the password of the settings,
// runs unattended, and is checked against the key installed beside the program.
TRegistroAplicacion RegistroAplicacionVelmora(const QString& ficheroConfiguracion);

enum class ResultadoActualizacion {
    NoComprobada, // a quiet check made too soon after the last one
    AlDia,        // no newer version
    Rechazada,    // the operator chose not to install it
    Fallida,      // the check or the installation failed (told unless quiet and before the question)
    Instalada,    // the verified installer ran and ended well
};

// Looks for a newer version and, when the operator agrees, downloads, verifies and runs its
// installer. A quiet check (at start-up) runs at most once every `diasEntreComprobaciones` days and
// says nothing unless there is something to install; a check asked for by the operator always runs
// and tells every outcome.
ResultadoActualizacion CompruebaActualizacion(QWidget* propietario, int diasEntreComprobaciones,
                                              const TRegistroAplicacion& aplicacion, bool silencioso);
