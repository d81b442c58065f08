/*
 * Keeps the tray of pending images as thumbnails placed inside a scroll box. entradas_ owns the
 * entries in tray order, and each entry's nIndice must equal its position, since nIndexArchivo
 * names the one selected entry by that index (-1 for none). Every change of content, selection or
 * file emits cambiada, which the window uses to enable its actions. Thumbnails are placed by the
 * running layout in disposicion_, again on every resize of the viewport; reorganizando_ stops a
 * resize caused by the tray's own placing from starting another layout. Saving moves an image's
 * file and points its entry at the new path.
 */
#include "shell/ventanas/BandejaPendientes.h"

#include "outside/config/ConfEscaner.h"
#include "outside/files/Rficheros.h"
#include "outside/messages/DialogosFichero.h"
#include "outside/messages/Rmensaje.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace {

// In the order of ExtensionIndex, so that its number picks the file's own type.
const QString kFiltroGuardar = QStringLiteral(
    "Documentos PDF|*.pdf|Imágenes JPG|*.jpg;*.jpeg|Imágenes BMP|*.bmp|Texto|*.txt|Documentos Word|*.doc|"
    "Hojas de cálculo|*.xls|Páginas web|*.htm|Todos los archivos|*.*");
constexpr int kFiltroTodos = 8;

void AvisaNoEncontrado(const QString& titulo, const QString& fichero)
{
    // "\r" puts the path on a line of its own in the notice.
    Mensaje_Emergente(titulo,
                      QStringLiteral("El fichero asociado no se ha encontrado: \r") + QDir::toNativeSeparators(fichero),
                      QStringLiteral("Fichero no encontrado"));
}

} // namespace

QString MueveImagenPendiente(const QString& origen, const QString& destino)
{
    // Source and target are the same file: nothing to move, and an empty text means success.
    if (QFileInfo(origen).absoluteFilePath() == QFileInfo(destino).absoluteFilePath())
        return {};
    // An existing file is never overwritten.
    if (QFileInfo::exists(destino))
        return QStringLiteral("Ya existe el fichero %1; la imagen no se ha guardado.")
            .arg(QDir::toNativeSeparators(destino));
    // The image is copied and then the source removed, so a move works even between drives.
    if (!CopiaFichero(origen, destino, false))
        return QStringLiteral("No se ha podido copiar %1 en %2.")
            .arg(QDir::toNativeSeparators(origen), QDir::toNativeSeparators(destino));
    QFile::remove(origen);
    return {};
}

TBandejaPendientes::TBandejaPendientes(QScrollArea& caja, TClaseConfEscaner& config, QObject* parent)
        : QObject(parent), caja_(caja), config_(config), contenedor_(new QWidget)
{
    // setWidget hands the container to the scroll box, which takes ownership of it.
    contenedor_->setObjectName(QStringLiteral("advSBContenedorImagenesContenido"));
    caja_.setWidget(contenedor_);
    // The tray sizes the container itself: viewport width and height down to the last row.
    caja_.setWidgetResizable(false);
    // Resizes of the viewport lay the thumbnails out again.
    caja_.viewport()->installEventFilter(this);
    CalculaMedidas();
}

TBandejaPendientes::~TBandejaPendientes()
{
    // The filter is removed before the entries go, so late events of the viewport no longer reach
    // the tray.
    caja_.viewport()->removeEventFilter(this);
    ClearThumbnails(false);
}

QStringList TBandejaPendientes::Archivos() const
{
    QStringList archivos;
    for (const auto& entrada : entradas_)
        archivos.append(entrada->FFichero);
    return archivos;
}

bool TBandejaPendientes::DibujaNuevoArchivoEscaneado(const QString& archivo)
{
    // Only an existing regular file gets a thumbnail; anything else returns false without a
    // signal.
    if (!QFileInfo(archivo).isFile())
        return false;
    // Growing the container can add a scroll bar and resize the viewport; the flag keeps the
    // filter from laying out again halfway through the add.
    reorganizando_ = true;
    auto entrada = std::make_unique<TThumbnailVelmora>(archivo, config_.GetPerfil(), contenedor_);
    TImagenMiniatura* imagen = entrada->oImagen;
    // The layout places the thumbnail after the ones already shown; the height below adds one
    // thumbnail and the margin to disposicion_.nPosY, the row just placed.
    imagen->move(disposicion_.CalculaPosicion(caja_.viewport()->width()));
    imagen->show();
    connect(imagen, &TImagenMiniatura::pulsada, this, &TBandejaPendientes::ThumbnailClick);
    connect(imagen, &TImagenMiniatura::menuPedido, this, &TBandejaPendientes::AbreMenu);
    // Taken before push_back, so nIndice equals the entry's position in entradas_.
    entrada->nIndice = int(entradas_.size());
    entradas_.push_back(std::move(entrada));
    contenedor_->resize(caja_.viewport()->width(), disposicion_.nPosY + kAltoMiniatura + kMargenBandeja);
    reorganizando_ = false;
    emit cambiada();
    return true;
}

