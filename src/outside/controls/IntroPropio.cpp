#include "outside/controls/IntroPropio.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

// Claims Enter before shortcuts are looked up, so the box gets it as an ordinary key press.
class FiltroIntro : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* objeto, QEvent* evento) override
    {
        if (evento->type() == QEvent::ShortcutOverride) {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
                evento->accept();
                return true;
            }
        }
        return QObject::eventFilter(objeto, evento);
    }
};

} // namespace

void ConservaIntro(QWidget* caja)
{
    caja->installEventFilter(new FiltroIntro(caja));
}
