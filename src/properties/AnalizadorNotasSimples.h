#pragma once
// The registry-note analyzer: whatever reads a registry note and returns its registry-note XML
// through these two calls may do the work (ours reads PDFs and scans itself).
#include <QString>

class QWidget;

class TAnalizadorNotasSimples {
public:
    virtual ~TAnalizadorNotasSimples() = default;
    // The registry-note XML of the note the analyzer was given; empty when nothing was analysed.
    // Called on a worker thread; an error is an exception.
    virtual QString Analiza() = 0;
    // Ends the analyzer's work; called after Analiza, also when it failed.
    virtual void Termina() = 0;
};

// Runs the analysis on a worker thread with the notice "Analizando el documento, espere unos
// segundos..." shown over `propietario`, keeping the user interface alive meanwhile. The notice
// is closed and the analyzer ended before an error of the analysis reaches the caller.
QString AnalizadorNotasSimplesRegistro(QWidget* propietario, TAnalizadorNotasSimples& analizador);
