#include "outside/controls/Mayusculas.h"

#include <QLineEdit>
#include <QValidator>

namespace {

// A validator may change the text it is given: every edit goes through it before the box shows it,
// so the cursor stays where the operator left it.
class EnMayusculas : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& texto, int&) const override
    {
        texto = texto.toUpper();
        return Acceptable;
    }
};

} // namespace

void EscribeEnMayusculas(QLineEdit* caja)
{
    caja->setValidator(new EnMayusculas(caja));
}
