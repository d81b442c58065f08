#pragma once
// The pending tray: thumbnails of the files scanned or received and not processed, laid out in the
// scroll box, with one selected entry at most and a discard mark per entry.
#include "outside/config/Perfiles.h"
#include "shell/ventanas/DisposicionBandeja.h"
#include "shell/ventanas/MiniaturaVelmora.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

class QMenu;
class QScrollArea;
class TClaseConfEscaner;

class TBandejaPendientes : public QObject {
    Q_OBJECT
public:
    TBandejaPendientes(QScrollArea& caja, TClaseConfEscaner& config, QObject* parent = nullptr);
    ~TBandejaPendientes() override;

    // The menu each thumbnail opens with the right button (it acts on that thumbnail).
    void SetMenuMiniatura(QMenu* menu) { menuMiniatura_ = menu; }

    // Adds an existing file under the active profile; false (and nothing added) when it is missing.
    bool DibujaNuevoArchivoEscaneado(const QString& archivo);
    // Empties the tray (or drops only the discarded entries) and lays it out again.
    void InicializaContenedorImagenes(bool soloDescartados);
    void ClearThumbnails(bool soloDescartados);

    bool Vacia() const { return entradas_.empty(); }
    bool HaySeleccion() const { return nIndexArchivo != -1; }
    int nIndexArchivo = -1;
    const std::vector<std::unique_ptr<TThumbnailVelmora>>& Entradas() const { return entradas_; }
    QStringList Archivos() const;
    const TDisposicionBandeja& Disposicion() const { return disposicion_; }

    // The files to process, by profile, in the order the profiles are processed: entries neither
    // discarded nor gone from disk, under a profile; profiles without files are left out.
    QList<std::pair<NumeroPerfil, QStringList>> ArchivosPorPerfil() const;

    void ThumbnailClick(TImagenMiniatura* imagen);
    void SeleccionaThumbnail(TImagenMiniatura* imagen);
    void DeSeleccionaThumbnail(TImagenMiniatura* imagen);
    void Refresca();
    // Toggles the discard mark of the selected entry.
    void MarcaSeleccionada();
    void GuardaSeleccionadaComo(QWidget* propietario);
    void GuardaTodas(QWidget* propietario);

signals:
    // The entries, their marks or the selection changed.
    void cambiada();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CalculaMedidas();
    void ColocaTodas();
    void ReasignaIndices();
    TThumbnailVelmora* Entrada(TImagenMiniatura* imagen) const;
    TThumbnailVelmora* Seleccionada() const;
    void AbreMenu(TImagenMiniatura* imagen, const QPoint& global);
    bool GuardaEntradaEn(TThumbnailVelmora& entrada, const QString& destino, QWidget* propietario);

    QScrollArea& caja_;
    TClaseConfEscaner& config_;
    QWidget* contenedor_;
    QMenu* menuMiniatura_ = nullptr;
    std::vector<std::unique_ptr<TThumbnailVelmora>> entradas_;
    TDisposicionBandeja disposicion_;
    bool reorganizando_ = false;
};

// Copies the file to the new name, never over an existing file, and only then deletes the old one.
// Empty on success, else the reason (the old file is then untouched).
QString MueveImagenPendiente(const QString& origen, const QString& destino);
