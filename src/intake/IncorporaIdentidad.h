#pragma once
// The intake of identity documents (passports, identity cards of both layouts): each document of a
// batch is read (by the identity-document reader's result file or by our recogniser, off the
// user-interface thread) and either stored silently as a new client or shown in the client record
// window; the accepted numbers go to the practice suite's program, the refused documents back into
// the tray.
#include "identity/ventanas/FichaDNI.h"

#include <QString>
#include <QStringList>
#include <functional>

class ReconocedorIdentidad;
class TClaseConfEscaner;
class TIncorporacion;
class VentanaIntake;

class TIncorporacionIdentidad {
public:
    // Opens the client record window modally (AbreFichaDNI unless a test gives another).
    using MuestraFicha =
        std::function<ResultadoFichaDNI(QWidget* owner, bool reconocimiento, const TDNIStruct& registro,
                                        const QString& anverso, const QString& reverso, bool esDNI)>;

    // `reconocedor`: the program's own recogniser when null.
    TIncorporacionIdentidad(VentanaIntake& ventana, TIncorporacion& incorporacion,
                            ReconocedorIdentidad* reconocedor = nullptr);

    void SetMuestraFicha(MuestraFicha muestra) { muestraFicha_ = std::move(muestra); }

    void IncorporaPasaportes(const QStringList& Lista);
    void IncorporaDNIs(const QStringList& Lista, bool Antiguo);

    // One document each; true when it was stored. The faces come back swapped when the recogniser
    // found the zone on the other one.
    bool PasaOCR_Pasaporte(QString& Anverso, QString& Reverso, QString& Codigo);
    bool PasaOCR_DNI(QString& Anverso, QString& Reverso, QString& Codigo, bool Antiguo);

private:
    struct Documento;

    TClaseConfEscaner& Config() const;
    bool PuedeIncorporar(const QStringList& Lista);
    void Reconoce(Documento& documento, bool pasaporte, bool antiguo);
    bool AplicaConfiguracion(Documento& documento);
    bool AnadeDNI(Documento& documento);
    bool Muestra(Documento& documento, bool esDNI);
    void Procesado(bool ok, const QString& anverso, const QString& reverso, const QString& codigo,
                   QStringList& numeros);
    void EnviaNumeros(const QStringList& numeros);
    void AvisaProgreso(int documento, int total);

    VentanaIntake& ventana_;
    TIncorporacion& incorporacion_;
    ReconocedorIdentidad* reconocedor_;
    MuestraFicha muestraFicha_;
    QString progreso_;
};

// Hands a new scan to the client record window that is open, which offers to archive it for its
// client; true when it was taken.
bool IncorporaDocumentoEnFichaDNI(const QStringList& Lista);

// A list of files (message 0x850) that arrives while the client record window is open, under an
// identity profile and in local mode, goes to that window at once; true when the window took it.
// Otherwise it waits for the window to close, as every list does.
bool IncorporaEnFichaAbierta(VentanaIntake& ventana, const QString& texto);

// Makes profiles 1, 2 and 3 read their documents; the intake lives as long as `incorporacion`.
void RegistraIntakesDeIdentidad(VentanaIntake& ventana, TIncorporacion& incorporacion);
