#include "data/store.h"

void Store::_sembrar() {}
