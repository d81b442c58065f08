/*
 * Reads the practice suite's settings through a borrowed configuration object, which must outlive
 * this one. The alias, its folder and the postal-code switch go through that object's settings.
 * The notaries come straight from the settings file's NOTARIOS section, which is re-read on every
 * call, so GetNumNotarios builds the whole list just to count it.
 */
#include "outside/config/ConfNorvel.h"

#include "outside/config/ConfEscaner.h"
#include "outside/config/FicheroIni.h"

namespace {

const QString kSeccionNotarios = QStringLiteral("NOTARIOS");

const Notario kNotarioDemo{QStringLiteral("0001"), QString(), QStringLiteral("Notaría de demostración"),
                           QStringLiteral("N01")};

// For example, claveNotario(2, "NOMBRE") gives "NOTARIO_2_NOMBRE".
QString claveNotario(int numero, const char* campo)
{
    return QStringLiteral("NOTARIO_%1_%2").arg(numero).arg(QLatin1String(campo));
}

} // namespace

TClaseConfNorvel::TClaseConfNorvel(TClaseConfEscaner& configuracion) : configuracion_(configuracion) {}

QString TClaseConfNorvel::AliasNorvel() const
{
    return configuracion_.Valor(Ajuste::AliasNorvel);
}

QString TClaseConfNorvel::RutaAliasNorvel() const
{
    return configuracion_.RutaDelAlias(AliasNorvel());
}

int TClaseConfNorvel::GetNumNotarios() const
{
    return Notarios().size();
}

QList<Notario> TClaseConfNorvel::Notarios() const
{
    const QString& ini = configuracion_.FicheroIni();
    // The demo notary is used only when the section is absent, not when it is empty.
    if (!ExisteSeccionIni(ini, kSeccionNotarios))
        return {kNotarioDemo};
    // A missing or non-numeric NUMERO reads as 0, giving an empty list. Missing keys for a notary
    // give empty fields.
    const int numero = LeeIni(ini, kSeccionNotarios, QStringLiteral("NUMERO")).toInt();
    QList<Notario> notarios;
    for (int i = 1; i <= numero; ++i)
        notarios.append({LeeIni(ini, kSeccionNotarios, claveNotario(i, "CODIGO")),
                         LeeIni(ini, kSeccionNotarios, claveNotario(i, "EMISOR")),
                         LeeIni(ini, kSeccionNotarios, claveNotario(i, "NOMBRE")),
                         LeeIni(ini, kSeccionNotarios, claveNotario(i, "CARPETA"))});
    return notarios;
}

bool TClaseConfNorvel::ActivarCodigosPostales() const
{
    return configuracion_.Logico(Ajuste::ActivarCodigosPostales);
}

void TClaseConfNorvel::SetActivarCodigosPostales(bool activar)
{
    // Stored as "1" or "0".
    configuracion_.Escribe(Ajuste::ActivarCodigosPostales, activar ? QStringLiteral("1") : QStringLiteral("0"));
}
