#pragma once
// Who published an installer. The hash beside it proves only that the download is whole; the
// signature proves it comes from the holder of the publisher's private key. It is an Ed25519
// signature of the whole installer, checked against the publisher's public key installed with the
// program (PEM). The publisher makes the pair once and signs every installer:
//
//   openssl genpkey -algorithm ed25519 -out privada.pem
//   openssl pkey -in privada.pem -pubout -out actualizaciones.pem
//   openssl pkeyutl -sign -rawin -inkey privada.pem -in Velmora.run | base64 -w0
//
// (the last line is the "Firma" of the version file).
#include <QByteArray>
#include <QString>

// Bytes of an Ed25519 signature.
inline constexpr qsizetype TAMANO_FIRMA_INSTALADOR = 64;

// Empty when `firma` is the signature of the file's contents by the holder of the key in
// `clavePublica`; otherwise why not, naming the file that failed.
QString MotivoContraFirma(const QString& fichero, const QByteArray& firma, const QString& clavePublica);
