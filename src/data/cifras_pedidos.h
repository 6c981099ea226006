#pragma once

// The order figures of the home screen and the sidebar's badges, worked out together in one pass over
// the orders the first time one of them is asked for, and kept while what they were worked out from
// stays the same: the generation, the lists they read (tests and tools fill them without a notice), the
// rate the costs convert at, and the local day of the app clock (the month follows from the day). The
// window asks for a dozen of them on every rebuild, some twice, and each used to be a pass of its own.
//
// What the alerts read from the orders depends on the clock to the minute, so only the orders that can
// raise one are kept here; the alerts measure them against the clock at every call.

#include "data/store.h"

#include <cstdint>
#include <vector>

struct Store::CifrasPedidos {
    // How many days back the daily totals reach: the widest chart of the home screen. A longer series
    // is worked out by a pass of its own.
    static constexpr int diasGuardados = 90;

    // A list as it was: its storage, its size and its first and last records. A list filled again or
    // replaced without a notice is surely another list then.
    struct Huella {
        const void* datos = nullptr;
        std::size_t tamano = 0;
        const void* primero = nullptr;
        const void* ultimo = nullptr;

        template<class T>
        static Huella de(const Lista<T>& lista)
        {
            return {lista.data(), lista.size(), lista.empty() ? nullptr : lista.front().get(),
                    lista.empty() ? nullptr : lista.back().get()};
        }
        friend bool operator==(const Huella&, const Huella&) = default;
    };
    struct Origen {
        std::uint64_t generacion = 0;
        Huella pedidos;
        Huella productos;
        Huella categorias;
        std::uint64_t tasa = 0; // the bits of TasaVigente::actual
        friend bool operator==(const Origen&, const Origen&) = default;
    };
    Origen origen;
    // Today's local day, [hoyDesde, hoyHasta) in microseconds.
    std::int64_t hoyDesde = 0;
    std::int64_t hoyHasta = 0;

    bool vigentePara(const Origen& o, std::int64_t ahora) const
    {
        return o == origen && ahora >= hoyDesde && ahora < hoyHasta;
    }

    // Each sum adds its orders in the order of the list, as a pass of its own would.
    double ventasMes = 0;
    int pedidosMes = 0;
    double ventasHoy = 0;
    int pedidosHoy = 0;
    double costoVendidoMes = 0;
    int pendientes = 0;
    double porCobrarPedidos = 0; // the orders' part; the debts are added at each call
    std::vector<double> porDia;  // [k]: the total of the day k days back
    std::vector<VentaCategoria> porCategoria;
    std::vector<MasVendido> masVendidos;

    // For the alerts: the new orders, and the date and total of each valid unpaid order, in list order.
    Lista<Pedido> nuevos;
    struct SinCobrar {
        std::int64_t fecha = 0;
        double total = 0;
    };
    std::vector<SinCobrar> sinCobrar;
};
