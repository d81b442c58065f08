#pragma once
// A running station for the tests that drive velmora with real processes: settings, the suite's
// demo database, scan folder and history in a folder of the test's own; the suite's program played
// by record-args under a name that a long-lived process makes count as running; a stand-in
// companion; files handed over with message 0x850. On an X display of the test's own (Xvfb) the
// windows are real and xdotool plays the operator.
#include "outside/config/NumeroPerfil.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace estacionprueba {

// Generous: a loaded two-core machine runs the sanitized station slowly.
constexpr int kPlazoMs = 120000;

bool EsperaHasta(const std::function<bool()>& condicion);

// A program run to its end within the time limit: its output, or nothing when it failed.
std::optional<QString> Ejecuta(const QString& programa, const QStringList& argumentos,
                               const QProcessEnvironment& entorno);

// An X server of the test's own; it names its free display itself.
class PantallaVirtual {
public:
    ~PantallaVirtual();
    // ":N" once the server listens; empty when it could not start.
    QString Arranca();

private:
    QProcess servidor_;
};

} // namespace estacionprueba

class EstacionEnMarcha : public ::testing::Test {
protected:
    // Where the station's boxes go: written to a file and answered No, or shown for the operator.
    enum class Cajas { AlFichero, EnPantalla };

    void SetUp() override;
    void TearDown() override;

    QString Ruta(const QString& relativa) const;
    void Ajusta(const char* seccion, const char* clave, const QString& valor);

    // On `pantalla` (an X display) the windows are there for xdotool; without one, off screen.
    void Arranca(NumeroPerfil perfil, const QString& pantalla = {}, Cajas cajas = Cajas::AlFichero);
    void Entrega(const QStringList& archivos);

    // Waits for a window whose title starts with `titulo`, gives it the keyboard and types `teclas`.
    bool PulsaEnVentana(const QString& titulo, const QStringList& teclas);
    // The titles of the station's windows now visible, for a failure's message.
    QString VentanasVisibles();

    // The argument lines of each run of the suite's program, once it has run `veces` times (fewer
    // when the time ran out).
    QList<QStringList> LlamadasSuite(int veces);
    QByteArray Historico() const;
    // The boxes written to the file (Cajas::AlFichero).
    QByteArray Mensajes() const;

    QProcess velmora_;

private:
    QTemporaryDir dir_;
    QString ini_;
    QProcessEnvironment entorno_ = QProcessEnvironment::systemEnvironment();
    QList<std::pair<const char*, QByteArray>> anteriores_;
    QProcess companero_;
    QProcess suiteEnEjecucion_;
};
