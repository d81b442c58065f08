#pragma once
// The shape of the zone's filler: the recogniser reads a blurred filler ('<', a chevron) as an X at
// times, and may be sure of it; the glyph itself tells them apart.
#include <QImage>

// Whether the grey picture of one glyph, cut to its box, is a chevron rather than an X: an X reaches
// the left corners of its box, a chevron's point lies halfway down its left side.
bool EsChevron(const QImage& glifo);
