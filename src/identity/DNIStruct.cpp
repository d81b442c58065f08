#include "identity/DNIStruct.h"

void InicializaStructDNI(TDNIStruct& registro)
{
    // The member initialisers are that state.
    registro = TDNIStruct{};
}
