#pragma once
// The copies of the identity documents of a list of clients (chosen in the history): one band per
// client of CDSCliente with the front and back read from the client's principal container, and in
// "DETALLE" mode the client's data under them.
#include "identity/informes/VisorInformes.h"
#include "outside/dataset/ClientDataSet.h"

#include <QString>

class QWidget;
class TLienzoInforme;

enum class ModoImpresionDNIs {
    Continua,  // "CONTINUA": one band after another
    Separados, // "SEPARADOS": each client on a page of its own
    Detalle,   // "DETALLE": each client's data under the images
};

// Document kinds of the TIPO_DOC column that the report tells apart.
inline constexpr int kTipoDocDNI = 1;
inline constexpr int kTipoDocPasaporte = 4;

class TQRImpresionDNIs : public TInformeImprimible {
public:
    // With `aplicarMargenes` the pages of the first two modes take the margins of the settings.
    TQRImpresionDNIs(QWidget* propietario, bool aplicarMargenes, ModoImpresionDNIs modo);

    QString NombreClase() const override { return QStringLiteral("TQRImpresionDNIs"); }
    QString Titulo() const override;
    void Prepara(QPagedPaintDevice& dispositivo) const override;
    void Dibuja(QPagedPaintDevice& dispositivo) override;

    // One row per client, open and empty at creation. FICHERO names the principal container; a
    // client without one (or whose container holds no image) prints
    // "NO SE ENCUENTRA LA IMAGEN DE <DNI>" in place of each image.
    TClientDataSet CDSCliente{QStringLiteral("CDSCliente")};

    ModoImpresionDNIs Modo() const { return modo_; }
    QWidget* Propietario() const { return propietario_; }

private:
    bool conMargenesConfigurados() const;
    void dibujaCliente(TLienzoInforme& lienzo, bool primero);
    void dibujaDatos(TLienzoInforme& lienzo);

    QWidget* propietario_;
    bool aplicarMargenes_;
    ModoImpresionDNIs modo_;
};
