// The demo business: a small grocery-and-household shop with six months of history, so the app can be
// tried without an account. Catalogue, clients, staff, purchases, tasks and goals are fixed; orders,
// stock levels, expenses and movements come from a generator with a fixed seed, so every seeding gives
// the same shop. Dates are relative to the moment of seeding, so the demo always looks current.
//
// The generator's draws happen in a fixed order, and the data depends on it: every draw is its own
// statement, never two in one expression or argument list, whose evaluation order C++ leaves open.

#include "config/ajustes.h"
#include "config/seguridad.h"
#include "data/aleatorio.h"
#include "data/store.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// One catalogue row. `cat` and `prov` hold the ids of the categories and suppliers created in
// `_sembrar`; the amounts are dollars, since the products made from these rows keep the default
// currency.
struct ProductoFijo {
    const char* nombre;
    const char* cat;
    const char* prov;
    double costo;
    double precio;
    const char* unidad;
};

// A row's position is its identity: row 7 becomes product "pr7" with sku "TD-1008". The offer in
// step 3, the purchase lines in step 6 and the packs in step 15 pick products by this number, so
// new rows in the middle or a reordering would attach them to other goods.
constexpr ProductoFijo kProductos[20] = {
    {"Arroz blanco 1kg", "c1", "p1", 1.10, 1.45, "und"},
    {"Harina de maíz 1kg", "c1", "p1", 0.95, 1.25, "und"},
    {"Pasta larga 500g", "c1", "p1", 0.70, 0.95, "und"},
    {"Aceite vegetal 1L", "c1", "p1", 2.60, 3.30, "und"},
    {"Azúcar refinada 1kg", "c1", "p1", 1.05, 1.40, "und"},
    {"Café molido 250g", "c1", "p1", 2.20, 3.10, "und"},
    {"Refresco cola 2L", "c2", "p2", 1.40, 2.00, "und"},
    {"Agua mineral 1.5L", "c2", "p2", 0.45, 0.80, "und"},
    {"Jugo de naranja 1L", "c2", "p2", 1.30, 1.85, "und"},
    {"Cerveza lata 355ml", "c2", "p2", 0.75, 1.10, "und"},
    {"Detergente en polvo 1kg", "c3", "p3", 2.10, 2.95, "und"},
    {"Cloro 1L", "c3", "p3", 0.65, 1.00, "und"},
    {"Lavaplatos 500ml", "c3", "p3", 1.20, 1.75, "und"},
    {"Papel higiénico x4", "c3", "p3", 1.90, 2.40, "paq"},
    {"Jamón de pierna", "c4", "p4", 6.50, 9.50, "kg"},
    {"Queso blanco", "c4", "p4", 5.20, 7.80, "kg"},
    {"Mortadela", "c4", "p4", 3.10, 4.60, "kg"},
    {"Champú 400ml", "c5", "p3", 3.40, 4.90, "und"},
    {"Jabón de baño x3", "c5", "p3", 1.60, 2.30, "paq"},
    {"Crema dental 100ml", "c5", "p3", 1.30, 1.42, "und"},
};

struct ClienteFijo {
    const char* nombre;
    const char* telefono;
    const char* direccion;
    bool mayorista;
};

// The position gives the id ("cl0" to "cl9") and, in step 12, the seller, so moving a row also
// changes who serves that client.
constexpr ClienteFijo kClientes[10] = {
    {"María González", "0414-318-2290", "Calle Páez, casa 14, San Diego", false},
    {"José Rodríguez", "0424-507-1183", "Av. Bolívar Norte, edif. Camoruco, piso 3", false},
    {"Carmen Pérez", "0412-664-0937", "Urb. La Viña, calle 2, casa 8", false},
    {"Luis Hernández", "0416-245-7719", "Calle Colombia cruce con Rondón, local 2", false},
    {"Ana Martínez", "0426-830-5542", "Res. Los Mangos, torre B, apto 5-2", false},
    {"Carlos Ramírez", "0414-972-3306", "Sector El Trigal, calle 137, casa 21", false},
    {"Rosa Díaz", "0424-158-6670", "Barrio Santa Rosa, vereda 4, casa 33", false},
    {"Bodega El Progreso", "0412-703-4418", "Av. Lara con calle Cedeño, local 7", true},
    {"Abasto Los Hermanos", "0416-519-8824", "Calle Real de Naguanagua, n.º 45", true},
    {"Restaurante Sazón Criollo", "0414-286-9051", "C.C. Paseo Las Industrias, nivel feria", true},
};

