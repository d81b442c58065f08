#pragma once
// The full-size picture viewer opened from the client window's image menu.
#include <QDialog>
#include <QImage>

class VisorImagen : public QDialog {
    Q_OBJECT
public:
    // Shows `imagen` at 100 % in a scrollable window titled `titulo`, sized to the picture but
    // never larger than the screen it opens on.
    VisorImagen(const QImage& imagen, const QString& titulo, QWidget* owner = nullptr);
};
