/*
 * Shows messages with Qt widgets. caja runs a modal QMessageBox with the buttons its kind needs,
 * while emergente and abreEspera build the same frameless note through creaNota and place it.
 * Self-closing notes are kept in emergentes_ and wait notes in esperas_ by number, both as
 * QPointer, so a note that has been deleted reads as null. When the running application is not a
 * QApplication, every message goes to standard error instead.
 */
#include "outside/messagesqt/ServicioMensajesQt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <cstdio>

namespace {

// Gap in pixels between a note and the screen edge, and between stacked notes.
constexpr int margen = 12;

// The callers break lines with a carriage return, as the boxes of the other platform did.
QString conSaltosDeLinea(QString texto)
{
    // \r\n is replaced first so that it gives one line break rather than two.
    return texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
}

QMessageBox::Icon iconoDeCaja(int icono)
{
    switch (icono) {
    case IconoPregunta:
        return QMessageBox::Question;
    case IconoAdvertencia:
        return QMessageBox::Warning;
    case IconoError:
        return QMessageBox::Critical;
    default:
        return QMessageBox::Information;
    }
}

QStyle::StandardPixmap iconoDeNota(int icono)
{
    switch (icono) {
    case IconoPregunta:
        return QStyle::SP_MessageBoxQuestion;
    case IconoAdvertencia:
        return QStyle::SP_MessageBoxWarning;
    case IconoError:
        return QStyle::SP_MessageBoxCritical;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

void poneBotones(QMessageBox& caja, TipoMensaje tipo)
{
    if (tipo == TipoMensaje::SiNo) {
        caja.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        // For SiNo, No is the default button so that pressing Enter does not confirm; for
        // AceptarCancelar the default is Aceptar.
        caja.setDefaultButton(caja.addButton(QStringLiteral("&No"), QMessageBox::NoRole));
    } else if (tipo == TipoMensaje::AceptarCancelar) {
        caja.setDefaultButton(caja.addButton(QStringLiteral("&Aceptar"), QMessageBox::AcceptRole));
        caja.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    } else {
        caja.addButton(QStringLiteral("&Aceptar"), QMessageBox::AcceptRole);
    }
}

QLabel* etiqueta(const QString& texto, bool negrita)
{
    auto* label = new QLabel(conSaltosDeLinea(texto));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (negrita) {
        QFont letra = label->font();
        letra.setBold(true);
        label->setFont(letra);
    }
    return label;
}

// Command-line tools of ours share these routines but have no windows: they get the text on stderr.
bool sinVentanas()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr;
}

void escribeEnConsola(const Mensaje& mensaje)
{
    QStringList partes{mensaje.titulo, mensaje.texto, mensaje.segundoTexto};
    // Empty parts are dropped so that no stray ": " is printed: a title "Error" with only a text
    // gives "Error: text".
    partes.removeAll(QString());
    std::fprintf(stderr, "%s\n", qPrintable(conSaltosDeLinea(partes.join(QStringLiteral(": ")))));
}

} // namespace

ServicioMensajesQt::ServicioMensajesQt(int milisegundosEmergente) : milisegundosEmergente_(milisegundosEmergente) {}

int ServicioMensajesQt::caja(QWidget* propietario, const Mensaje& mensaje)
{
    if (sinVentanas()) {
        escribeEnConsola(mensaje);
        return mensaje.tipo == TipoMensaje::Aviso ? 1 : 0; // nobody to say yes
    }
    QMessageBox caja(propietario);
    caja.setWindowTitle(mensaje.titulo);
    caja.setIcon(iconoDeCaja(mensaje.icono));
    caja.setTextFormat(Qt::PlainText);
    caja.setText(conSaltosDeLinea(mensaje.texto));
    caja.setInformativeText(conSaltosDeLinea(mensaje.segundoTexto));
    poneBotones(caja, mensaje.tipo);
    caja.exec();
    // An Aviso returns 1 however the box was closed.
    if (mensaje.tipo == TipoMensaje::Aviso)
        return 1;
    // Only a button with YesRole or AcceptRole counts as yes; any other role gives 0.
    const QMessageBox::ButtonRole papel = caja.buttonRole(caja.clickedButton());
    return papel == QMessageBox::YesRole || papel == QMessageBox::AcceptRole ? 1 : 0;
}

QWidget* ServicioMensajesQt::creaNota(const Mensaje& mensaje)
{
    auto* nota = new QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The note deletes itself when closed, which is what turns the QPointer copies in emergentes_
    // and esperas_ into null.
    nota->setAttribute(Qt::WA_DeleteOnClose);
    // The note appears without taking focus from the window the user is working in.
    nota->setAttribute(Qt::WA_ShowWithoutActivating);
    nota->setFrameShape(QFrame::Box);
    nota->setWindowTitle(mensaje.titulo);

    auto* icono = new QLabel;
    icono->setPixmap(nota->style()->standardIcon(iconoDeNota(mensaje.icono)).pixmap(32, 32));
    auto* textos = new QVBoxLayout;
    for (const auto& [texto, negrita] :
         {std::pair{mensaje.titulo, true}, std::pair{mensaje.texto, false}, std::pair{mensaje.segundoTexto, true}}) {
        if (!texto.isEmpty())
            textos->addWidget(etiqueta(texto, negrita));
    }
    QBoxLayout* caja = mensaje.estilo.compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0
        ? static_cast<QBoxLayout*>(new QHBoxLayout(nota))
        : static_cast<QBoxLayout*>(new QVBoxLayout(nota));
    caja->addWidget(icono, 0, Qt::AlignTop);
    caja->addLayout(textos, 1);
    // Fixing the width first lets the word wrap settle before adjustSize works out the height that
    // placement uses.
    nota->setFixedWidth(360);
    nota->adjustSize();
    return nota;
}

void ServicioMensajesQt::colocaAbajoDerecha(QWidget* nota)
{
    const QScreen* pantalla = QGuiApplication::primaryScreen();
    const QRect zona = pantalla ? pantalla->availableGeometry() : QRect(0, 0, 1024, 768);
    int abajo = zona.bottom() - margen;
    // The note goes above the highest other open note. With an area whose bottom is 999 and notes
    // whose tops are at 700 and 600, abajo starts at 987, then becomes 688 and finally 588.
    for (const QPointer<QWidget>& abierta : std::as_const(emergentes_)) {
        if (abierta && abierta != nota)
            abajo = qMin(abajo, abierta->geometry().top() - margen);
    }
    nota->move(zona.right() - margen - nota->width(), abajo - nota->height());
}

void ServicioMensajesQt::emergente(const Mensaje& mensaje)
{
    if (sinVentanas()) {
        escribeEnConsola(mensaje);
        return;
    }
    // Entries for notes already closed are dropped first so that the list does not keep growing.
    emergentes_.removeAll(nullptr);
    QWidget* nota = creaNota(mensaje);
    emergentes_.append(nota);
    colocaAbajoDerecha(nota);
    // The timer has the note as its context, so it is dropped if the note goes away sooner.
    QTimer::singleShot(milisegundosEmergente_, nota, &QWidget::close);
    nota->show();
}

quint64 ServicioMensajesQt::abreEspera(QWidget* propietario, const Mensaje& mensaje)
{
    // The number advances even without windows, so the number returned is never 0, as cierraEspera
    // expects.
    ++ultimaEspera_;
    if (sinVentanas()) {
        escribeEnConsola(mensaje);
        return ultimaEspera_;
    }
    QWidget* nota = creaNota(mensaje);
    if (propietario != nullptr) {
        const QRect ventana = propietario->window()->frameGeometry();
        // The note is centred on the owner's top-level window; with no owner it stacks at the
        // bottom right like the other notes.
        nota->move(ventana.center() - nota->rect().center());
    } else {
        colocaAbajoDerecha(nota);
    }
    nota->show();
    esperas_.insert(ultimaEspera_, nota);
    return ultimaEspera_;
}

void ServicioMensajesQt::cierraEspera(quint64 numero)
{
    // take removes the entry even when the note is already gone; an unknown number does nothing.
    const QPointer<QWidget> nota = esperas_.take(numero);
    if (nota)
        nota->close();
}

void ServicioMensajesQt::cierraEmergentes()
{
    // Both containers are cleared afterwards, so a later cierraEspera with a number closed here
    // does nothing.
    for (const QPointer<QWidget>& nota : emergentes_ + esperas_.values()) {
        if (nota)
            nota->close();
    }
    emergentes_.clear();
    esperas_.clear();
}

QList<QWidget*> ServicioMensajesQt::notasAbiertas() const
{
    QList<QWidget*> abiertas;
    for (const QPointer<QWidget>& nota : emergentes_ + esperas_.values()) {
        if (nota && nota->isVisible())
            abiertas.append(nota);
    }
    return abiertas;
}
