#include "moneda/tasa.h"

double Tasa::actual = 0;
