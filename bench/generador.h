#pragma once

#include <cstddef>
#include <string>

class QString;
class Store;

// Grows the demo business that `store` holds to `pedidos` orders, keeping its shape: products, clients,
// payments, debts, movements, notices and expenses in the demo's proportion to orders, dates spread over
// the last two years, every order line pointing at an existing product. Deterministic.
void escalarEspacio(Store& store, int pedidos);

// The demo business grown to `pedidos` orders and saved as the workspace `espacio` (in the data folder
// set at the time); the size of its file in bytes, or -1 (said on stderr) when it could not be written.
long long escribirEspacio(const QString& espacio, int pedidos);

// The durability steps the Store's save takes (a temporary file, every byte written, fsync, rename), on
// bytes already encoded: the floor that a save is measured against.
void escribirComoGuardar(const std::string& ruta, const char* datos, std::size_t n);
