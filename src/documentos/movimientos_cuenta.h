#pragma once
// A client's account history, derived from the Store on demand and never stored.

#include <QDateTime>
#include <QString>

#include <vector>

class Store;
struct Cliente;

struct MovimientoCuenta {
    QDateTime fecha{};
    QString concepto{};
    QString detalle{};
    double cargo = 0; // dollars; 0 on a payment line
    double pago = 0;  // dollars; 0 on a charge line
    double saldo = 0; // charges minus payments so far; negative is credit in the client's favour

    double monto() const { return pago > 0 ? pago : cargo; }
};

// Oldest first; the adjustment line, when there is one, last (dated `ahora`).
std::vector<MovimientoCuenta> movimientosCuenta(const Store& store, const Cliente& cliente, const QDateTime& ahora);

// How many lines the account has, and the newest `cuantos` of them as movimientosCuenta gives them (oldest
// first). What shows only the end of a long account writes the texts of those lines alone.
struct UltimosMovimientos {
    std::size_t total = 0;
    std::vector<MovimientoCuenta> lineas;
};
UltimosMovimientos ultimosMovimientosCuenta(const Store& store, const Cliente& cliente, const QDateTime& ahora,
                                            std::size_t cuantos);
