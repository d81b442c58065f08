#pragma once
// The scan profiles: the number kept in the settings (so the companion program and the next run see
// the same one) names the document type every scan and every file taken in is handled as. The
// settings may hold any number; those outside 1…9 name no profile.
#include <array>

enum class NumeroPerfil : int {
    Ninguno = 0,
    Pasaportes = 1,
    DNI = 2,
    DNINuevo = 3,
    ArchivosElectronicos = 4,
    DocumentosUnidos = 5,
    OCR = 6,
    Fincas = 7,
    PDF = 8,
    JPG = 9,
};

inline constexpr int NUMERO_PERFILES = 9;

inline constexpr std::array<NumeroPerfil, NUMERO_PERFILES> TODOS_LOS_PERFILES{
    NumeroPerfil::Pasaportes,
    NumeroPerfil::DNI,
    NumeroPerfil::DNINuevo,
    NumeroPerfil::ArchivosElectronicos,
    NumeroPerfil::DocumentosUnidos,
    NumeroPerfil::OCR,
    NumeroPerfil::Fincas,
    NumeroPerfil::PDF,
    NumeroPerfil::JPG,
};

// The number as stored in the settings and sent in messages, and back.
constexpr int NumeroDe(NumeroPerfil perfil)
{
    return static_cast<int>(perfil);
}
constexpr NumeroPerfil PerfilDeNumero(int numero)
{
    return static_cast<NumeroPerfil>(numero);
}

constexpr bool EsPerfilValido(NumeroPerfil perfil)
{
    return NumeroDe(perfil) >= 1 && NumeroDe(perfil) <= NUMERO_PERFILES;
}

// Passports and both identity-card formats: the images are identity documents to recognise.
constexpr bool EsPerfilDeIdentidad(NumeroPerfil perfil)
{
    return perfil == NumeroPerfil::Pasaportes || perfil == NumeroPerfil::DNI || perfil == NumeroPerfil::DNINuevo;
}
