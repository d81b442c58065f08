#pragma once
// Windows move the focus on Enter through a window-wide shortcut. A box that acts on Enter itself (a
// search box finding the next match) keeps the key: the shortcut does not see it while the box has
// the focus.
class QWidget;

void ConservaIntro(QWidget* caja);
