/*
 * Creates every action of the main window: one per row of kAcciones plus a scan and a profile
 * action per profile, all disabled and kept by name in acciones_. An action works only after
 * Atiende connects its handler and records it in atendidas_; Habilita then turns it on when the
 * settings allow it and, for actions that start work, while no work runs. Habilita stores the
 * settings flag in the "configurada" property, so SetLibre can evaluate the work actions again
 * when work starts or ends without asking the settings. An action handled after its Habilita stays
 * off until Habilita is called again.
 */
#include "shell/ventanas/AccionesVelmora.h"

#include <QAction>
#include <QStyle>
#include <QWidget>
#include <stdexcept>

namespace {

// One action: name, caption and hint as UTF-8 text, and a standard style icon.
struct DefinicionAccion {
    const char* nombre;
    const char* titulo;
    const char* pista;
    QStyle::StandardPixmap icono;
};

// Marker for rows without an icon; the constructor skips setIcon for them.
constexpr QStyle::StandardPixmap kSinIcono = QStyle::SP_CustomBase;

// The rows without an icon are the menu twins and submenu entries.
constexpr DefinicionAccion kAcciones[] = {
    {"acTwainTwain", "Twain", "Escanear con Twain (FI60)", QStyle::SP_DesktopIcon},
    {"acTwainICAR", "ICAR", "Escanear con ICAR", QStyle::SP_FileDialogContentsView},
    {"acTwainFi6130", "Fi6130", "Escanear con Fi6130", QStyle::SP_DriveFDIcon},
    {"acArchivosLocal", "Archivo local", "Selecciona una imagen del disco para procesarla",
     QStyle::SP_DialogOpenButton},
    {"acArchivosRemoto", "Archivos remotos", "Procesa los archivos escaneados en el equipo remoto",
     QStyle::SP_DriveNetIcon},
    {"acPerfilCambiar", "Cambiar perfil", "Cambiar el perfil seleccionado", QStyle::SP_FileDialogDetailedView},
    {"acPendientesProcesar", "Procesar", "Procesa todas las imágenes pendientes", QStyle::SP_MediaPlay},
    {"acPendientesProcesar2", "Procesar", "Procesa todas las imágenes pendientes", kSinIcono},
    {"acPendientesRefrescar", "Refrescar", "Refresca el listado de imágenes pendientes", QStyle::SP_BrowserReload},
    {"acPendientesRefrescar2", "Refrescar", "Refresca el listado de imágenes pendientes", kSinIcono},
    {"acPendientesGuardar", "Guardar", "Guarda en disco las imagenes seleccionadas", QStyle::SP_DialogSaveButton},
    {"acPendientesGuardarComo", "&Guardar como", "Guarda en disco la imagen seleccionada", kSinIcono},
    {"acPendientesGuardaTodas", "Guardar &Todas", "Guarda en disco todas las imágenes mostradas", kSinIcono},
    {"acPendientesEliminar", "Marcar / Desmarcar", "Marca/Desmarca la imagen seleccionada",
     QStyle::SP_DialogApplyButton},
    {"acPendientesEliminar2", "Marcar / Desmarcar", "Marca/Desmarca la imagen seleccionada", kSinIcono},
    {"acPendientesDescartar", "Descartar", "Descarta imágenes pendientes de procesar", QStyle::SP_TrashIcon},
    {"acPendientesDescartarMarcadas", "Descartar &Marcadas", "Descarta las imágenes marcadas como DESCARTADA",
     kSinIcono},
    {"acPendientesDescartarTodas", "Descartar &Todas", "Descarta todas las imágenes pendientes de procesar", kSinIcono},
    {"acHistoricoQuitar", "Quitar", "Quitar del histórico los elementos seleccionados", QStyle::SP_DialogDiscardButton},
    {"acHistoricoQuitarTodos", "Quitar todos", "Quitar del histórico todos los elementos",
     QStyle::SP_DialogResetButton},
    {"acHistoricoImprimir", "Imprimir", "Imprime el documento asociado al elemento seleccionado", QStyle::SP_FileIcon},
    {"acGeneralConfiguracion", "Configuración", "Abrir la configuración del programa", QStyle::SP_FileDialogInfoView},
    {"acGeneralSalir", "Salir", "Cerrar la aplicación", QStyle::SP_DialogCloseButton},
    {"acDatosClientes", "Lista clientes", "Listado de clientes con DNIs escaneado", QStyle::SP_DirHomeIcon},
};

// Prefixes of the per-profile names, completed by each profile's suffix. The fixed rows
// "acTwainTwain", "acTwainICAR" and "acTwainFi6130" share the scan prefix, so IniciaTrabajo counts
// them as work too.
const QString kEscaneo = QStringLiteral("acTwain");
const QString kEleccion = QStringLiteral("acPerfiles");
// Dynamic property holding the last settings flag given to Habilita.
const char* const kConfigurada = "configurada";

} // namespace

