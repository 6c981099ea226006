// A seller's installation beside the owner's, against the real local backend. What the seller's screens
// show (the catalogue, the cart and its sale, "Mis ventas", "Mis clientes", a client's detail and
// ledger) fills from what his token reads exactly as it would from the whole business; nothing else of
// the business reaches him; what he sells reaches the owner numbered, at his own commission, with its
// sale notice; and a number one member writes never holds up the owner's next order.

#include "backend_prueba.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "documentos/movimientos_cuenta.h"
#include "entorno_prueba.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "registros_prueba.h"
#include "screens/catalogo/catalogo_logica.h"
#include "screens/clientes/clientes_detalle_logica.h"
#include "screens/clientes/clientes_logica.h"
#include "screens/mis_ventas/mis_ventas_logica.h"
#include "vendedor/carrito_logica.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <memory>

using prueba::backend;
using prueba::claveBuena;
using prueba::esperar;
using namespace std::chrono_literals;

namespace {

// One installation: its own Store on the business's workspace, its own client and session, its own
// engine, which runs only when the test says so.
struct Instalacion {
    // The engine holds a reference to the Store and a raw pointer to the client, so both must
    // outlive it. The destructor below sees to that order by hand.
    std::unique_ptr<Store> store;
    std::unique_ptr<ClienteNube> cliente;
    std::unique_ptr<Sincronizador> sync;
    // Declared after `sync`, so it would be destroyed before it if destruction were left to the
    // implicit order. The slot that appends to it must be gone by then.
    QStringList peticiones; // what the engine asked the backend for, in order

    // The owner passes an empty `negocio` because his business does not exist yet. The test then
    // sets `store->espacio` itself, and must do so before `iniciar`, which reads it.
    explicit Instalacion(const QString& negocio)
    {
        store = std::make_unique<Store>(Store::Semilla::ninguna);
        store->espacio = negocio;
        store->esDemo = false;
        cliente = std::make_unique<ClienteNube>(QUrl(backend().url), backend().clave);
        ClienteNube* c = cliente.get();
        sync = std::make_unique<Sincronizador>(*store, [c] { return c; });
        // With an hour's wait this timer cannot fire within a test, so a change to the Store is
        // not followed by a sync the test did not ask for.
        sync->_espera.setInterval(1h);
        // The slot captures `this`, so an `Instalacion` has to stay where it was built. The
        // `unique_ptr` members forbid copying it, and the declared destructor keeps the compiler
        // from adding a move. With `sync` as both sender and context, the connection ends with the
        // engine.
        QObject::connect(sync.get(), &Sincronizador::peticion, sync.get(),
                         [this](const QString& op, const QString&, int) { peticiones << op; });
    }
    ~Instalacion()
    {
        // The engine goes first, while the Store, the client and `peticiones` it reaches are still
        // alive. The client is released last, with the remaining members.
        sync.reset();
        store.reset();
    }
    void iniciar(bool esDueno)
    {
        esperar(sync->iniciar(esDueno, store->espacio));
        // Stopped only once the start has finished, so that a clock set going during the start
        // does not survive it. From here `peticiones` grows only through the calls the test makes,
        // which the exact comparison of requests further down depends on.
        sync->_reloj.stop();
    }
};

// Runs the backend function with the owner's client, so he must be signed in already. An answer
// without an "id" gives an empty string rather than an error, which is why the callers check the
// result before using it as a key.
QString crearVendedor(ClienteNube& dueno, const QString& nombre, const QString& correo, double comision)
{
    const QJsonObject v = esperar(Nube::funcion(dueno, QStringLiteral("crear-vendedor"),
                                                QJsonDocument(QJsonObject{{"nombre", nombre},
                                                                          {"email", correo},
                                                                          {"clave", claveBuena},
                                                                          {"telefono", ""},
                                                                          {"comision", comision},
                                                                          {"activo", true}})
                                                    .toJson(QJsonDocument::Compact)));
    return v.value(u"id").toString();
}

// Keeps the order of the list, so comparing two results checks the sorting of a screen as well as
// which records are in it.
template<class T>
QStringList idsDe(const Lista<T>& l)
{
    QStringList r;
    for (const auto& x : l)
        r << x->id;
    return r;
}

// Turns each ledger line into text, so that one comparison covers date, concept, detail, charge,
// payment and running balance, and a failure prints them readably. Amounts are rounded to two
// decimals, so 20 reads as "20.00" and differences below that precision do not count. Dates keep
// their milliseconds.
QStringList lineas(const std::vector<MovimientoCuenta>& m)
{
    QStringList r;
    for (const MovimientoCuenta& x : m)
        r << QStringLiteral("%1|%2|%3|%4|%5|%6")
                 .arg(x.fecha.toString(Qt::ISODateWithMs), x.concepto, x.detalle)
                 .arg(x.cargo, 0, 'f', 2)
                 .arg(x.pago, 0, 'f', 2)
                 .arg(x.saldo, 0, 'f', 2);
    return r;
}

} // namespace

