#pragma once
// The intake of fincas: the files of one registry note (a PDF or its scanned pages) are analysed off
// the user-interface thread, the note's XML fills the finca record, the operator may take the finca
// the suite already holds instead, and the finca window stores it. A stored finca is entered in the
// history and handed to the suite's program; the files of a note that was not stored go back into
// the tray.
#include "properties/AnalizadorNotasSimples.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TClaseConfEscaner;
class TIncorporacion;
class VentanaIntake;

class TIncorporacionFincas {
public:
    // Makes the analyzer for the files of a note (ours unless a test gives another).
    using CreaAnalizador = std::function<std::unique_ptr<TAnalizadorNotasSimples>(const QStringList& ficheros)>;
    // Opens the finca window modally and answers the stored code, 0 when not stored (MuestraFinca
    // of the finca window unless a test gives another).
    using MuestraFicha = std::function<int(QWidget* owner, const QString& reconocido, const QString& descripcion,
                                           const QString& anejos)>;

    TIncorporacionFincas(VentanaIntake& ventana, TIncorporacion& incorporacion);

    void SetCreaAnalizador(CreaAnalizador crea) { creaAnalizador_ = std::move(crea); }
    void SetMuestraFicha(MuestraFicha muestra) { muestraFicha_ = std::move(muestra); }

    void IncorporaFincas(const QStringList& Lista);
    // The stored finca's code, 0 when the operator did not store it.
    int MuestraFinca(const QString& reconocido, const QString& descripcion, const QString& anejos);

private:
    TClaseConfEscaner& Config() const;
    // Analyses the note and shows its finca; the stored code, 0 when nothing was stored.
    int PasaOCR_Finca(const QStringList& Lista);
    // Fills the record from the note's XML; false when the XML gave no finca.
    bool CargaNota(const QString& xml, QString& reconocido, QString& descripcion, QString& anejos);
    void OfreceFincaDeNorvel();

    VentanaIntake& ventana_;
    TIncorporacion& incorporacion_;
    CreaAnalizador creaAnalizador_;
    MuestraFicha muestraFicha_;
};

// Makes the finca profile analyse its notes; the intake lives as long as `incorporacion`.
void RegistraIntakeFincas(VentanaIntake& ventana, TIncorporacion& incorporacion);