// "Crédito" is left out on purpose of this table: step 5 gives it to wholesale clients alone,
// through a draw of its own.
constexpr const char* kMetodos[4] = {"Pago móvil", "Efectivo", "Zelle", "Transferencia"};

// A monthly expense. `base` is the middle of the range the amount is drawn from; `fijo` decides
// whether it appears each month or on a coin toss.
struct GastoFijo {
    const char* concepto;
    const char* categoria;
    double base;
    bool fijo;
};

constexpr GastoFijo kGastos[6] = {
    {"Alquiler del local", "Local", 450, true},
    {"Electricidad", "Servicios", 85, true},
    {"Internet", "Servicios", 35, true},
    {"Bolsas y empaques", "Insumos", 40, false},
    {"Publicidad en redes", "Marketing", 60, false},
    {"Mantenimiento nevera", "Mantenimiento", 75, false},
};

QString u8(const char* s) { return QString::fromUtf8(s); }

// `producto` is a row number of `kProductos`, turned into the product id: 3 gives "pr3". The size
// stays empty because those products have none.
ItemCompra lineaCompra(int producto, double cantidad, double costo)
{
    return ItemCompra{QStringLiteral("pr") + QString::number(producto), QString(), cantidad, costo};
}

} // namespace

// Adds the demo to the Store's lists without clearing them first. The steps depend on their order:
// orders need products and clients, the movement log needs staff names, and sellers, created after
// the orders, are written back into clients and orders in steps 12 and 13. Orders must be in
// `pedidos` before the goals are totalled in step 14.
void Store::_sembrar()
{
    // One generator serves all the steps, so a draw added, removed or made conditional in one of
    // them changes the values of those that follow.
    Aleatorio r(7);
    // Read once and reused, so that the dates set below are offsets from the same instant even if
    // seeding takes a while.
    const FechaHora ahora = FechaHora::ahora();
    const FechaHora hoy = ahora.inicioDelDia();
    const FechaHora::Campos campos = ahora.campos();

    // 1. Categories.
    auto categoriaFija = [this](const char* id, const char* nombre, double margen, std::int64_t color) {
        categorias.push_back(std::make_shared<Categoria>(Categoria{u8(id), u8(nombre), margen, color}));
    };
    categoriaFija("c1", "Víveres", 22, 0xFF0B97A9);
    categoriaFija("c2", "Bebidas", 28, 0xFF0E9F8E);
    categoriaFija("c3", "Limpieza", 30, 0xFF2E8BE6);
    categoriaFija("c4", "Charcutería", 35, 0xFFE07A16);
    categoriaFija("c5", "Cuidado personal", 32, 0xFFE5486F);

    // 2. Suppliers.
    auto proveedorFijo = [this](const char* id, const char* nombre, const char* rif, const char* contacto,
                                const char* telefono, std::int64_t credito) {
        proveedores.push_back(std::make_shared<Proveedor>(Proveedor{u8(id), u8(nombre), u8(rif), u8(contacto),
                                                                    u8(telefono), credito, true}));
    };
    proveedorFijo("p1", "Distribuidora Andina", "J-40317826-5", "Ricardo Mendoza", "0414-401-2287", 15);
    proveedorFijo("p2", "Bebidas del Centro", "J-29874513-0", "Gabriela Suárez", "0424-612-9034", 7);
    proveedorFijo("p3", "Higiene Total C.A.", "J-31056478-2", "Fernando Rojas", "0412-835-4461", 30);
    proveedorFijo("p4", "Embutidos La Granja", "J-50129384-7", "Patricia Morales", "0416-377-0158", 0);

    // 3. Products pr0 to pr19; every sixth one nearly out of stock.
    const std::size_t primerProducto = productos.size();
    // The minimum is drawn before the stock and falls between 10 and 24. Rows 0, 6, 12 and 18 get
    // 0 to 7 units, which is below any minimum; the others get 15 to 134. Either branch of the
    // stock choice makes exactly one draw.
    for (int i = 0; i < 20; ++i) {
        const ProductoFijo& f = kProductos[i];
        const double min = r.nextInt(15) + 10;
        const double stock = (i % 6 == 0) ? r.nextInt(8) : r.nextInt(120) + 15;
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("pr") + QString::number(i);
        p->sku = QStringLiteral("TD-") + QString::number(1001 + i);
        p->nombre = u8(f.nombre);
        p->cat = u8(f.cat);
        p->prov = u8(f.prov);
        p->unidad = u8(f.unidad);
        p->stock = stock;
        p->min = min;
        p->costoBase = f.costo;
        p->precioBase = f.precio;
        // Mineral water is on offer at 0.70 against a price of 0.80, still above its cost of 0.45.
        // It has to be set before step 5, whose order lines charge the offer when there is one.
        if (i == 7)
            p->ofertaBase = 0.70;
        productos.push_back(p);
    }
    // Counts from the first product added here, so products already in the list do not shift the
    // numbering. The reference stays valid when `productos` grows later, because the list holds
    // pointers and the product itself does not move.
    auto productoDemo = [&](int i) -> Producto& { return *productos[primerProducto + std::size_t(i)]; };

    // 4. Clients cl0 to cl9; the last three are businesses that buy wholesale.
    const std::size_t primerCliente = clientes.size();
    for (int i = 0; i < 10; ++i) {
        const ClienteFijo& f = kClientes[i];
        auto c = std::make_shared<Cliente>();
        c->id = QStringLiteral("cl") + QString::number(i);
        c->nombre = u8(f.nombre);
        c->telefono = u8(f.telefono);
        c->direccion = u8(f.direccion);
        c->mayorista = f.mayorista;
        clientes.push_back(c);
    }

    // 5. 900 orders over the last 180 days, recent days a little likelier.
    const QString credito = QStringLiteral("Crédito");
    // Holds just the orders made here, apart from others the Store may have. The pointers are
    // shared with `pedidos`, so what step 13 writes through this list reaches the Store's orders.
    Lista<Pedido> nuevos;
    nuevos.reserve(900);
    for (int i = 0; i < 900; ++i) {
        const double u = r.nextDouble();
        // The exponent above 1 pulls the draw towards 0, that is, towards today: 0.5 gives about
        // 81 days instead of 90.
        const int dias = static_cast<int>(180 * std::pow(u, 1.15));

        FechaHora fecha;
        // The first six orders are 10, 28, 46, 64, 82 and 100 minutes old, to match the open
        // states they get below. They skip the hour and minute draws.
        if (i <= 5) {
            fecha = ahora.masMinutos(-(18 * i + 10));
        } else {
            const int horas = static_cast<int>(r.nextInt(10));
            const int minutos = static_cast<int>(r.nextInt(60));
            fecha = ahora.masDias(-dias).masHoras(-horas).masMinutos(-minutos);
        }

        std::vector<ItemPedido> items;
        // Counts attempts, not lines. The first attempt always goes through, as the bound is at
        // least 1, and it cannot meet a duplicate, so no order is left empty. The second passes
        // four times in five, the third three in five, and after five the loop must stop.
        int intentos = 0;
        for (;;) {
            // The bound is drawn afresh before every attempt: 1 to 5 lines, fewer likelier.
            const int tope = static_cast<int>(r.nextInt(5)) + 1;
            if (intentos >= tope)
                break;
            ++intentos;
            const int j = static_cast<int>(r.nextInt(20));
            const QString id = QStringLiteral("pr") + QString::number(j);
            const bool yaEsta = std::any_of(items.begin(), items.end(),
                                            [&](const ItemPedido& it) { return it.productoId == id; });
            // A product appears at most once per order. The repeat still uses up an attempt, and
            // it leaves before the quantity is drawn, so moving that draw above this test would
            // alter the sequence.
            if (yaEsta)
                continue;
            const double cantidad = r.nextInt(7) + 1;
            const Producto& prod = productoDemo(j);
            // The base price can be used as dollars directly because the twenty fixed products are
            // priced in USD. The final 0 makes it a line of units, not packs.
            items.push_back(ItemPedido{id, cantidad, prod.ofertaBase ? *prod.ofertaBase : prod.precioBase, QString(),
                                       0});
        }

        const Cliente& cliente = *clientes[primerCliente + r.nextInt(10)];

        QString pago;
        // The draw on the right runs for wholesale clients only, thanks to the short circuit;
        // swapping the two conditions would consume a draw for everybody. About one wholesale
        // order in three is on credit, and the rest take a second draw for the method.
        if (cliente.mayorista && r.nextInt(3) == 0)
            pago = credito;
        else
            pago = QString::fromUtf8(kMetodos[r.nextInt(4)]);

        // Orders 0 and 1 are new, 2 and 3 in preparation, 4 and 5 on their way, with no draw. From
        // the seventh on, about one in 25 is cancelled and the others count as delivered.
        EstadoPedido estado = EstadoPedido::entregado;
        if (i <= 1)
            estado = EstadoPedido::nuevo;
        else if (i <= 3)
            estado = EstadoPedido::preparando;
        else if (i <= 5)
            estado = EstadoPedido::enCamino;
        else if (r.nextInt(25) == 0)
            estado = EstadoPedido::cancelado;

        // Wholesale clients take six times the units at 8 % off: 3 units at 1.45 become 18 at
        // 1.334. The discount is a plain factor here; the wholesale prices of step 15 are not set
        // yet and play no part.
        if (cliente.mayorista)
            for (ItemPedido& it : items) {
                it.cantidad *= 6;
                it.precio *= 0.92;
            }

        const double envio = r.nextInt(2) == 0 ? 2 : 0;

        bool pagada = true;
        // Credit drawn less than 25 days back is still owed, while older credit counts as settled.
        // The coin toss for the first six orders happens only when this first test fails.
        if (pago == credito && dias < 25)
            pagada = false;
        else if (i <= 5)
            pagada = r.nextInt(2) != 0;

        auto p = std::make_shared<Pedido>();
        p->id = QStringLiteral("pe") + QString::number(i);
        p->numero = 2400 - i;
        // Besides the id, the order takes copies of the client's name, phone and address, so later
        // edits to the client leave it as it was.
        p->clienteId = cliente.id;
        p->cliente = cliente.nombre;
        p->telefono = cliente.telefono;
        p->direccion = cliente.direccion;
        p->pago = pago;
        p->fecha = fecha;
        p->items = std::move(items);
        p->estado = estado;
        p->envio = envio;
        p->pagada = pagada;
        nuevos.push_back(std::move(p));
    }
    // Newest first; a stable sort keeps equal date-times in the order they were made, so the result
    // does not depend on the sort's implementation.
    std::stable_sort(nuevos.begin(), nuevos.end(), [](const auto& a, const auto& b) { return a->fecha > b->fecha; });
    // Numbers are given after the sort so that they fall with the date: the newest order is 3400
    // and the last of the 900 is 2501.
    for (std::size_t j = 0; j < nuevos.size(); ++j)
        nuevos[j]->numero = 3400 - std::int64_t(j);
    pedidos.insert(pedidos.end(), nuevos.begin(), nuevos.end());

    // 6. Purchase orders. Receiving is not replayed: stock stays as drawn.
    auto compraFija = [this](const char* id, const char* numero, const char* prov, FechaHora fecha,
                             std::vector<ItemCompra> items, EstadoCompra estado, bool pagada) {
        // The fields are filled by position, so the argument order here must follow the
        // declaration of `Compra`.
        compras.push_back(std::make_shared<Compra>(Compra{u8(id), u8(numero), u8(prov), fecha, std::move(items), estado,
                                                          pagada}));
    };
    // The unit costs repeat those of `kProductos` by hand, and each purchase holds goods of its
    // own supplier. This one adds up to 55.00 + 57.00 + 62.40 = 174.40; a cost changed in the
    // catalogue has to be changed here too.
    compraFija("oc1", "OC-0042", "p1", ahora.masDias(-12),
               {lineaCompra(0, 50, 1.10), lineaCompra(1, 60, 0.95), lineaCompra(3, 24, 2.60)}, EstadoCompra::recibida,
               false);
    compraFija("oc2", "OC-0043", "p2", ahora.masDias(-9), {lineaCompra(6, 36, 1.40), lineaCompra(7, 48, 0.45)},
               EstadoCompra::recibida, true);
    compraFija("oc3", "OC-0044", "p3", ahora.masDias(-2), {lineaCompra(10, 20, 2.10), lineaCompra(13, 30, 1.90)},
               EstadoCompra::enviada, false);
    compraFija("oc4", "OC-0045", "p4", ahora, {lineaCompra(14, 8, 6.50), lineaCompra(15, 10, 5.20)},
               EstadoCompra::borrador, false);

    // 7. Expenses of the last six months: the fixed ones every month, the others on a coin toss.
    for (int m = 0; m < 6; ++m) {
        // `m` counts months back, 0 being the current one. Fixed expenses pass the test below
        // without a draw, so flipping `fijo` on a row also shifts the sequence.
        for (const GastoFijo& t : kGastos) {
            if (!t.fijo && r.nextInt(2) == 0)
                continue;
            auto g = std::make_shared<Gasto>();
            g->id = nuevoId();
            g->concepto = u8(t.concepto);
            g->categoria = u8(t.categoria);
            g->fijo = t.fijo;
            // Varies the amount by up to 10 % either way: a rent of 450 lands between 405 and 495.
            const double factor = 0.9 + 0.2 * r.nextDouble();
            g->monto = t.base * factor;
            // Days 3 to 22 exist in every month, February included.
            const int dia = static_cast<int>(r.nextInt(20)) + 3;
            // The month may leave the range 1 to 12: seeding in February, `m` = 3 asks for month
            // -1, meaning November of the year before. This relies on FechaHora::local carrying
            // the excess into the year.
            g->fecha = FechaHora::local(campos.anio, campos.mes - m, dia);
            gastos.push_back(std::move(g));
        }
    }
    std::stable_sort(gastos.begin(), gastos.end(), [](const auto& a, const auto& b) { return a->fecha > b->fecha; });

    // 8. Tasks around today.
    auto tarea = [&](const char* titulo, std::int64_t horas, std::int64_t prioridad, bool hecha) {
        // `horas` counts from today's midnight, not from now: 10 is ten this morning, 33 is nine
        // tomorrow morning, 80 is eight in the morning three days ahead, and -24 is the start of
        // yesterday.
        auto t = std::make_shared<Tarea>();
        t->id = nuevoId();
        t->titulo = u8(titulo);
        t->fecha = hoy.masHoras(horas);
        t->hecha = hecha;
        t->prioridad = prioridad;
        tareas.push_back(std::move(t));
    };
    tarea("Llamar a Distribuidora Andina por el pedido", 10, 0, false);
    tarea("Revisar fechas de vencimiento en charcutería", 15, 1, false);
    tarea("Pagar internet", 33, 0, false);
    tarea("Inventario físico de bebidas", 80, 2, false);
    tarea("Reunión con el equipo de delivery", -24, 1, true);

    // 9. Goals, due on the last day of this month.
    const FechaHora finDeMes = FechaHora::local(campos.anio, campos.mes + 1, 0);
    // Returns the goal as well as storing it, so that step 14 can fill in the progress of the two
    // that are computed from orders.
    auto meta = [&](const char* titulo, double objetivo, double actual, const char* unidad) {
        auto m = std::make_shared<Meta>();
        m->id = nuevoId();
        m->titulo = u8(titulo);
        m->unidad = u8(unidad);
        m->objetivo = objetivo;
        m->actual = actual;
        m->vence = finDeMes;
        metas.push_back(m);
        return m;
    };
    // Both computed goals start at 0 and get their figure in step 14. The one for new clients
    // keeps its fixed 14 of 25.
    const auto metaVentas = meta("Ventas del mes", 9000, 0, "$");
    const auto metaOrdenes = meta("Órdenes del mes", 220, 0, "órdenes");
    meta("Clientes nuevos", 25, 14, "clientes");

    // 10. Staff, without logins.
    auto empleado = [&](const char* nombre, const char* rol, const char* telefono, double sueldo,
                        std::int64_t pedidosMes, double calificacion, bool activo) {
        auto e = std::make_shared<Empleado>();
        e->id = nuevoId();
        e->nombre = u8(nombre);
        e->rol = u8(rol);
        e->telefono = u8(telefono);
        e->sueldo = sueldo;
        e->activo = activo;
        e->pedidosMes = pedidosMes;
        e->calificacion = calificacion;
        equipo.push_back(e);
        return e;
    };
    const auto cajera = empleado("Yolanda Rivas", "Cajera", "0414-590-3318", 320, 0, 4.8, true);
    const auto preparador = empleado("Miguel Torres", "Preparador", "0424-731-6605", 300, 64, 4.5, true);
    empleado("Jesús Blanco", "Delivery", "0412-918-2274", 260, 41, 4.7, true);
    empleado("Andrés Salazar", "Delivery", "0416-402-8893", 260, 37, 4.9, true);
    empleado("Ramón Guerrero", "Almacén", "0426-115-7740", 280, 0, 3.9, false);

    // 11. A log of stock movements over the last four days; not applied to stock.
    auto primerNombre = [](const QString& nombre) { return nombre.section(u' ', 0, 0); };
    const QString usuarios[3] = {primerNombre(cajera->nombre), primerNombre(preparador->nombre),
                                 QStringLiteral("Administrador")};
    constexpr TipoMovimiento kTipos[3] = {TipoMovimiento::entrada, TipoMovimiento::salida, TipoMovimiento::ajuste};
    constexpr const char* kMotivos[5] = {"Venta mostrador", "Merma", "Recepción", "Conteo físico", "Devolución"};
    for (int i = 0; i < 14; ++i) {
        auto mv = std::make_shared<Movimiento>();
        mv->productoId = QStringLiteral("pr") + QString::number(r.nextInt(20));
        mv->tipo = kTipos[r.nextInt(3)];
        mv->cantidad = r.nextInt(30) + 1;
        mv->motivo = u8(kMotivos[r.nextInt(5)]);
        // Entries are seven hours apart plus 0 to 4 drawn hours, so two neighbours are at least
        // three hours from each other and the log comes out newest first without a sort. The last
        // one, `i` = 13, is 91 to 95 hours old, just under four days.
        const std::int64_t horas = 7 * i + std::int64_t(r.nextInt(5));
        mv->fecha = ahora.masHoras(-horas);
        mv->usuario = usuarios[r.nextInt(3)];
        movimientos.push_back(std::move(mv));
    }

    // 12. Sellers at the head of the team, with the demo logins of the build settings.
    struct VendedorFijo {
        const char* id;
        const char* nombre;
        const char* telefono;
        double calificacion;
        double comision;
    };
    constexpr VendedorFijo kVendedores[3] = {
        {"v1", "Daniela Vargas", "0414-227-6039", 4.8, 5},
        {"v2", "Alejandro Medina", "0424-864-1192", 4.4, 4},
        {"v3", "Valentina", "0412-349-5507", 4.6, 5},
    };
    Lista<Empleado> vendedoresDemo;
    for (int k = 0; k < 3; ++k) {
        const VendedorFijo& f = kVendedores[k];
        auto e = std::make_shared<Empleado>();
        e->id = u8(f.id);
        e->nombre = u8(f.nombre);
        e->rol = QStringLiteral("Vendedor");
        e->telefono = u8(f.telefono);
        e->sueldo = 250;
        e->activo = true;
        e->calificacion = f.calificacion;
        // The address is trimmed and lowercased before hashing because the hash takes it as input
        // along with the password; hashing another spelling would give a value that does not
        // belong to the stored address. The settings must list an address for each of the three
        // sellers.
        e->email = QString::fromUtf8(ajustes::demoCorreosVendedores[k]).trimmed().toLower();
        e->claveHash = hashClave(e->email, QString::fromUtf8(ajustes::demoClave));
        e->comision = f.comision;
        vendedoresDemo.push_back(std::move(e));
    }
    // Inserted in a single call, which keeps v1, v2, v3 in that order ahead of the staff from step
    // 10.
    equipo.insert(equipo.begin(), vendedoresDemo.begin(), vendedoresDemo.end());
    for (std::size_t j = primerCliente; j < clientes.size(); ++j) {
        // Clients go round in fours: three sellers, then nobody, which stands for the owner. So
        // cl0 goes to v1, cl1 to v2, cl2 to v3, cl3 to none, and cl4 starts again with v1.
        const std::size_t resto = (j - primerCliente) % 4;
        clientes[j]->vendedor = resto < 3 ? vendedoresDemo[resto]->id : QString();
    }

    // 13. Orders take their client's seller; the sellers' sales of the last three days become notices.
    QHash<QString, const Cliente*> clientePorId;
    // Maps by id spare a scan of the lists for each of the 900 orders. They hold bare pointers,
    // which stay good because the Store's lists keep the records alive throughout.
    for (std::size_t j = primerCliente; j < clientes.size(); ++j)
        clientePorId.insert(clientes[j]->id, clientes[j].get());
    QHash<QString, const Empleado*> miembroPorId;
    for (auto it = equipo.rbegin(); it != equipo.rend(); ++it) // the first of an id wins
        miembroPorId.insert((*it)->id, it->get());
    // Orders were built before the sellers existed, so the link is filled in now. The commission
    // rate is copied into the order, and a later change to the seller's rate does not touch it.
    // Orders of clients without a seller keep an empty author and a rate of 0.
    for (const auto& p : nuevos) {
        const Cliente* c = clientePorId.value(p->clienteId, nullptr);
        p->vendedor = c ? c->vendedor : QString();
        if (const Empleado* e = miembroPorId.value(p->vendedor, nullptr)) {
            p->creadaPor = e->nombre;
            p->comisionPct = e->comision;
        }
    }
    std::vector<const Pedido*> avisados;
    // `nuevos` is sorted newest first, so stopping at ten keeps the ten latest sales that qualify.
    // An order 2 days and 23 hours old still passes; one of three full days does not.
    for (const auto& p : nuevos) {
        if (avisados.size() >= 10)
            break;
        if (!p->vendedor.isEmpty() && ahora.diferencia(p->fecha) / FechaHora::microsPorDia < 3)
            avisados.push_back(p.get());
    }
    const std::size_t primeraNotificacion = notificaciones.size();
    // Goes from the oldest sale to the newest, so the latest one is announced last, as it would be
    // in real use.
    for (auto it = avisados.rbegin(); it != avisados.rend(); ++it)
        if (const Empleado* e = miembroPorId.value((*it)->vendedor, nullptr))
            notificarVenta(*e, **it, true);
    const std::size_t avisos = notificaciones.size() - primeraNotificacion;
    // Marks up to three notices at the head of the list as unread. The bound also covers a seeding
    // that produced fewer than three, or none.
    for (std::size_t k = 0; k < std::min<std::size_t>(3, avisos); ++k)
        notificaciones[k]->leida = false;

    // 14. This month's goals as of the seeding.
    metaVentas->actual = ventasMes();
    // Counts this month's orders over the whole of `pedidos`, cancelled ones left out. The result
    // is a plain number stored in the goal.
    int ordenesMes = 0;
    for (const auto& p : pedidos)
        if (p->valido() && _esEsteMes(p->fecha))
            ++ordenesMes;
    metaOrdenes->actual = ordenesMes;

    // 15. Packs and wholesale prices.
    Producto& harina = productoDemo(1);
    harina.mayorBase = 1.12;
    harina.bultoBase = 22.00;
    harina.unidadesBulto = 20;
    Producto& refresco = productoDemo(6);
    refresco.mayorBase = 1.80;
    refresco.bultoBase = 10.80;
    refresco.unidadesBulto = 6;

    // 16. A clothing category.
    categoriaFija("c6", "Ropa y calzado", 40, 0xFF8E44AD);

    // 17. Products with sizes, and one priced in bolívares.
    auto franela = std::make_shared<Producto>();
    franela->id = QStringLiteral("pr20");
    franela->sku = QStringLiteral("TD-1021");
    franela->nombre = QStringLiteral("Franela básica algodón");
    franela->cat = QStringLiteral("c6");
    franela->prov = QStringLiteral("p3");
    franela->costoBase = 4;
    franela->precioBase = 8;
    franela->tallas = Tallas{
        {QStringLiteral("S"), 5}, {QStringLiteral("M"), 12}, {QStringLiteral("L"), 9}, {QStringLiteral("XL"), 3}};
    // Taken from the sizes so that the total and its parts agree: 5 + 12 + 9 + 3 = 29. Changing a
    // size above needs no second edit here.
    franela->stock = franela->tallas.suma();
    franela->min = 6;
    productos.push_back(franela);

    auto zapato = std::make_shared<Producto>();
    zapato->id = QStringLiteral("pr21");
    zapato->sku = QStringLiteral("TD-1022");
    zapato->nombre = QStringLiteral("Zapato deportivo");
    zapato->cat = QStringLiteral("c6");
    zapato->prov = QStringLiteral("p3");
    zapato->costoBase = 14;
    zapato->precioBase = 25;
    zapato->tallas = Tallas{{QStringLiteral("37"), 2},
                            {QStringLiteral("38"), 4},
                            {QStringLiteral("39"), 5},
                            {QStringLiteral("40"), 3},
                            {QStringLiteral("41"), 2}};
    // The same rule as for the previous product: 2 + 4 + 5 + 3 + 2 = 16.
    zapato->stock = zapato->tallas.suma();
    zapato->min = 6;
    productos.push_back(zapato);

    auto pan = std::make_shared<Producto>();
    pan->id = QStringLiteral("pr22");
    pan->sku = QStringLiteral("TD-1023");
    pan->nombre = QStringLiteral("Pan canilla");
    pan->cat = QStringLiteral("c1");
    pan->prov = QStringLiteral("p1");
    // Makes the two amounts below bolívares, not dollars. Their dollar value comes from the
    // current rate and is 0 while none is known, so this product exercises the conversion in the
    // demo.
    pan->moneda = QStringLiteral("VES");
    pan->costoBase = 180;
    pan->precioBase = 260;
    pan->stock = 40;
    pan->min = 10;
    productos.push_back(pan);
}
