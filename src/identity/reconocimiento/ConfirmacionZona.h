#pragma once
// A recognised zone confirmed by further readings of the same band: what the check digits cannot
// see (a confusion that still passes them, names, sex, nationality) is judged by agreement.
#include "identity/reconocimiento/ZonaMRZ.h"

#include <functional>

// `primera` is a recognised reading; `otraLectura(0)` and `otraLectura(1)` read the band again
// (another size), the second only when needed. A second reading that differs in what the check
// digits guard means one of the two passed its checks by a confusion they cannot see: the zone is
// not recognised (a third reading would not tell which: the recogniser repeats its confusions at
// other sizes). Names, sex and nationality of two readings that agree are reconciled: their common
// value, or the only one read with confidence. Two readings that give different names with equal
// confidence are decided by a third that is sure of its names, and the names stay doubtful.
DatosZona ConfirmaZona(DatosZona primera, const std::function<DatosZona(int)>& otraLectura);
