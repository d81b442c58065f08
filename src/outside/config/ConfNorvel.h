#pragma once
// The practice suite's settings as this program needs them: the alias of its tables, its notaries
// and its postal-code module switch. They live in the station's settings file (sections "NORVEL"
// and "NOTARIOS"); without a "NOTARIOS" section there is one demo notary, so that a fresh install
// works on the demo data.
#include <QList>
#include <QString>

class TClaseConfEscaner;

struct Notario {
    QString codigo; // the notary's code at the notaries' platform
    QString emisor; // issuer code of the office
    QString nombre;
    QString carpeta; // folder name of the notary in the suite's document tree
};

class TClaseConfNorvel {
public:
    explicit TClaseConfNorvel(TClaseConfEscaner& configuracion);

    QString AliasNorvel() const;
    // The folder of the suite's database (the folder of AliasNorvel).
    QString RutaAliasNorvel() const;

    int GetNumNotarios() const;
    QList<Notario> Notarios() const;

    bool ActivarCodigosPostales() const;
    void SetActivarCodigosPostales(bool activar);

private:
    TClaseConfEscaner& configuracion_;
};