// Each test creates its own business with new addresses and gets a fresh `EntornoPrueba`, so
// neither depends on what the other left in the backend or on the order they run in.
class TstVendedorNube : public QObject {
    Q_OBJECT

    std::unique_ptr<EntornoPrueba> _entorno;

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test skips every test of the class when `initTestCase` skips, so a machine without
        // the backend reports a skip and not a failure.
        if (qEnvironmentVariableIsEmpty("TENDALIA_NUBE_INI"))
            QSKIP("sin backend local (TENDALIA_NUBE_INI)");
        QVERIFY(prueba::leerBackend());
    }
    void init()
    {
        _entorno = std::make_unique<EntornoPrueba>();
        // A failed check in `init` keeps the test function itself from running.
        QVERIFY(prueba::sinFallas());
    }
    void cleanup() { _entorno.reset(); }

    void lasPantallasDelVendedorSeLlenan()
    {
        // The owner's business: the catalogue, the books, the team, clients of two sellers and of the
        // business, and their sales, debts and payments.
        Instalacion d(QString{});
        // This has to come before the sellers are created and before the engine starts: both need
        // the owner's client tied to a business, and the id returned here names the workspace.
        const QString negocio = prueba::negocioNuevo(*d.cliente, prueba::correoNuevo("dueno"),
                                                     QStringLiteral("Tienda"));
        d.store->espacio = negocio;
        const QString correoAna = prueba::correoNuevo("ana");
        // The account is created with 7.5 while Ana's team record below says 5. The difference is
        // deliberate for the checks: a sale at 5 can only have taken its commission from the team
        // record.
        const QString ana = crearVendedor(*d.cliente, QStringLiteral("Ana Vende"), correoAna, 7.5);
        const QString beto = crearVendedor(*d.cliente, QStringLiteral("Beto Vende"), prueba::correoNuevo("beto"), 9);
        QVERIFY(!ana.isEmpty() && !beto.isEmpty());
        Store& ds = *d.store;
        ds.usuario = QStringLiteral("Dueña");
        ds.categorias = {registro(Categoria{.id = "k1", .nombre = "Granos", .margen = 30})};
        // One product in stock and one with none, the second with a wholesale price too, so the
        // card comparison below covers both an available and a sold-out product.
        ds.productos = {registro(Producto{.id = "p1",
                                          .sku = "GR-1",
                                          .nombre = "Arroz",
                                          .cat = "k1",
                                          .prov = "pr1",
                                          .stock = 50,
                                          .costoBase = 4,
                                          .precioBase = 10}),
                        registro(Producto{.id = "p2",
                                          .sku = "GR-2",
                                          .nombre = "Caraotas",
                                          .cat = "k1",
                                          .stock = 0,
                                          .costoBase = 2.5,
                                          .precioBase = 6,
                                          .mayorBase = 5})};
        ds.proveedores = {registro(Proveedor{.id = "pr1", .nombre = "Mayorista"})};
        ds.gastos = {registro(Gasto{.id = "g1", .concepto = "Alquiler", .monto = 300, .fecha = FechaHora::ahora()})};
        ds.tareas = {registro(Tarea{.id = "t1", .titulo = "Pagar luz", .fecha = FechaHora::ahora()})};
        ds.metas = {registro(Meta{.id = "m1", .titulo = "Vender más", .vence = FechaHora::ahora()})};
        ds.compras = {registro(Compra{.id = "oc1", .numero = "OC-0001", .prov = "pr1", .fecha = FechaHora::ahora()})};
        // The ids of Ana and Beto are the ones the backend returned, since clients and orders
        // refer to a seller by that id. Yoli has no account, only a staff record, and her salary
        // must stay hidden as well.
        ds.equipo = {
            registro(Empleado{.id = ana,
                              .nombre = "Ana Vende",
                              .rol = "Vendedor",
                              .telefono = "0412",
                              .sueldo = 300,
                              .email = correoAna,
                              .claveHash = "nube",
                              .comision = 5}),
            registro(Empleado{.id = beto, .nombre = "Beto Vende", .rol = "Vendedor", .sueldo = 400, .comision = 9}),
            registro(Empleado{.id = "e-caja", .nombre = "Yoli", .rol = "Cajera", .sueldo = 200})};
        const auto luis = registro(Cliente{.id = "cA", .nombre = "Luis", .vendedor = ana});
        const auto marta = registro(Cliente{.id = "cA2", .nombre = "Marta", .mayorista = true, .vendedor = ana});
        const auto nora = registro(Cliente{.id = "cB", .nombre = "Nora", .vendedor = beto});
        const auto oscar = registro(Cliente{.id = "c0", .nombre = "Oscar"});
        ds.clientes = {luis, marta, nora, oscar};
        // Two units at 10, so 20 by item prices for each order that uses it.
        const std::vector<ItemPedido> dos{ItemPedido{"p1", 2, 10, {}, 0}};
        // These four orders take the numbers 1001 to 1004. The first two are for Luis, a client of
        // Ana's, and are the only ones her installation should receive, although she sold neither.
        ds.crearOrden(*luis, dos, QStringLiteral("Crédito"), {}, false, 3);       // the owner's, unpaid
        ds.crearOrden(*luis, dos, QStringLiteral("Crédito"), {}, false, 0, beto); // Beto's, from before
        ds.crearOrden(*nora, dos, QStringLiteral("Efectivo"), {}, true, 0, beto);
        ds.crearOrden(*oscar, dos, QStringLiteral("Efectivo"), {}, true, 0);
        ds.agregarDeuda(*luis, QStringLiteral("USD"), QStringLiteral("Saldo viejo"), std::nullopt, 12);
        ds.agregarDeuda(*nora, QStringLiteral("USD"), QStringLiteral("Préstamo"), std::nullopt, 8);
        ds.registrarAbono(*luis, QStringLiteral("Zelle"), 25);
        ds.registrarAbono(*nora, QStringLiteral("Efectivo"), 4);
        ds.registrarMovimiento(*ds.productos.front(), TipoMovimiento::entrada, QStringLiteral("Llegada"), {}, 5);
        d.iniciar(true);
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));

        // Ana's installation.
        Instalacion s(negocio);
        esperar(s.cliente->entrarConClave(correoAna, claveBuena));
        prueba::olvidarSesionGuardada(*s.cliente);
        // The start alone fills the seller's Store: there is no separate download before the
        // checks that follow.
        s.iniciar(false);
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        Store& ss = *s.store;

        // Nothing of the owner's books, the other sellers' clients and sales, or the notices.
        QVERIFY(ss.proveedores.empty());
        QVERIFY(ss.gastos.empty());
        QVERIFY(ss.tareas.empty());
        QVERIFY(ss.metas.empty());
        QVERIFY(ss.compras.empty());
        QVERIFY(ss.movimientos.empty());
        QVERIFY(ss.notificaciones.empty());
        // The comparison is sensitive to order, and Marta comes before Luis here, the reverse of
        // how the owner's list was set up.
        QCOMPARE(idsDe(ss.clientes), (QStringList{"cA2", "cA"}));
        for (const auto& p : ss.pedidos)
            QCOMPARE(p->clienteId, QStringLiteral("cA"));
        // Both of Luis's orders, the owner's and Beto's: what decides is whose client it is, not
        // who made the sale. In the same way only Luis's debt and payment arrive, and Nora's do
        // not.
        QCOMPARE(ss.pedidos.size(), std::size_t(2));
        QCOMPARE(ss.deudas.size(), std::size_t(1));
        QCOMPARE(ss.abonos.size(), std::size_t(1));
        // His own staff record whole; of the others their names, and no salary or commission.
        QCOMPARE(toJson(*ss.empleado(ana)), toJson(*ds.empleado(ana)));
        QCOMPARE(ss.empleado(beto)->nombre, QStringLiteral("Beto Vende"));
        // Zero stands for a value that did not arrive: the owner holds 400 and 9 for Beto, and 200
        // for Yoli.
        QCOMPARE(ss.empleado(beto)->sueldo, 0.0);
        QCOMPARE(ss.empleado(beto)->comision, 0.0);
        QCOMPARE(ss.empleado(u"e-caja")->sueldo, 0.0);
        for (const auto& p : ss.pedidos)
            if (p->vendedor == beto)
                QCOMPARE(p->comisionPct, 0.0);

        // The catalogue: every product, priced as the owner prices it, without its cost.
        Carrito carrito(ss);
        const Lista<Producto> vistos = catalogo::productosMostrados(ss, {}, std::nullopt);
        QCOMPARE(idsDe(vistos), idsDe(catalogo::productosMostrados(ds, {}, std::nullopt)));
        for (const auto& p : vistos) {
            // Both cards are built with the seller's cart, so any difference between them can come
            // only from the product records.
            const catalogo::Tarjeta t = catalogo::tarjeta(*p, carrito);
            const catalogo::Tarjeta dueno = catalogo::tarjeta(*ds.producto(p->id), carrito);
            QCOMPARE(t.precio, dueno.precio);
            QCOMPARE(t.linea, dueno.linea);
            QCOMPARE(t.bulto, dueno.bulto);
            QCOMPARE(t.habilitado, dueno.habilitado);
            // The owner holds costs of 4 and 2.5 and a category margin of 30, all zero here, yet
            // the prices compared above still have to agree.
            QCOMPARE(p->costoBase, 0.0);
        }
        QCOMPARE(ss.categorias.size(), std::size_t(1));
        QCOMPARE(ss.categorias.front()->nombre, QStringLiteral("Granos"));
        QCOMPARE(ss.categorias.front()->margen, 0.0);

        // "Mis clientes" and a client's detail read as the owner's installation reads those clients.
        const Empleado& yo = *ss.empleado(ana);
        const clientes::Filtro todos;
        const auto figuras = clientes::resumenes(ss, ss.clientes);
        const clientes::Contenido mios = clientes::contenido(ss, &yo, todos, figuras);
        Lista<Cliente> deAna;
        for (const auto& c : ds.clientes)
            if (c->vendedor == ana)
                deAna.push_back(c);
        // The owner's summaries are limited to Ana's clients before the screen is built, and the
        // same staff record is passed to both calls, so only the data of the two Stores can make
        // the results differ.
        const clientes::Contenido comoDueno = clientes::contenido(ds, &yo, todos, clientes::resumenes(ds, deAna));
        QCOMPARE(mios.subtitulo, comoDueno.subtitulo);
        QCOMPARE(idsDe(mios.listados), idsDe(comoDueno.listados));
        // Taken once, so both ledgers are worked out for the same instant. Two separate readings
        // could differ by milliseconds, which `lineas` would show.
        const auto ahora = QDateTime::currentDateTime();
        for (const auto& c : ss.clientes) {
            const auto& suyo = *ds.cliente(c->id);
            const clientes::Tarjeta t = clientes::tarjeta(ss, *c, figuras.value(c->id), false);
            const clientes::Tarjeta td = clientes::tarjeta(ds, suyo,
                                                           clientes::resumenes(ds, {ds.cliente(c->id)}).value(c->id),
                                                           false);
            QCOMPARE(t.comprado, td.comprado);
            QCOMPARE(t.debe, td.debe);
            QCOMPARE(clientes::cajaSaldo(ss, *c).titulo, clientes::cajaSaldo(ds, suyo).titulo);
            QCOMPARE(clientes::cajaSaldo(ss, *c).partes, clientes::cajaSaldo(ds, suyo).partes);
            QCOMPARE(lineas(movimientosCuenta(ss, *c, ahora)), lineas(movimientosCuenta(ds, suyo, ahora)));
            QCOMPARE(idsDe(ss.ordenesDe(c->id)), idsDe(ds.ordenesDe(c->id)));
        }
        // Guards against the comparisons above passing on two empty balances. By item prices Luis
        // has 20 + 20 in orders plus a debt of 12, less a payment of 25, which leaves 27.
        QVERIFY(clientes::cajaSaldo(ss, *luis).debe > 0);

        // The cart and its sale: at his commission from the team record, numbered by the backend, with
        // the owner's notice.
        Carrito venta(ss);
        venta.cliente = ss.cliente(u"cA2");
        venta.sumar(Presentacion{"p1", {}, false}.clave(), 3);
        const auto pedido = ss.crearOrden(*venta.cliente, venta.items(venta.cliente.get()), QStringLiteral("Crédito"),
                                          {}, false, 0, ana);
        QCOMPARE(pedido->comisionPct, 5.0);
        esperar(s.sync->sincronizar());
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        // Read through the pointer obtained before the sync, so the new number must reach the very
        // object the screens hold. Ana's Store knew only 1001 and 1002, while the backend already
        // had orders up to 1004, hence 1005.
        QCOMPARE(pedido->numero, std::int64_t(1005));
        esperar(d.sync->bajar());
        const auto llegado = ds.pedido(pedido->id);
        QVERIFY(llegado);
        QCOMPARE(llegado->numero, std::int64_t(1005));
        QCOMPARE(llegado->comisionPct, 5.0);
        QCOMPARE(llegado->vendedor, ana);
        // Exactly one: the four orders entered in the owner's own installation left no notice
        // there.
        QCOMPARE(ds.notificaciones.size(), std::size_t(1));
        QCOMPARE(ds.notificaciones.front()->titulo, QStringLiteral("Ana registró una venta"));
        QVERIFY2(ds.notificaciones.front()->detalle.startsWith(QStringLiteral("Orden #1005 para Marta · ")),
                 qPrintable(ds.notificaciones.front()->detalle));

        // "Mis ventas" of the month, as the owner's installation counts Ana's sales.
        const FechaHora hoy = FechaHora::ahora();
        const FechaHora mes = FechaHora::local(hoy.anio(), hoy.mes(), 1);
        const mis_ventas::Contenido mv = mis_ventas::contenido(ss, yo, mes, hoy);
        const mis_ventas::Contenido mvd = mis_ventas::contenido(ds, *ds.empleado(ana), mes, hoy);
        // Only the sale to Marta counts. The two orders of Luis are in Ana's Store too, but
        // another person sold them. The fixed 1 also keeps the comparisons with the owner from
        // passing on two empty months.
        QCOMPARE(mv.ventas, 1);
        QCOMPARE(mv.ventas, mvd.ventas);
        QCOMPARE(mv.vendido, mvd.vendido);
        QCOMPARE(mv.montoComision, mvd.montoComision);
        QCOMPARE(mv.deben, mvd.deben);
        QCOMPARE(idsDe(mv.pedidos), idsDe(mvd.pedidos));

        // Once all is in, a quiet sync reads the summary and nothing else: it matches what he holds.
        s.peticiones.clear();
        esperar(s.sync->sincronizar());
        QCOMPARE(s.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(s.peticiones, QStringList{QStringLiteral("resumen")});

        // Nothing he holds stripped went back: the owner's installation still downloads every row whole.
        esperar(d.sync->bajar());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QCOMPARE(ds.producto(u"p1")->costoBase, 4.0);
        QCOMPARE(ds.categorias.front()->margen, 30.0);
        QCOMPARE(ds.empleado(beto)->sueldo, 400.0);
        // Counted so that the loop cannot pass by finding nothing: Beto has two orders, one for
        // Luis and one for Nora.
        int deBeto = 0;
        for (const auto& p : ds.pedidos) {
            if (p->vendedor != beto)
                continue;
            ++deBeto;
            QCOMPARE(p->comisionPct, 9.0);
        }
        QCOMPARE(deBeto, 2);

        // A change of the owner's that is his reaches him; one that is not, does not.
        ds.cliente(u"cA")->telefono = QStringLiteral("0414-9");
        ds.gastos.front()->monto = 310;
        // The fields are assigned directly on the records, so this call announces the change,
        // naming both types. It has to precede the upload, and the upload the seller's sync.
        ds.notifyListeners(TipoRegistro::clientes | TipoRegistro::gastos);
        esperar(d.sync->subir());
        esperar(s.sync->sincronizar());
        QCOMPARE(ss.cliente(u"cA")->telefono, QStringLiteral("0414-9"));
        QVERIFY(ss.gastos.empty());
        // The list was last emptied before the quiet sync, so this covers that one and the sync
        // that brought the new phone number.
        QVERIFY(!s.peticiones.contains(QStringLiteral("pagina")));
    }

    // One seller writes an order with the last number of the range, as a seller's token can: the owner's
    // installation, which numbers its next order one above the highest it holds, still gets it to the
    // backend, and the next seller's sale is numbered after it.
    void unNumeroAjenoNoDetieneAlDueno()
    {
        Instalacion d(QString{});
        const QString negocio = prueba::negocioNuevo(*d.cliente, prueba::correoNuevo("dueno"),
                                                     QStringLiteral("Tienda"));
        d.store->espacio = negocio;
        const QString correo = prueba::correoNuevo("vende");
        const QString vendedor = crearVendedor(*d.cliente, QStringLiteral("Vero"), correo, 5);
        QVERIFY(!vendedor.isEmpty());
        const auto cliente = registro(Cliente{.id = "c1", .nombre = "Luis", .vendedor = vendedor});
        d.store->clientes = {cliente};
        d.iniciar(true);
        esperar(d.sync->subir());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));

        // A bare client with no Store or engine behind it, so the row below reaches the backend
        // exactly as written, without the app choosing its number.
        ClienteNube suyo(QUrl(backend().url), backend().clave);
        esperar(suyo.entrarConClave(correo, claveBuena));
        prueba::olvidarSesionGuardada(suyo);
        const QByteArray fila =
            "[{\"negocio_id\":\"" + negocio.toUtf8()
            + "\",\"tipo\":\"pedido\",\"id\":\"o-raro\",\"datos\":{\"id\":\"o-raro\",\"numero\":999999999999,"
              "\"clienteId\":\"c1\",\"fecha\":\"2025-03-01T10:00:00.000\",\"vendedor\":\""
            + vendedor.toUtf8() + "\"},\"vendedor_id\":\"" + vendedor.toUtf8() + "\"}]";
        // The three columns identify a row, so this inserts the order, or would replace one with
        // the same business, type and id.
        esperar(suyo.desde(QStringLiteral("registros")).upsert(fila, QStringLiteral("negocio_id,tipo,id")));

        // The owner must hold the odd order before he makes his own, because `crearOrden` numbers
        // from the highest one in his Store. Otherwise the case would not arise.
        esperar(d.sync->sincronizar());
        QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        QVERIFY(d.store->pedido(u"o-raro"));
        const auto propio = d.store->crearOrden(*cliente, {ItemPedido{"p1", 1, 4, {}, 0}}, QStringLiteral("Efectivo"),
                                                {}, true, 0);
        // Each round must end in "ok", so an upload that is refused again and again cannot go
        // unnoticed, and the number compared below is one that has held through repeated syncs.
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            esperar(d.sync->sincronizar());
            QCOMPARE(d.sync->estado(), QStringLiteral("ok"));
        }
        // Asks the backend directly instead of the Store, to tell an order that really arrived
        // from one still waiting locally. No matching row gives an empty result, checked before it
        // is read.
        const auto r = esperar(d.cliente->desde(QStringLiteral("registros"))
                                   .select(QStringLiteral("datos"))
                                   .eq(QStringLiteral("negocio_id"), negocio)
                                   .eq(QStringLiteral("tipo"), QStringLiteral("pedido"))
                                   .eq(QStringLiteral("id"), propio->id)
                                   .quizasUnaFila());
        QVERIFY(r);
        QCOMPARE(r->json()["datos"]["numero"].GetInt64(), propio->numero);
        QVERIFY(propio->numero < 1'000'000);
        // Together with the previous check this shows that the odd order did not keep
        // 999999999999: its number is now below the owner's, which is itself below a million.
        QVERIFY(d.store->pedido(u"o-raro")->numero < propio->numero);
    }
};

// No GUI application is created, which suffices because the tests call the screens' logic
// functions and build no widgets. The class carries `Q_OBJECT` inside a .cpp, so its moc output
// has to be included after it.
QTEST_GUILESS_MAIN(TstVendedorNube)
#include "tst_vendedor_nube.moc"
