/*
 * Sizes and paints a push button whose caption wraps. margenes measures what the style adds around
 * the contents, and rectanguloTexto lays out the caption word-wrapped at a given width.
 * heightForWidth and minimumSizeHint combine the two measures. paintEvent draws the frame without
 * text, then draws the wrapped caption in the style's contents rectangle with the same flags that
 * were used to measure it, so the drawing fits the height that was requested.
 */
#include "outside/controls/BotonAjustado.h"

#include <QStyleOptionButton>
#include <QStylePainter>

#include <algorithm>
#include <climits>

namespace {

constexpr int kFlagsTexto = Qt::AlignCenter | Qt::TextWordWrap;

} // namespace

TBotonAjustado::TBotonAjustado(QWidget* parent) : QPushButton(parent)
{
    QSizePolicy politica = sizePolicy();
    politica.setHorizontalPolicy(QSizePolicy::Preferred); // narrower than one line when it must
    politica.setHeightForWidth(true);
    setSizePolicy(politica);
}

QSize TBotonAjustado::margenes() const
{
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    // A 1000-pixel dummy content keeps a style's minimum button width from counting as margin;
    // subtracting it back leaves only the frame and padding.
    const QSize contenido(1000, fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_PushButton, &opcion, contenido, this) - contenido;
}

QRect TBotonAjustado::rectanguloTexto(int anchuraTexto) const
{
    // The height is unbounded and the width is at least 1, so a button squeezed below its margins
    // still lays out. At width 0 every word gets its own line.
    return fontMetrics().boundingRect(QRect(0, 0, std::max(anchuraTexto, 1), INT_MAX), kFlagsTexto, text());
}

QSize TBotonAjustado::minimumSizeHint() const
{
    // Uses the widest single word, because wrapping never breaks inside a word. "Abrir
    // configuración" is therefore as narrow as "configuración" plus the margins.
    int palabra = 0;
    for (const QString& trozo : text().split(u' ', Qt::SkipEmptyParts))
        palabra = std::max(palabra, fontMetrics().horizontalAdvance(trozo));
    const QSize margen = margenes();
    return {palabra + margen.width(), heightForWidth(palabra + margen.width())};
}

int TBotonAjustado::heightForWidth(int width) const
{
    const QSize margen = margenes();
    // Never shorter than an ordinary one-line button, so short captions keep the style's usual
    // height.
    return std::max(QPushButton::sizeHint().height(),
                    rectanguloTexto(width - margen.width()).height() + margen.height());
}

void TBotonAjustado::resizeEvent(QResizeEvent* event)
{
    QPushButton::resizeEvent(event);
    // Recomputed for every width, so the button cannot be squeezed shorter than its wrapped
    // caption.
    setMinimumHeight(heightForWidth(width()));
}

void TBotonAjustado::paintEvent(QPaintEvent*)
{
    QStylePainter pintor(this);
    QStyleOptionButton opcion;
    initStyleOption(&opcion);
    const QString texto = opcion.text;
    // The caption is taken out before the style draws the button, so it is not also drawn on a
    // single unwrapped line. It is put back for the contents rectangle.
    opcion.text.clear();
    pintor.drawControl(QStyle::CE_PushButton, opcion);
    opcion.text = texto;
    const QRect donde = style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, this);
    pintor.drawItemText(donde, kFlagsTexto, opcion.palette, isEnabled(), texto, QPalette::ButtonText);
}
