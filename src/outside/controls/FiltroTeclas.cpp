/*
 * Keeps numeric line edits to the format the suite stores. OnPress judges each printable key by
 * building the text it would produce and matching that against a pattern built from the limits.
 * OnUp cleans whatever got through, such as pastes, and cuts the text to the column width.
 * FiltroNumerico is owned by the box: it runs filtraTecla on each key press and OnUp on each key
 * release with the ReglaNumerica it was given.
 */
#include "outside/controls/FiltroTeclas.h"

#include "outside/text/Rnumcad.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

bool esNumeroValido(const QString& texto, int enteros, int signo, int decimales)
{
    // For example, enteros 5, signo 1 and decimales 2 give -?[0-9]{0,5}(,[0-9]{0,2})?, matched
    // against the whole text. That accepts "-123,4" and rejects "12,345" and "1,2,3". An empty
    // text or a lone "-" also passes, so the box can be cleared and a number started.
    QString patron = QStringLiteral("%1[0-9]{0,%2}").arg(signo ? QStringLiteral("-?") : QString()).arg(enteros);
    if (decimales > 0)
        patron += QStringLiteral("(,[0-9]{0,%1})?").arg(decimales);
    return QRegularExpression(QRegularExpression::anchoredPattern(patron)).match(texto).hasMatch();
}

// The box's text once the key replaces the selection or goes in at the cursor.
QString textoTrasTecla(const QLineEdit* box, QChar tecla)
{
    QString texto = box->text();
    if (box->hasSelectedText())
        return texto.replace(box->selectionStart(), box->selectedText().size(), tecla);
    return texto.insert(box->cursorPosition(), tecla);
}

// Digits, one decimal comma and an optional leading minus, read the way Cad_Float reads numbers.
QString numeroLimpio(const QString& texto, int signo)
{
    // The sign is read from the raw text before DejaSoloNumeros and ComaDecimal rework it, and is
    // put back in front afterwards.
    const bool negativo = signo && texto.trimmed().startsWith(u'-');
    QString limpio = ComaDecimal(DejaSoloNumeros(texto, true));
    const qsizetype coma = limpio.indexOf(u',');
    // Keeps the first comma and drops any later ones, so "12,3,4" becomes "12,34".
    if (coma >= 0)
        limpio = limpio.left(coma + 1) + limpio.mid(coma + 1).remove(u',');
    return negativo ? u'-' + limpio : limpio;
}

class FiltroNumerico : public QObject {
public:
    FiltroNumerico(QLineEdit* box, const ReglaNumerica& regla) : QObject(box), box_(box), regla_(regla) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (objeto != box_)
            return false;
        // Runs on release rather than on press, so it sees the text after the key or paste has
        // been applied.
        if (evento->type() == QEvent::KeyRelease)
            OnUp(box_, regla_.anchura, regla_.signo);
        if (evento->type() == QEvent::KeyPress)
            return filtraTecla(*static_cast<QKeyEvent*>(evento));
        return false;
    }

private:
    // True when the key was dealt with here and must not reach the box.
    bool filtraTecla(const QKeyEvent& tecla)
    {
        const bool atajo = tecla.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Shortcuts such as Ctrl+V, and keys that type nothing or more than one character, reach
        // the box untouched; OnUp cleans up what they produce on release.
        if (atajo || tecla.text().size() != 1)
            return false;
        const QChar escrita = tecla.text().at(0);
        const QChar admitida = OnPress(box_, escrita, regla_.enteros, regla_.signo, regla_.decimales);
        if (admitida == escrita)
            return false;
        // A replaced key, such as "." turned into ",", is inserted here in place of the one typed.
        // A refused key is simply swallowed.
        if (!admitida.isNull())
            box_->insert(QString(admitida));
        return true;
    }

    QLineEdit* box_;
    ReglaNumerica regla_;
};

} // namespace

QChar OnPress(const QLineEdit* box, QChar tecla, int enteros, int signo, int decimales)
{
    // Backspace, Delete and Enter are not printable, so they are never refused.
    if (!tecla.isPrint())
        return tecla;
    const QChar admitida = tecla == u'.' ? QChar(u',') : tecla;
    return esNumeroValido(textoTrasTecla(box, admitida), enteros, signo, decimales) ? admitida : QChar();
}

void OnUp(QLineEdit* box, int anchura, int signo)
{
    const QString texto = box->text();
    const QString limpio = numeroLimpio(texto, signo).left(anchura);
    if (limpio == texto)
        return;
    const int cursor = box->cursorPosition();
    box->setText(limpio);
    // Clamped because the cleaned text may be shorter than the old cursor position.
    box->setCursorPosition(qMin(cursor, static_cast<int>(limpio.size())));
}

void InstalaFiltroNumerico(QLineEdit* box, const ReglaNumerica& regla)
{
    box->installEventFilter(new FiltroNumerico(box, regla));
}
