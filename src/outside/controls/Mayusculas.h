#pragma once
// Edit boxes whose text is always upper case, as the suite stores names and document numbers: what
// the operator types or pastes is shown and read in capitals.
class QLineEdit;

void EscribeEnMayusculas(QLineEdit* caja);
