#pragma once

// The Store's products in order of name, as the products screen and the selling catalogue list them. The
// order last worked out is kept between calls, for both screens: a screen opened again, or a notice that
// left the names as they were (most notices: a sale changes stock, not names), finds it instead of
// sorting every product again, and a notice that renamed or added a few sorts only those.

#include <vector>

struct Producto;

namespace productos {

// The rows of `registros` by name in plain character-code order, equal names in their order there, rows
// without a record last.
std::vector<int> ordenPorNombre(const std::vector<const Producto*>& registros);

} // namespace productos
