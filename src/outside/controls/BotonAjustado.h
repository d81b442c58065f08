#pragma once
// A push button whose caption wraps onto further lines when the window leaves it too narrow for one,
// instead of being cut: the layout gives it the height its lines need at the width it gets.
#include <QPushButton>

class TBotonAjustado : public QPushButton {
public:
    explicit TBotonAjustado(QWidget* parent = nullptr);

    // As narrow as its longest word allows.
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Layouts that do not ask heightForWidth still leave room for the lines through the minimum height.
    void resizeEvent(QResizeEvent* event) override;

private:
    // What the button's frame and padding add around its caption.
    QSize margenes() const;
    QRect rectanguloTexto(int anchuraTexto) const;
};
