#pragma once
// Asked when a client who already has a principal document is scanned again: which of the two
// stays principal. The other one goes to the archive (or nothing changes when both are the same).
#include <QDialog>

class TFPreguntaImagenPrincipal : public QDialog {
    Q_OBJECT
public:
    // Results besides Accepted (the new one becomes principal) and Rejected (the same, do nothing).
    static constexpr int MantenerActual = 4;

    // The stored front and back, then the new ones; a file that does not exist leaves its place empty.
    TFPreguntaImagenPrincipal(QWidget* owner, const QString& actualAnverso, const QString& actualReverso,
                              const QString& nuevaAnverso, const QString& nuevaReverso);
};
