#pragma once
// The cadastre's public web service asked for a finca by its cadastral reference; its answer
// becomes the DatosOVC section of the registry-note XML.
#include <QString>

struct ServicioCatastro {
    QString direccion;            // base address, "https://host[:port]"
    int esperaMs = 15000;         // the whole answer within this
    qint64 maximoBytes = 1 << 20; // a larger answer is no cadastre record

    // The service of the settings.
    static ServicioCatastro Configurado();
};

// The <DatosOVC> element (as XML text) for the reference, or empty text when there is nothing to
// add: a reference that is not one, the service unreachable, slow, answering an error, too much or
// something that is not its document. Blocks while it asks, so it runs on a worker thread (the
// analyzer's), never on the user-interface thread; it needs no event loop of its caller.
QString ConsultaDatosOVC(const QString& referencia, const ServicioCatastro& servicio = ServicioCatastro::Configurado());

// The DatosOVC element for the service's answer document; empty text when it holds no finca.
QString DatosOVCDeRespuesta(const QByteArray& respuesta);
