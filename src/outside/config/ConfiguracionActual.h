#pragma once
// The configuration object of the running program. Whoever owns it (the station's data, or a program
// or test without a main window) puts it in use for its lifetime; routines read their settings from
// it at the moment of use, never caching them.
#include "outside/config/ConfEscaner.h"

// Throws std::logic_error when no configuration is in use.
TClaseConfEscaner& ConfiguracionActual();
// Whether one is: programs without a station's settings (tools, tests) have none.
bool HayConfiguracionActual();

// Puts a configuration in use while it lives, and the previous one back afterwards.
class ConfiguracionEnUso {
public:
    explicit ConfiguracionEnUso(TClaseConfEscaner& configuracion);
    ~ConfiguracionEnUso();
    ConfiguracionEnUso(const ConfiguracionEnUso&) = delete;
    ConfiguracionEnUso& operator=(const ConfiguracionEnUso&) = delete;

private:
    TClaseConfEscaner* anterior_;
};
