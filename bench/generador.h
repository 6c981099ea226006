#pragma once

class Store;

// Grows the demo business that `store` holds to `pedidos` orders, keeping its shape: products, clients,
// payments, debts, movements, notices and expenses in the demo's proportion to orders, dates spread over
// the last two years, every order line pointing at an existing product. Deterministic.
void escalarEspacio(Store& store, int pedidos);
