/*
 * Checks an installer's Ed25519 signature. leeClave reads the publisher's PEM public key and
 * checks its type, then MotivoContraFirma maps the installer and verifies the signature over its
 * whole contents with OpenSSL's one-shot DigestVerify. Every failure returns a reason that names
 * the file involved, and an empty string means the signature holds. The key, the context and the
 * memory BIO are held by unique_ptrs with their OpenSSL free functions, so each early return
 * releases them.
 */
#include "outside/configwindow/FirmaInstalador.h"

#include <QFile>

#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace {

using Clave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Contexto = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

// The Ed25519 public key of a PEM file, or null with `motivo`.
Clave leeClave(const QString& fichero, QString& motivo)
{
    // Starts null so that every failure path returns an empty key, which the caller tests before
    // reading `motivo`.
    Clave clave(nullptr, EVP_PKEY_free);
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly)) {
        motivo = QStringLiteral("%1: no se puede leer la clave pública de las actualizaciones (%2)")
                     .arg(fichero, f.errorString());
        return clave;
    }
    // Only the first 64 KiB are read, which is far more than a PEM public key needs; anything past
    // that is ignored.
    const QByteArray pem = f.read(64 * 1024);
    const std::unique_ptr<BIO, decltype(&BIO_free)> entrada(BIO_new_mem_buf(pem.constData(), int(pem.size())),
                                                            BIO_free);
    if (entrada)
        clave.reset(PEM_read_bio_PUBKEY(entrada.get(), nullptr, nullptr, nullptr));
    // A readable key of another type is refused too, because the length check and the verify call
    // below assume Ed25519.
    if (!clave || EVP_PKEY_get_id(clave.get()) != EVP_PKEY_ED25519) {
        clave.reset();
        motivo = QStringLiteral("%1: no es una clave pública Ed25519").arg(fichero);
    }
    return clave;
}

} // namespace

QString MotivoContraFirma(const QString& fichero, const QByteArray& firma, const QString& clavePublica)
{
    QString motivo;
    const Clave clave = leeClave(clavePublica, motivo);
    if (!clave)
        return motivo;
    QFile f(fichero);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: no se puede leer (%2)").arg(fichero, f.errorString());
    // Ed25519 signs the message whole: mapped, a large installer is not copied into memory.
    static const uchar kVacio = 0;
    // A mapping is requested only when the file has bytes. An empty file is verified against a
    // pointer to a one-byte constant with length 0.
    const uchar* datos = f.size() > 0 ? f.map(0, f.size()) : &kVacio;
    if (datos == nullptr)
        return QStringLiteral("%1: no se puede leer (%2)").arg(fichero, f.errorString());
    const Contexto contexto(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // This short-circuits, so a signature of the wrong length or a failed init counts as a
    // mismatch without any verify call. Only a result of 1 means valid, so 0 and error codes both
    // fail.
    const bool valida = contexto && firma.size() == TAMANO_FIRMA_INSTALADOR
        && EVP_DigestVerifyInit(contexto.get(), nullptr, nullptr, nullptr, clave.get()) == 1
        && EVP_DigestVerify(contexto.get(), reinterpret_cast<const uchar*>(firma.constData()), size_t(firma.size()),
                            datos, size_t(f.size()))
            == 1;
    return valida ? QString() : QStringLiteral("%1: la firma no corresponde a la clave del editor").arg(fichero);
}