const QList<GrupoCinta>& GruposCinta()
{
    // A function-local static, built once on first use.
    static const QList<GrupoCinta> grupos = {
        {"RBTwain", "Escáner Twain", {"acTwainTwain", "acTwainICAR", "acTwainFi6130"}},
        {"RGArchivos", "Archivos", {"acArchivosLocal", "acArchivosRemoto"}},
        {"RGPerfil", "Perfiles", {"acPerfilCambiar"}},
        {"RGArchivosPendientes",
         "Archivos pendientes",
         {"acPendientesProcesar", "acPendientesRefrescar", "acPendientesGuardar", "acPendientesEliminar",
          "acPendientesDescartar"}},
        {"RGHistorico", "Histórico", {"acHistoricoQuitar", "acHistoricoQuitarTodos", "acHistoricoImprimir"}},
        {"RGGeneral", "General", {"acGeneralConfiguracion", "acDatosClientes", "acGeneralSalir"}},
    };
    return grupos;
}

TAccionesVelmora::TAccionesVelmora(QWidget& ventana)
{
    for (const DefinicionAccion& d : kAcciones) {
        QAction* accion =
            Crea(ventana, QString::fromLatin1(d.nombre), QString::fromUtf8(d.titulo), QString::fromUtf8(d.pista));
        // The icon comes from the window's style, so it follows the platform's look.
        if (d.icono != kSinIcono)
            accion->setIcon(ventana.style()->standardIcon(d.icono));
    }
    for (const Perfil& perfil : TablaPerfiles()) {
        Crea(ventana, kEscaneo + perfil.sufijoNombres, perfil.tituloEscanear, perfil.pista)
            ->setProperty("Tag", NumeroDe(perfil.numero));
        Crea(ventana, kEleccion + perfil.sufijoNombres, perfil.tituloPerfil, perfil.pista)
            ->setProperty("Tag", NumeroDe(perfil.numero));
    }
}

QAction* TAccionesVelmora::Crea(QWidget& ventana, const QString& nombre, const QString& titulo, const QString& pista)
{
    // The window owns the action; the hash keeps only a pointer to it.
    auto* accion = new QAction(titulo, &ventana);
    accion->setObjectName(nombre);
    accion->setToolTip(pista);
    accion->setStatusTip(pista);
    accion->setEnabled(false);
    // A repeated name replaces the earlier entry in the hash.
    acciones_.insert(nombre, accion);
    return accion;
}

QAction* TAccionesVelmora::Accion(const QString& nombre) const
{
    // value gives nullptr for a name not in the hash.
    QAction* accion = acciones_.value(nombre);
    if (accion == nullptr)
        throw std::logic_error("la ventana principal no tiene la acción " + nombre.toStdString());
    return accion;
}

QList<QAction*> TAccionesVelmora::Acciones(const QStringList& nombres) const
{
    QList<QAction*> lista;
    for (const QString& nombre : nombres)
        lista.append(Accion(nombre));
    return lista;
}

QAction* TAccionesVelmora::Escaneo(const Perfil& perfil) const
{
    return Accion(kEscaneo + perfil.sufijoNombres);
}

QAction* TAccionesVelmora::Eleccion(const Perfil& perfil) const
{
    return Accion(kEleccion + perfil.sufijoNombres);
}

void TAccionesVelmora::Atiende(QAction* accion, QObject& contexto, std::function<void()> manejador)
{
    // The handler is moved into the lambda; the connection ends with contexto. Each call adds one
    // more connection, so handling an action twice runs both handlers.
    QObject::connect(accion, &QAction::triggered, &contexto, [manejador = std::move(manejador)] { manejador(); });
    atendidas_.insert(accion);
}

void TAccionesVelmora::Habilita(const QString& nombre, bool configurada)
{
    QAction* accion = Accion(nombre);
    accion->setProperty(kConfigurada, configurada);
    // For "acArchivosLocal", configured and handled, while work runs (libre_ false), IniciaTrabajo
    // is true and the action stays off; "acHistoricoQuitar" in the same case is enabled.
    accion->setEnabled(configurada && atendidas_.contains(accion) && (libre_ || !IniciaTrabajo(accion)));
}

void TAccionesVelmora::SetLibre(bool libre)
{
    libre_ = libre;
    // Only work actions are evaluated again. One that never went through Habilita has no property,
    // toBool gives false and it stays off.
    for (QAction* accion : std::as_const(acciones_))
        if (IniciaTrabajo(accion))
            Habilita(accion->objectName(), accion->property(kConfigurada).toBool());
}

bool TAccionesVelmora::IniciaTrabajo(const QAction* accion) const
{
    const QString nombre = accion->objectName();
    // Prefix match, so both "acPendientesProcesar" and its twin "acPendientesProcesar2" count.
    return nombre.startsWith(kEscaneo) || nombre.startsWith(QLatin1String("acArchivos"))
        || nombre.startsWith(QLatin1String("acPendientesProcesar"));
}
