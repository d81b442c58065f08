#pragma once
// Key filters of numeric edit boxes: digits, one decimal comma and an optional leading minus, with a
// limit on the digits before and after the comma.
#include <QChar>

class QLineEdit;

// What a key typed into the box becomes: the key itself, "," for a "." (the keypad's decimal key), or
// a null QChar when it would break the number (a letter, a second comma, one digit too many).
// enteros is the most digits before the comma, decimales after it (0: no comma at all); signo not 0
// allows a leading "-". Control characters (backspace, Enter) pass untouched. The text that would
// result is judged, so typing over a selection or in the middle of the text counts as it should.
QChar OnPress(const QLineEdit* box, QChar tecla, int enteros, int signo, int decimales);

// Once a key is released: repairs what got past OnPress (a pasted "1.234,56" becomes "1234,56", other
// characters go) and cuts the text to anchura characters, the width of the column it is stored in.
void OnUp(QLineEdit* box, int anchura, int signo);

struct ReglaNumerica {
    int enteros;
    int signo;
    int decimales;
    int anchura;
};

// Makes the box call OnPress on every key press and OnUp on every key release with these limits.
// The filter belongs to the box and goes with it.
void InstalaFiltroNumerico(QLineEdit* box, const ReglaNumerica& regla);
