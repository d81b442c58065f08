#pragma once
// The copy of one identity document: a DNI's front and back side by side at their real size under a
// title line, or a passport page by page (the back, when there is one, on a second page), with the
// margins of the settings.
#include "identity/informes/VisorInformes.h"

#include <QImage>
#include <QString>

class QWidget;
class TLienzoInforme;

class TQRImpresionDNI : public TInformeImprimible {
public:
    // Image files that do not exist leave their place empty.
    TQRImpresionDNI(QWidget* propietario, bool pasaporte, const QString& titulo, const QString& documento,
                    const QString& anverso, const QString& reverso);

    QString NombreClase() const override { return QStringLiteral("TQRImpresionDNI"); }
    QString Titulo() const override;
    void Prepara(QPagedPaintDevice& dispositivo) const override;
    void Dibuja(QPagedPaintDevice& dispositivo) override;

    // The title line: the title, then " - (Documento: <number>)"; "Documento: <number>" alone when
    // the title is empty.
    const QString& TextoNombreCompleto() const { return QRLNombreCompleto_; }
    QWidget* Propietario() const { return propietario_; }

private:
    void dibujaDNI(TLienzoInforme& lienzo) const;
    void dibujaPasaporte(TLienzoInforme& lienzo) const;

    QWidget* propietario_;
    bool pasaporte_;
    QString QRLNombreCompleto_;
    QImage QRIAnverso_;
    QImage QRIReverso_;
};

// The receipt printed right after a scan: the copy of the document just scanned, previewed.
void ImprimeRecibo(QWidget* propietario, bool pasaporte, const QString& anverso, const QString& reverso,
                   const QString& documento);
