#pragma once
// The scan actions of the main window for the three scanner kinds. Each acts on the active
// profile: it asks the operator for the sheets, scans them and hands the files to the intake under
// the profile they were scanned for, putting the active profile back afterwards.
#include "outside/config/NumeroPerfil.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class TClaseConfEscaner;

class EscaneoDocumentos {
public:
    // The intake routine (IncorporaListaArchivos): the scanned files, and whether a passport was
    // scanned with more than one sheet per document. It runs with the hand-over profile active.
    using Incorporacion = std::function<void(const QStringList& archivos, bool pasaporteConDosCaras)>;
    // Recognition of an image taken by the identity-document reader: it leaves its reading in the
    // reader's result file. Without one set, the reader's own (TQrvICAR) does it.
    using Reconocimiento = std::function<void(const QString& imagen)>;

    EscaneoDocumentos(QWidget* ventana, TClaseConfEscaner& configuracion, Incorporacion incorpora);

    void setReconocimientoICAR(Reconocimiento reconoce) { reconoceICAR_ = std::move(reconoce); }

    void TwainEscanear();
    void ICAREscanear();
    // Starts the sheet-fed scanner's batch program for the active profile; it hands its files over
    // by starting this program with them. False (and the operator told) when it cannot be started;
    // when it ends in failure the operator is shown what it said.
    bool FI6130Escanear();

private:
    bool escaneaHoja(const QString& dispositivo, int resolucion, QStringList& ficheros);
    bool leeConICAR(QStringList& ficheros, const Reconocimiento& reconoce);
    void giraPasaportes(const QStringList& ficheros);
    void entrega(NumeroPerfil perfil, const QStringList& ficheros, bool pasaporteConDosCaras);

    QWidget* ventana_;
    TClaseConfEscaner& configuracion_;
    Incorporacion incorpora_;
    Reconocimiento reconoceICAR_;
};