void TBandejaPendientes::CalculaMedidas()
{
    // The scroll bar's width is given so the layout leaves room for it.
    disposicion_.CalculaMedidas(caja_.style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void TBandejaPendientes::ColocaTodas()
{
    reorganizando_ = true;
    // Fresh measures restart the layout, then the entries are placed again one by one in tray
    // order.
    CalculaMedidas();
    const int ancho = caja_.viewport()->width();
    for (const auto& entrada : entradas_)
        entrada->oImagen->move(disposicion_.CalculaPosicion(ancho));
    // An empty tray shrinks the container to zero height.
    const int alto = entradas_.empty() ? 0 : disposicion_.nPosY + kAltoMiniatura + kMargenBandeja;
    contenedor_->resize(ancho, alto);
    reorganizando_ = false;
}

void TBandejaPendientes::ClearThumbnails(bool soloDescartados)
{
    // Dropped entries are destroyed with their unique_ptr; the indices are then renumbered so
    // nIndice matches position again.
    if (soloDescartados)
        std::erase_if(entradas_, [](const auto& entrada) { return entrada->bBorrado; });
    else
        entradas_.clear();
    ReasignaIndices();
}

void TBandejaPendientes::ReasignaIndices()
{
    for (std::size_t i = 0; i < entradas_.size(); ++i)
        entradas_[i]->nIndice = int(i);
}

void TBandejaPendientes::InicializaContenedorImagenes(bool soloDescartados)
{
    ClearThumbnails(soloDescartados);
    // Every selection mark is cleared before the layout and the new selection.
    for (const auto& entrada : entradas_)
        entrada->bSeleccionada = false;
    ColocaTodas();
    // The first entry is the one the actions work on, and it is drawn so.
    nIndexArchivo = -1;
    // An empty tray still signals, so its actions are turned off.
    if (!entradas_.empty())
        SeleccionaThumbnail(entradas_.front()->oImagen);
    else
        emit cambiada();
}

QList<std::pair<NumeroPerfil, QStringList>> TBandejaPendientes::ArchivosPorPerfil() const
{
    // The property batch waits for the other documents of the same hand-off.
    static constexpr std::array<NumeroPerfil, NUMERO_PERFILES> kOrdenProceso{NumeroPerfil::Pasaportes,
                                                                             NumeroPerfil::DNI,
                                                                             NumeroPerfil::DNINuevo,
                                                                             NumeroPerfil::ArchivosElectronicos,
                                                                             NumeroPerfil::DocumentosUnidos,
                                                                             NumeroPerfil::OCR,
                                                                             NumeroPerfil::PDF,
                                                                             NumeroPerfil::Fincas,
                                                                             NumeroPerfil::JPG};
    QList<std::pair<NumeroPerfil, QStringList>> listas;
    // Entries are grouped in kOrdenProceso's order and kept in tray order within each group,
    // skipping discarded entries and missing files; groups left empty are omitted. A DNI image a
    // followed by a passport b gives (Pasaportes, [b]) then (DNI, [a]).
    for (NumeroPerfil perfil : kOrdenProceso) {
        QStringList lista;
        for (const auto& entrada : entradas_)
            if (entrada->nPerfil == perfil && !entrada->bBorrado && QFileInfo::exists(entrada->FFichero))
                lista.append(entrada->FFichero);
        if (!lista.isEmpty())
            listas.append({perfil, lista});
    }
    return listas;
}

TThumbnailVelmora* TBandejaPendientes::Entrada(TImagenMiniatura* imagen) const
{
    // Linear search by pointer; a thumbnail not in the tray gives nullptr.
    for (const auto& entrada : entradas_)
        if (entrada->oImagen == imagen)
            return entrada.get();
    return nullptr;
}

TThumbnailVelmora* TBandejaPendientes::Seleccionada() const
{
    // -1 or an index past the end both mean no selection.
    if (nIndexArchivo < 0 || nIndexArchivo >= int(entradas_.size()))
        return nullptr;
    return entradas_[std::size_t(nIndexArchivo)].get();
}

void TBandejaPendientes::ThumbnailClick(TImagenMiniatura* imagen)
{
    if (Vacia())
        return;
    // A click on the selected thumbnail only deselects it; a click on another moves the selection
    // there, emitting cambiada twice.
    TThumbnailVelmora* anterior = Seleccionada();
    if (anterior != nullptr)
        DeSeleccionaThumbnail(anterior->oImagen);
    if (anterior == nullptr || anterior->oImagen != imagen)
        SeleccionaThumbnail(imagen);
}

void TBandejaPendientes::SeleccionaThumbnail(TImagenMiniatura* imagen)
{
    TThumbnailVelmora* entrada = Entrada(imagen);
    if (entrada == nullptr)
        return;
    entrada->bSeleccionada = true;
    imagen->update();
    nIndexArchivo = entrada->nIndice;
    emit cambiada();
}

void TBandejaPendientes::DeSeleccionaThumbnail(TImagenMiniatura* imagen)
{
    // The thumbnail is repainted and the selection cleared even when it has no entry.
    if (TThumbnailVelmora* entrada = Entrada(imagen))
        entrada->bSeleccionada = false;
    imagen->update();
    nIndexArchivo = -1;
    emit cambiada();
}

void TBandejaPendientes::AbreMenu(TImagenMiniatura* imagen, const QPoint& global)
{
    // The menu acts on the selected entry, so the thumbnail under the mouse becomes it.
    TThumbnailVelmora* anterior = Seleccionada();
    // A right-click on the thumbnail already selected keeps the selection as it is.
    if (anterior == nullptr || anterior->oImagen != imagen) {
        if (anterior != nullptr)
            DeSeleccionaThumbnail(anterior->oImagen);
        SeleccionaThumbnail(imagen);
    }
    // Without a menu set, a right-click only selects.
    if (menuMiniatura_ != nullptr)
        menuMiniatura_->popup(global);
}

void TBandejaPendientes::Refresca()
{
    // Only repaints; the files on disk are not read again here.
    for (const auto& entrada : entradas_)
        entrada->oImagen->update();
}

void TBandejaPendientes::MarcaSeleccionada()
{
    TThumbnailVelmora* entrada = Seleccionada();
    if (entrada == nullptr)
        return;
    entrada->BorraRecupera();
    // Selecting again repaints the new mark and emits cambiada, so the actions follow it.
    SeleccionaThumbnail(entrada->oImagen);
}

bool TBandejaPendientes::GuardaEntradaEn(TThumbnailVelmora& entrada, const QString& destino, QWidget* propietario)
{
    // On failure the entry keeps its old file and the reason is shown.
    const QString error = MueveImagenPendiente(entrada.FFichero, destino);
    if (!error.isEmpty()) {
        Mensaje_Error(propietario, error, QStringLiteral("Guardar"));
        return false;
    }
    // MueveImagenPendiente has already removed the old file, so the entry must follow the new one.
    entrada.SetFichero(destino);
    emit cambiada();
    return true;
}

void TBandejaPendientes::GuardaSeleccionadaComo(QWidget* propietario)
{
    TThumbnailVelmora* entrada = Seleccionada();
    if (entrada == nullptr)
        return;
    const QString titulo = QStringLiteral("Guardar como...");
    // A missing file is told before the dialog opens.
    if (!QFileInfo::exists(entrada->FFichero)) {
        AvisaNoEncontrado(titulo, entrada->FFichero);
        return;
    }
    const QFileInfo info(entrada->FFichero);
    const QString destino = DialogoGuardarFichero(
        propietario, QStringLiteral("Guardar la imagen seleccionada como ... "), info.absolutePath(), info.fileName(),
        kFiltroGuardar, ExtensionIndex(entrada->FExtension), info.suffix());
    if (!destino.isEmpty())
        GuardaEntradaEn(*entrada, destino, propietario);
}

void TBandejaPendientes::GuardaTodas(QWidget* propietario)
{
    if (Vacia())
        return;
    // The selected entry, or else the first, gives the starting folder and name.
    const TThumbnailVelmora* modelo = Seleccionada() != nullptr ? Seleccionada() : entradas_.front().get();
    const QFileInfo info(modelo->FFichero);
    // If that file is gone the dialog starts in the user's data folder.
    const QString carpeta = info.exists() ? info.absolutePath() : CarpetaDatosUsuario();
    const QString elegido = DialogoGuardarFichero(propietario, QStringLiteral("Guardar todos los archivos como ... "),
                                                  carpeta, modelo->FNombre, kFiltroGuardar, kFiltroTodos);
    if (elegido.isEmpty())
        return;
    const QFileInfo base(elegido);
    int numero = 1;
    for (const auto& entrada : entradas_) {
        if (entrada->bBorrado)
            continue;
        if (!QFileInfo::exists(entrada->FFichero)) {
            AvisaNoEncontrado(QStringLiteral("Guardar Todas"), entrada->FFichero);
            continue;
        }
        // Every file is renamed from the chosen name, whose own suffix is dropped: choosing
        // "lote.pdf" gives "lote_1", "lote_2" and so on, each followed by its entry's FExtension.
        const QString destino =
            QDir(base.absolutePath())
                .filePath(base.completeBaseName() + QLatin1Char('_') + QString::number(numero) + entrada->FExtension);
        // The first failure stops the rest; files already moved stay where they went.
        if (!GuardaEntradaEn(*entrada, destino, propietario))
            return;
        // Only files saved take a number, so skipped entries leave no gaps.
        ++numero;
    }
}

bool TBandejaPendientes::eventFilter(QObject* objeto, QEvent* evento)
{
    // Resizes caused by the tray's own layout are ignored; the event always goes on to the
    // viewport.
    if (objeto == caja_.viewport() && evento->type() == QEvent::Resize && !reorganizando_)
        ColocaTodas();
    return QObject::eventFilter(objeto, evento);
}
