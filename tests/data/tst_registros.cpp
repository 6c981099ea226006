/*
 * Checks that shop records survive the trip to JSON and back, and that prices, stock, debts and
 * commissions come out right. Helpers in the unnamed namespace turn a record, a list or a whole
 * workspace text into one comparable text, with a refused read showing as "ERROR", so results and
 * faults go through the same comparison. Most JSON tests are pairs: a _data slot fills rows of
 * input and expected text, and the slot of the same name runs once per row. Workspace texts go
 * through two independent readers, or through one and two threads, and must give equal results.
 * The model tests set the global exchange rate and the date, which cleanup() resets between runs.
 */
#include "data/archivo/json.h"
#include "data/archivo/lectura_espacio.h"
#include "data/models.h"
#include "data/archivo/persistencia.h"
#include "entorno_prueba.h"
#include "moneda/tasa.h"
#include "nube/sync_tipos.h"
#include "data/store.h"

#include <QTest>
#include <QThread>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

// GCC 12 reports every field a designated initialiser leaves at its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

// Reads `texto` as a record of kind `tipo` and writes it again; "ERROR" when the reader refuses it.
QByteArray reescribir(const QByteArray& tipo, const QByteArray& texto)
{
    using Fn = std::function<QByteArray(const JsonValor&)>;
    // Built once, on the first call. Each entry reads with the kind's own reader and dereferences
    // the result at once, so a refusal has to arrive as an ErrorLectura exception. A kind missing
    // here makes at() throw std::out_of_range, which the catch below does not take, so a mistyped
    // kind in a row cannot pass for an expected "ERROR".
    static const std::map<QByteArray, Fn> tipos = {
        {"Categoria", [](const JsonValor& v) { return toJson(*categoriaDe(v)); }},
        {"Proveedor", [](const JsonValor& v) { return toJson(*proveedorDe(v)); }},
        {"Producto", [](const JsonValor& v) { return toJson(*productoDe(v)); }},
        {"Cliente", [](const JsonValor& v) { return toJson(*clienteDe(v)); }},
        {"Deuda", [](const JsonValor& v) { return toJson(*deudaDe(v)); }},
        {"Abono", [](const JsonValor& v) { return toJson(*abonoDe(v)); }},
        {"Pedido", [](const JsonValor& v) { return toJson(*pedidoDe(v)); }},
        {"Notificacion", [](const JsonValor& v) { return toJson(*notificacionDe(v)); }},
        {"Compra", [](const JsonValor& v) { return toJson(*compraDe(v)); }},
        {"Movimiento", [](const JsonValor& v) { return toJson(*movimientoDe(v)); }},
        {"Gasto", [](const JsonValor& v) { return toJson(*gastoDe(v)); }},
        {"Tarea", [](const JsonValor& v) { return toJson(*tareaDe(v)); }},
        {"Meta", [](const JsonValor& v) { return toJson(*metaDe(v)); }},
        {"Empleado", [](const JsonValor& v) { return toJson(*empleadoDe(v)); }},
    };
    // Declared outside the try so that the parsed values live until the record has been written
    // out.
    JsonDocumento doc;
    try {
        parsearJson(doc, texto);
        // The parse and the record reader share one catch. A row that expects "ERROR" does not
        // tell which of them refused, so its input should be well-formed JSON with a single fault
        // in it.
        return tipos.at(tipo)(doc);
    } catch (const ErrorLectura&) {
        return "ERROR";
    }
}

// The last argument is in microseconds. 250000 is a whole number of milliseconds and is written
// with three digits, as "09.250".
const FechaHora f1 = FechaHora::local(2024, 3, 1, 8, 5, 9, 250000);
// 250123 does not fit in milliseconds, so the writer has to use six digits, "09.250123". The full
// order uses this one to pin the longer form.
const FechaHora f2 = FechaHora::local(2024, 3, 1, 8, 5, 9, 250123);
// With the time left out the instant is local midnight, which is also what a bare "2024-03-01"
// must be read as.
const FechaHora medianoche = FechaHora::local(2024, 3, 1);

// Minimal and full records as built in memory, with the text each must be written as.
struct Dorado {
    // Doubles as the test row's name and as the key by which lectura_data looks up a minimal text,
    // so renaming an entry means changing those lookups too.
    const char* nombre;
    // Must be one of the keys of the map in reescribir.
    const char* tipo;
    // A function and not a ready text, so the record is built and written only when a test asks
    // for it; lectura_data takes just the expected text.
    std::function<QByteArray()> escribir;
    QByteArray texto;
};

// Returns a new list on each call. The minimal entries pin which keys are written at their
// defaults and which are left out; the full ones give most fields a value of their own, so that
// two swapped fields would show in the text.
std::vector<Dorado> dorados()
{
    // A key missing from a minimal text is one the writer omits at its default. A product without
    // an offer still says "oferta":null, for example, while "moneda", "tallas" and "transito" do
    // not appear at all.
    return {
        {"categoria minima", "Categoria", [] { return toJson(Categoria{.id = "c1"}); },
         R"({"id":"c1","nombre":"","margen":0.0,"color":4278949801})"},
        {"categoria completa", "Categoria",
         [] { return toJson(Categoria{.id = "c1", .nombre = "Ropa", .margen = 32.5, .color = 0xFFF44336}); },
         R"({"id":"c1","nombre":"Ropa","margen":32.5,"color":4294198070})"},
        {"proveedor minimo", "Proveedor", [] { return toJson(Proveedor{.id = "v1"}); },
         R"({"id":"v1","nombre":"","rif":"","contacto":"","telefono":"","credito":0,"activo":true})"},
        {"proveedor completo", "Proveedor",
         [] {
             // "credito" is an integer and is written as 15, without the ".0" that fractional
             // fields carry. "activo" is set to false because true is the default and would prove
             // nothing.
             return toJson(Proveedor{.id = "v1",
                                     .nombre = "Textiles Caribe",
                                     .rif = "J-12345678-9",
                                     .contacto = "Luisa",
                                     .telefono = "0414-5550000",
                                     .credito = 15,
                                     .activo = false});
         },
         R"({"id":"v1","nombre":"Textiles Caribe","rif":"J-12345678-9","contacto":"Luisa","telefono":"0414-5550000","credito":15,"activo":false})"},
        {"producto minimo", "Producto", [] { return toJson(Producto{.id = "p1"}); },
         R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":0.0,"min":0.0,"unidad":"und","activo":true})"},
        {"producto completo", "Producto",
         [] {
             // Prices are stored as entered, in the product's own currency: costoBase 4.25 is
             // written as 4.25 with no exchange rate applied. The wholesale price of 0 is written
             // because it is set, which is different from absent. Sizes keep the order S, M, XL
             // given here.
             return toJson(Producto{.id = "p1",
                                    .sku = "CAM-01",
                                    .nombre = QString::fromUtf8("Camisa Oxford ñ"),
                                    .cat = "c1",
                                    .prov = "v1",
                                    .unidad = "kg",
                                    .imagen = "https://x.test/a.webp",
                                    .stock = 12,
                                    .min = 3,
                                    .transito = 2,
                                    .activo = false,
                                    .moneda = "VES",
                                    .costoBase = 4.25,
                                    .precioBase = 260,
                                    .ofertaBase = 240.5,
                                    .mayorBase = 0,
                                    .bultoBase = 1000,
                                    .unidadesBulto = 6,
                                    .tallas = {{"S", 4}, {"M", 0.5}, {"XL", 7.5}}});
         },
         R"({"id":"p1","sku":"CAM-01","nombre":"Camisa Oxford ñ","cat":"c1","prov":"v1","costo":4.25,"precio":260.0,"oferta":240.5,"stock":12.0,"min":3.0,"unidad":"kg","activo":false,"img":"https://x.test/a.webp","moneda":"VES","mayor":0.0,"bulto":1000.0,"xbulto":6.0,"tallas":{"S":4.0,"M":0.5,"XL":7.5},"transito":2.0})"},
        {"cliente minimo", "Cliente", [] { return toJson(Cliente{.id = "k1"}); },
         R"({"id":"k1","nombre":"","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"},
        {"cliente completo", "Cliente",
         [] {
             // The note holds a real line break and one backslash. In the raw string below they
             // stand as the escapes \n and \\, two characters each, while the accented letters
             // stay as plain UTF-8.
             return toJson(Cliente{.id = "k1",
                                   .nombre = "Bodega Ana",
                                   .telefono = "0412",
                                   .direccion = "Av. 5",
                                   .email = "ana@x.test",
                                   .rif = "V-1",
                                   .notas = QString::fromUtf8("línea 1\nlínea 2\\"),
                                   .mayorista = true,
                                   .vendedor = "e1",
                                   .favor = 3.5});
         },
         R"({"id":"k1","nombre":"Bodega Ana","telefono":"0412","direccion":"Av. 5","email":"ana@x.test","rif":"V-1","notas":"línea 1\nlínea 2\\","mayorista":true,"vendedor":"e1","favor":3.5})"},
        {"pedido minimo", "Pedido", [] { return toJson(Pedido{.id = "o1", .fecha = f1}); },
         R"({"id":"o1","numero":0,"clienteId":"","cliente":"","telefono":"","direccion":"","fecha":"2024-03-01T08:05:09.250","items":[],"estado":"nuevo","pago":"","envio":0.0,"pagada":true,"nota":"","creadaPor":"","vendedor":"","comision":0.0})"},
        {"pedido completo", "Pedido",
         [] {
             // Two lines on purpose: the first has no size and no pack, so its "t" and "b" are
             // left out, and the second writes both. The pack count is a fractional field, hence
             // 12.0. "tasa" and "abonado" come after the fixed keys and only when set.
             return toJson(
                 Pedido{.id = "o1",
                        .numero = 1001,
                        .clienteId = "k1",
                        .cliente = "Ana",
                        .telefono = "0412",
                        .direccion = "Av. 5",
                        .pago = QString::fromUtf8("Pago móvil"),
                        .nota = "n",
                        .creadaPor = QString::fromUtf8("Dueño"),
                        .fecha = f2,
                        .items = {{.productoId = "p1", .cantidad = 3, .precio = 1.5},
                                  {.productoId = "p2", .cantidad = 1, .precio = 18, .talla = "M", .unidadesBulto = 12}},
                        .estado = EstadoPedido::enCamino,
                        .envio = 2,
                        .abonado = 10.25,
                        .pagada = false,
                        .vendedor = "e1",
                        .comisionPct = 5,
                        .tasa = 36.5});
         },
         R"({"id":"o1","numero":1001,"clienteId":"k1","cliente":"Ana","telefono":"0412","direccion":"Av. 5","fecha":"2024-03-01T08:05:09.250123","items":[{"p":"p1","c":3.0,"x":1.5},{"p":"p2","c":1.0,"x":18.0,"t":"M","b":12.0}],"estado":"enCamino","pago":"Pago móvil","envio":2.0,"pagada":false,"nota":"n","creadaPor":"Dueño","vendedor":"e1","comision":5.0,"tasa":36.5,"abonado":10.25})"},
        {"deuda minima", "Deuda", [] { return toJson(Deuda{.id = "d1", .fecha = medianoche}); },
         R"({"id":"d1","cliente":"","monto":0.0,"motivo":"","fecha":"2024-03-01T00:00:00.000","cobrada":false,"vendedor":"","creadaPor":""})"},
        {"deuda completa", "Deuda",
         [] {
             // "monto" holds montoBase in the debt's currency, 400 and not its converted value.
             // The two local dates are written without a suffix; the collection instant is built
             // in UTC and must keep its "Z".
             return toJson(Deuda{.id = "d1",
                                 .cliente = "k1",
                                 .motivo = "Fiado",
                                 .creadaPor = QString::fromUtf8("Dueño"),
                                 .moneda = "VES",
                                 .montoBase = 400,
                                 .fecha = medianoche,
                                 .vence = FechaHora::local(2024, 3, 15),
                                 .cobro = FechaHora::utc(2024, 3, 10, 12, 30),
                                 .cobrada = true,
                                 .vendedor = "e1",
                                 .abonado = 4});
         },
         R"({"id":"d1","cliente":"k1","monto":400.0,"motivo":"Fiado","fecha":"2024-03-01T00:00:00.000","moneda":"VES","vence":"2024-03-15T00:00:00.000","cobrada":true,"cobro":"2024-03-10T12:30:00.000Z","vendedor":"e1","creadaPor":"Dueño","abonado":4.0})"},
        {"abono minimo", "Abono", [] { return toJson(Abono{.id = "a1", .fecha = f1}); },
         R"({"id":"a1","cliente":"","monto":0.0,"fecha":"2024-03-01T08:05:09.250","metodo":"","nota":"","detalle":"","creadoPor":""})"},
        {"abono completo", "Abono",
         [] {
             return toJson(Abono{.id = "a1",
                                 .cliente = "k1",
                                 .monto = 25,
                                 .fecha = f1,
                                 .metodo = "Zelle",
                                 .nota = "x",
                                 .detalle = QString::fromUtf8("Orden #1001 cobrada · Saldo a favor $1,00"),
                                 .creadoPor = "Luis"});
         },
         R"({"id":"a1","cliente":"k1","monto":25.0,"fecha":"2024-03-01T08:05:09.250","metodo":"Zelle","nota":"x","detalle":"Orden #1001 cobrada · Saldo a favor $1,00","creadoPor":"Luis"})"},
        {"notificacion minima", "Notificacion", [] { return toJson(Notificacion{.id = "n1", .fecha = f1}); },
         R"({"id":"n1","titulo":"","detalle":"","fecha":"2024-03-01T08:05:09.250","pedido":null,"vendedor":"","leida":false})"},
        {"notificacion completa", "Notificacion",
         [] {
             // The order id is optional but its key is always written: null in the minimal entry,
             // a text here.
             return toJson(Notificacion{.id = "n1",
                                        .titulo = QString::fromUtf8("Luis registró una venta"),
                                        .detalle = "Orden #1001",
                                        .fecha = f1,
                                        .pedido = "o1",
                                        .vendedor = "e1",
                                        .leida = true});
         },
         R"({"id":"n1","titulo":"Luis registró una venta","detalle":"Orden #1001","fecha":"2024-03-01T08:05:09.250","pedido":"o1","vendedor":"e1","leida":true})"},
        {"compra minima", "Compra", [] { return toJson(Compra{.id = "oc1", .fecha = f1}); },
         R"({"id":"oc1","numero":"","prov":"","fecha":"2024-03-01T08:05:09.250","items":[],"estado":"borrador","pagada":false})"},
        {"compra completa", "Compra",
         [] {
             // C++ wants designated initialisers in the order the fields are declared, so the size
             // stands before the quantity here, while the written line has p, c, x and then t.
             return toJson(Compra{.id = "oc1",
                                  .numero = "OC-0042",
                                  .prov = "v1",
                                  .fecha = f1,
                                  .items = {{.productoId = "p1", .cantidad = 10, .costo = 1.9},
                                            {.productoId = "p2", .talla = "M", .cantidad = 8, .costo = 6.5}},
                                  .estado = EstadoCompra::recibida,
                                  .pagada = true});
         },
         R"({"id":"oc1","numero":"OC-0042","prov":"v1","fecha":"2024-03-01T08:05:09.250","items":[{"p":"p1","c":10.0,"x":1.9},{"p":"p2","c":8.0,"x":6.5,"t":"M"}],"estado":"recibida","pagada":true})"},
        {"movimiento minimo", "Movimiento", [] { return toJson(Movimiento{.fecha = f1}); },
         R"({"p":"","tipo":"ajuste","cantidad":0.0,"motivo":"","usuario":"","fecha":"2024-03-01T08:05:09.250"})"},
        {"movimiento completo", "Movimiento",
         [] {
             // A movement has no id of its own. Its size goes last in the text, after the date,
             // and only when there is one.
             return toJson(Movimiento{.productoId = "p1",
                                      .talla = "M",
                                      .tipo = TipoMovimiento::salida,
                                      .cantidad = 2.5,
                                      .motivo = "Orden #1001",
                                      .usuario = QString::fromUtf8("Dueño"),
                                      .fecha = f1});
         },
         R"({"p":"p1","tipo":"salida","cantidad":2.5,"motivo":"Orden #1001","usuario":"Dueño","fecha":"2024-03-01T08:05:09.250","t":"M"})"},
        {"gasto minimo", "Gasto", [] { return toJson(Gasto{.id = "g1", .fecha = f1}); },
         R"({"id":"g1","concepto":"","categoria":"","monto":0.0,"fecha":"2024-03-01T08:05:09.250","fijo":false})"},
        {"gasto completo", "Gasto",
         [] {
             // An expense's amount has no currency next to it, so the number is written just as it
             // is held.
             return toJson(Gasto{
                 .id = "g1", .concepto = "Alquiler", .categoria = "Local", .monto = 350, .fecha = f1, .fijo = true});
         },
         R"({"id":"g1","concepto":"Alquiler","categoria":"Local","monto":350.0,"fecha":"2024-03-01T08:05:09.250","fijo":true})"},
        {"tarea minima", "Tarea", [] { return toJson(Tarea{.id = "t1", .fecha = f1}); },
         R"({"id":"t1","titulo":"","nota":"","fecha":"2024-03-01T08:05:09.250","hecha":false,"prioridad":1})"},
        {"tarea completa", "Tarea",
         [] {
             // Priority 0 is a real value, not an absent one: the default is 1, as the minimal
             // task shows, so 0 must be written and read back as 0.
             return toJson(Tarea{
                 .id = "t1", .titulo = "Llamar", .nota = "Proveedor", .fecha = f1, .hecha = true, .prioridad = 0});
         },
         R"({"id":"t1","titulo":"Llamar","nota":"Proveedor","fecha":"2024-03-01T08:05:09.250","hecha":true,"prioridad":0})"},
        {"meta minima", "Meta", [] { return toJson(Meta{.id = "m1", .vence = medianoche}); },
         R"({"id":"m1","titulo":"","objetivo":0.0,"actual":0.0,"unidad":"","vence":"2024-03-01T00:00:00.000"})"},
        {"meta completa", "Meta",
         [] {
             // The text puts "unidad" after the two amounts although the field is declared before
             // them. The order of the text is the writer's choice and does not follow the struct.
             return toJson(Meta{.id = "m1",
                                .titulo = "Clientes nuevos",
                                .unidad = "clientes",
                                .objetivo = 100,
                                .actual = 37,
                                .vence = medianoche});
         },
         R"({"id":"m1","titulo":"Clientes nuevos","objetivo":100.0,"actual":37.0,"unidad":"clientes","vence":"2024-03-01T00:00:00.000"})"},
        {"empleado minimo", "Empleado", [] { return toJson(Empleado{.id = "e1"}); },
         R"({"id":"e1","nombre":"","rol":"","telefono":"","sueldo":0.0,"activo":true,"pedidosMes":0,"calificacion":0.0,"email":"","clave":"","comision":0.0})"},
        {"empleado completo", "Empleado",
         [] {
             // The field claveHash is written under the shorter key "clave", and the commission
             // closes the record.
             return toJson(Empleado{.id = "e1",
                                    .nombre = "Luis Pérez",
                                    .rol = "Vendedor",
                                    .telefono = "0424",
                                    .sueldo = 180,
                                    .activo = false,
                                    .pedidosMes = 14,
                                    .calificacion = 4.5,
                                    .email = "luis@x.test",
                                    .claveHash = "ab12",
                                    .comision = 7.5});
         },
         R"({"id":"e1","nombre":"Luis Pérez","rol":"Vendedor","telefono":"0424","sueldo":180.0,"activo":false,"pedidosMes":14,"calificacion":4.5,"email":"luis@x.test","clave":"ab12","comision":7.5})"},
    };
}

// A workspace text with a client list and `n` orders of three clients, as the app writes them; the
// text of order i replaced by cambios[i] where given, and a purchase list after the orders. With
// `notasPropias` each order has a note of its own: texts new to the shared table on both threads.
QByteArray textoConPedidos(int n, const std::map<int, QByteArray>& cambios = {}, bool notasPropias = false)
{
    // Three names for many orders, so the same text comes up again and again. The two-thread test
    // relies on it when it checks that equal names share one buffer.
    static const char* const nombres[] = {"Ana Pérez", "Luis Hernández", "Carmen Díaz"};
    // The client list stands before the orders and holds a name that the orders repeat, so a text
    // first met in one list is met again in another.
    QByteArray t = R"({"clientes":[{"id":"k0","nombre":"Ana Pérez"}],"pedidos":[)";
    for (int i = 0; i < n; ++i) {
        if (i)
            t += ',';
        // A replacement goes in untouched, so it may be a bad record or broken JSON. The comma has
        // already been added, which leaves the list around it well formed.
        if (const auto c = cambios.find(i); c != cambios.end()) {
            t += c->second;
            continue;
        }
        // toJson writes the id first, so an order can be found in the text by {"id":"p20". Order i
        // gets number i + 1, and the products go round five ids.
        t += toJson(Pedido{.id = QStringLiteral("p%1").arg(i),
                           .numero = i + 1,
                           .cliente = QString::fromUtf8(nombres[i % 3]),
                           .pago = QStringLiteral("Pago móvil"),
                           .nota = notasPropias ? QStringLiteral("nota %1").arg(i) : QString(),
                           .fecha = FechaHora::leerIso("2024-03-01T09:30:00.000").value(),
                           .items = {{.productoId = QStringLiteral("pr%1").arg(i % 5), .cantidad = 2, .precio = 1.5}}});
    }
    // The list after the orders gives the tests a place for a fault that comes later in the file
    // than any fault of an order.
    t += R"(],"compras":[{"id":"c0","fecha":"2024-03-02T10:00:00.000"}]})";
    return t;
}

// Every record of the lists textoConPedidos writes, as text, or the error.
QByteArray registrosDe(const QByteArray& texto, const RepartoLectura& reparto)
{
    // The fault's message is kept in the result, so two readings are equal only if they fail for
    // the same reason at the same place.
    try {
        const ContenidoEspacio c = leerTextoEspacio(texto, reparto);
        QByteArray r;
        for (const auto& k : c.clientes)
            r += toJson(*k) + '\n';
        for (const auto& p : c.pedidos)
            r += toJson(*p) + '\n';
        for (const auto& k : c.compras)
            r += toJson(*k) + '\n';
        return r;
    } catch (const ErrorLectura& e) {
        return "ERROR " + QByteArray(e.what());
    }
}

// Runs `f` on a thread with a 1 MiB stack, as small as a secondary thread's on common systems: a
// parse that recursed once per nesting level ran out of it at about 5 000 levels.
template<class F>
void conPilaChica(F&& f)
{
    // The stack size has to be set before start(), as a running thread cannot change it. The
    // caller's lambda holds references to local variables, so wait() must come before returning,
    // and also before the delete, because destroying a running QThread aborts the program. An
    // exception that left `f` would end the program too, so `f` has to catch its own.
    QThread* hilo = QThread::create(std::forward<F>(f));
    hilo->setStackSize(1024 * 1024);
    hilo->start();
    hilo->wait();
    delete hilo;
}

// What a workspace text gives: its records as text, or the error.
QByteArray resumen(const ContenidoEspacio& c)
{
    // The order is fixed: expenses, clients, business name, cloud mark. It does not depend on the
    // order of the keys in the text, so the outputs of both readers can be compared directly.
    QByteArray r;
    for (const auto& g : c.gastos)
        r += toJson(*g) + '\n';
    for (const auto& k : c.clientes)
        r += toJson(*k) + '\n';
    if (c.negocio)
        r += c.negocio->toUtf8() + '\n';
    // Only the presence of cloud data is noted, not what it holds.
    if (c.nube)
        r += "nube\n";
    return r;
}

// Goes through the reader that works on the text directly. Its counterpart porElTexto builds the
// whole document first; both end in resumen so that they can be compared.
QByteArray porElArchivo(const QByteArray& texto)
{
    try {
        return resumen(leerTextoEspacio(texto));
    } catch (const ErrorLectura& e) {
        return "ERROR " + QByteArray(e.what());
    }
}

QByteArray porElTexto(const QByteArray& texto)
{
    try {
        // The document is local to the try and outlives the summary made from it, so nothing read
        // from it is used after it is gone.
        JsonDocumento doc;
        parsearJson(doc, texto);
        return resumen(contenidoDe(doc));
    } catch (const ErrorLectura& e) {
        return "ERROR " + QByteArray(e.what());
    }
}

// The digits (no leading or trailing zeros) and the decimal exponent of the first digit of a number's
// text, so that texts of different layouts compare.
std::pair<std::string, int> cifrasDe(std::string_view t)
{
    // Walks the digits once and notes how many stood before the point. For "0.00015" the digits
    // are "000015", the point comes after 1 and the first non-zero digit is at index 4, so the
    // exponent is 1 - 4 - 1 = -4 and the digits are "15". "1.5e-4" gives the same pair.
    std::string cifras;
    int punto = -1;
    int exponente = 0;
    std::size_t i = 0;
    // The sign is dropped. Callers have to compare it by other means, as numerosAleatorios does
    // with the bits.
    if (i < t.size() && t[i] == '-')
        ++i;
    int posicion = 0;
    for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
        if (t[i] == '.') {
            punto = posicion;
            continue;
        }
        cifras += t[i];
        ++posicion;
    }
    // Without a point the whole part is all the digits: "100" has its point after 3, which gives
    // exponent 2 and digits "1", the same as "1e2".
    if (punto < 0)
        punto = posicion;
    if (i < t.size()) {
        ++i;
        // std::from_chars does not accept a leading plus, so for "1e+21" it has to be stepped
        // over, or the exponent would stay 0.
        if (t[i] == '+')
            ++i;
        std::from_chars(t.data() + i, t.data() + t.size(), exponente);
    }
    // A text of nothing but zeros has no first digit. It returns early, since substr at npos would
    // throw; "0", "0.0" and "-0.0" all give the same pair.
    const std::size_t primera = cifras.find_first_not_of('0');
    if (primera == std::string::npos)
        return {"0", 0};
    const int e = punto - int(primera) - 1 + exponente;
    cifras = cifras.substr(primera);
    // There is at least one non-zero digit by now, so the search always finds a place to cut from.
    cifras.erase(cifras.find_last_not_of('0') + 1);
    return {cifras, e};
}

} // namespace

// Each private slot is a test that Qt Test finds by name through the meta-object, so the name of a
// _data slot must match its test exactly. The tests do not depend on each other's order.
class TstRegistros : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function and after each data row. Tests such as
    // productoEnBolivares and deudas leave a changed rate or a fixed date behind, and the next
    // test must not inherit them.
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void textosDorados_data()
    {
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("escrito");
        QTest::addColumn<QByteArray>("dorado");
        // The records are written here, while the rows are being made, so the test itself only
        // compares texts. A writer that threw would stop the test before its first row.
        for (const Dorado& d : dorados())
            QTest::newRow(d.nombre) << QByteArray(d.tipo) << d.escribir() << d.texto;
    }

    // Every record kind, minimal and full: written byte for byte, and read back to the same text.
    void textosDorados()
    {
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, escrito);
        QFETCH(QByteArray, dorado);
        // Pins the writer alone. QCOMPARE leaves the function on a mismatch, so the read below
        // starts from a text already known to be what the writer gives.
        QCOMPARE(escrito, dorado);
        // Starts from the expected text and goes through the reader and the writer. A key the
        // reader ignored would come back at its default and show as a difference in the full
        // records.
        QCOMPARE(reescribir(tipo, dorado), dorado);
    }

    // Each row is a kind, an input and the text the record must have once read and written again.
    // Comparing the rewritten text checks all the written fields at once, including those the
    // input does not mention.
    void lectura_data()
    {
        QTest::addColumn<QByteArray>("tipo");
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("esperado"); // "ERROR" when the read must fail

        // Finds the expected text of an entry of dorados() by its name. A name that does not exist
        // gives an empty text, which no record produces, so a typing error makes the row fail.
        const auto minimo = [](const char* nombre) {
            for (const Dorado& d : dorados())
                if (QByteArray(d.nombre) == nombre)
                    return d.texto;
            return QByteArray();
        };
        // The five kinds here need nothing but an id; the dated kinds have rows of their own
        // further down.
        for (const char* t : {"Categoria", "Proveedor", "Producto", "Cliente", "Empleado"}) {
            const QByteArray tipo(t);
            // Entry names agree in gender with the kind, so they cannot be built from it and are
            // picked one by one. Employee is the fall-through case: a new kind in the loop needs a
            // branch here and in the id choice below.
            const char* base = tipo == "Producto"  ? "producto minimo"
                             : tipo == "Categoria" ? "categoria minima"
                             : tipo == "Proveedor" ? "proveedor minimo"
                             : tipo == "Cliente"   ? "cliente minimo"
                                                   : "empleado minimo";
            // The id must be the one in the minimal entry, or the rewritten text would differ by
            // the id alone.
            const QByteArray id = tipo == "Producto"  ? "p1"
                                : tipo == "Categoria" ? "c1"
                                : tipo == "Proveedor" ? "v1"
                                : tipo == "Cliente"   ? "k1"
                                                      : "e1";
            QTest::addRow("%s solo id", t) << tipo << "{\"id\":\"" + id + "\"}" << minimo(base);
            QTest::addRow("%s sin id", t) << tipo << QByteArray(R"({"nombre":"x"})") << QByteArray("ERROR");
        }
        // These have their id but not their date. For "Meta" the missing date is "vence", as it
        // has no "fecha".
        for (const char* t : {"Pedido", "Deuda", "Abono", "Compra", "Gasto", "Tarea", "Notificacion", "Meta"})
            QTest::addRow("%s sin fecha", t) << QByteArray(t) << QByteArray(R"({"id":"x"})") << QByteArray("ERROR");
        QTest::newRow("movimiento sin fecha")
            << QByteArray("Movimiento") << QByteArray(R"({"p":"p1"})") << QByteArray("ERROR");
        // A movement has no id, and even its product may be missing. The date is the only key it
        // cannot do without.
        QTest::newRow("movimiento solo fecha")
            << QByteArray("Movimiento") << QByteArray(R"({"fecha":"2024-03-01T08:05:09.250"})")
            << minimo("movimiento minimo");
        // The fraction ".25" has two digits and means 250 milliseconds, so it must come back as
        // ".250".
        QTest::newRow("pedido solo id y fecha")
            << QByteArray("Pedido") << QByteArray(R"({"id":"o1","fecha":"2024-03-01T08:05:09.25"})")
            << minimo("pedido minimo");

        const auto fila = [](const char* nombre, const char* tipo, const char* entrada, const char* esperado) {
            QTest::newRow(nombre) << QByteArray(tipo) << QByteArray(entrada) << QByteArray(esperado);
        };
        // Ids and texts
        fila("id null", "Categoria", R"({"id":null})", "ERROR");
        // A number is not turned into text: an id of 5 is refused, not read as "5".
        fila("id numero", "Categoria", R"({"id":5})", "ERROR");
        // Keys are matched with their exact case, so "ID" is an unknown key and the record counts
        // as having no id.
        fila("clave con otra caja", "Categoria", R"({"ID":"c1"})", "ERROR");
        // U+0000 never reaches a record's texts (the backend's database refuses them)
        fila(
            "U+0000 en id y textos", "Cliente", R"({"id":"k\u00001","nombre":"A\u0000na","notas":"\u0000"})",
            R"({"id":"k1","nombre":"Ana","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})");
        // The names of sizes are keys of an object, not values, and they must be cleaned of U+0000
        // as well.
        fila(
            "U+0000 en una talla", "Producto", R"({"id":"p1","tallas":{"S\u0000":2.0}})",
            R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":0.0,"min":0.0,"unidad":"und","activo":true,"tallas":{"S":2.0}})");
        // null counts as absent for an ordinary text, but not for the id, which may not be absent.
        fila("texto null es vacio", "Categoria", R"({"id":"c1","nombre":null})",
             R"({"id":"c1","nombre":"","margen":0.0,"color":4278949801})");
        fila("texto numero", "Categoria", R"({"id":"c1","nombre":5})", "ERROR");
        // Input order does not matter and unknown keys are skipped, even with nested values. The
        // output shows the writer's own order, with margen 2 as 2.0 and the integer colour still
        // 1.
        fila("claves desconocidas y en otro orden", "Categoria",
             R"({"color":1,"otra":[1,{}],"margen":2,"nombre":"A","id":"c1"})",
             R"({"id":"c1","nombre":"A","margen":2.0,"color":1})");
        // Numbers, integers, flags
        fila("numero como texto", "Producto", R"({"id":"p1","stock":"5"})", "ERROR");
        // A whole number is accepted where a fractional one is expected; the opposite case is
        // refused in the rows with "12.0". The date without a time becomes local midnight.
        fila("numero entero se lee como double", "Gasto", R"({"id":"g1","monto":7,"fecha":"2024-03-01"})",
             R"({"id":"g1","concepto":"","categoria":"","monto":7.0,"fecha":"2024-03-01T00:00:00.000","fijo":false})");
        fila(
            "numero entero 12", "Pedido", R"({"id":"o1","numero":12,"fecha":"2024-03-01T08:05:09.250"})",
            R"({"id":"o1","numero":12,"clienteId":"","cliente":"","telefono":"","direccion":"","fecha":"2024-03-01T08:05:09.250","items":[],"estado":"nuevo","pago":"","envio":0.0,"pagada":true,"nota":"","creadaPor":"","vendedor":"","comision":0.0})");
        // JSON tells 12 from 12.0 by how it is written, and the reader keeps the difference: an
        // integer field refuses any number with a point, even when nothing would be lost.
        fila("numero entero 12.0", "Pedido", R"({"id":"o1","numero":12.0,"fecha":"2024-03-01"})", "ERROR");
        fila("numero 1001.0", "Pedido", R"({"id":"o1","numero":1001.0,"fecha":"2024-03-01"})", "ERROR");
        fila("prioridad 1.0", "Tarea", R"({"id":"t1","prioridad":1.0,"fecha":"2024-03-01"})", "ERROR");
        // The reader checks the type but not the range, so 7 is kept and written back.
        fila("prioridad fuera de rango se lee", "Tarea", R"({"id":"t1","prioridad":7,"fecha":"2024-03-01"})",
             R"({"id":"t1","titulo":"","nota":"","fecha":"2024-03-01T00:00:00.000","hecha":false,"prioridad":7})");
        fila("credito fraccionario", "Proveedor", R"({"id":"v1","credito":15.5})", "ERROR");
        // The value equals the default colour; only the ".0" makes it fail.
        fila("color con fraccion", "Categoria", R"({"id":"c1","color":4278949801.0})", "ERROR");
        fila("flag numero", "Proveedor", R"({"id":"v1","activo":1})", "ERROR");
        // The default is taken from the record, so null gives true here and not false.
        fila("flag null toma su defecto", "Proveedor", R"({"id":"v1","activo":null})",
             R"({"id":"v1","nombre":"","rif":"","contacto":"","telefono":"","credito":0,"activo":true})");
        // Enums
        fila("estado con mayuscula", "Pedido", R"({"id":"o1","estado":"Nuevo","fecha":"2024-03-01"})", "ERROR");
        // "pagada" is a flag of the purchase, not one of its states, so it is an unknown name here
        // and the whole record is refused.
        fila("estado desconocido", "Compra", R"({"id":"oc1","estado":"pagada","fecha":"2024-03-01"})", "ERROR");
        fila("estado no texto", "Pedido", R"({"id":"o1","estado":0,"fecha":"2024-03-01"})", "ERROR");
        fila("tipo desconocido", "Movimiento", R"({"tipo":"robo","fecha":"2024-03-01"})", "ERROR");
        // Currency, unit, optional prices, sizes
        fila("moneda ves minuscula", "Producto", R"({"id":"p1","moneda":"ves"})", minimo("producto minimo"));
        // Without a "moneda" key the product is in dollars, so writing "USD" would add nothing.
        fila("moneda USD no se escribe", "Producto", R"({"id":"p1","moneda":"USD"})", minimo("producto minimo"));
        // The currency is lenient: a value that is not text falls back to the default, whereas a
        // unit of the wrong type is refused two rows below.
        fila("moneda no texto", "Deuda", R"({"id":"d1","moneda":5,"fecha":"2024-03-01"})", minimo("deuda minima"));
        // An empty unit is replaced by the default "und", so a product never ends up without one
        // through this route.
        fila("unidad vacia", "Producto", R"({"id":"p1","unidad":""})", minimo("producto minimo"));
        fila("unidad numero", "Producto", R"({"id":"p1","unidad":1})", "ERROR");
        fila("xbulto y transito 0 no se escriben", "Producto", R"({"id":"p1","xbulto":0,"transito":0,"img":""})",
             minimo("producto minimo"));
        // For an offer or a wholesale price 0 is a value and "not set" is something else, so the
        // zero must survive. For "xbulto" and "transito" in the row above 0 means nothing to
        // write.
        fila(
            "oferta y mayor 0 se conservan", "Producto", R"({"id":"p1","oferta":0,"mayor":0})",
            R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":0.0,"stock":0.0,"min":0.0,"unidad":"und","activo":true,"mayor":0.0})");
        // The reader keeps what the file says. That a pack of one unit is not sold as a pack is
        // decided later, by the price methods that preciosYMargen tries.
        fila(
            "bulto de 1 se escribe", "Producto", R"({"id":"p1","bulto":5,"xbulto":1})",
            R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":0.0,"min":0.0,"unidad":"und","activo":true,"bulto":5.0,"xbulto":1.0})");
        // A size with null stays in the list with a stock of 0 and keeps its place. The product's
        // stock stays at the 9 of the file although the sizes add up to 3.5: reading does not
        // recompute it.
        fila(
            "tallas en su orden con null", "Producto", R"({"id":"p1","tallas":{"XL":1,"S":null,"M":2.5},"stock":9})",
            R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":9.0,"min":0.0,"unidad":"und","activo":true,"tallas":{"XL":1.0,"S":0.0,"M":2.5}})");
        fila("tallas vacias no se escriben", "Producto", R"({"id":"p1","tallas":{}})", minimo("producto minimo"));
        fila("tallas lista", "Producto", R"({"id":"p1","tallas":[1]})", "ERROR");
        fila("talla texto", "Producto", R"({"id":"p1","tallas":{"S":"2"}})", "ERROR");
        fila("favor 0 no se escribe", "Cliente", R"({"id":"k1","favor":0})", minimo("cliente minimo"));
        // Credit in the client's favour is written only above zero, so a negative one disappears
        // on the way out.
        fila("favor negativo no se escribe", "Cliente", R"({"id":"k1","favor":-2})", minimo("cliente minimo"));
        // Dates
        fila("fecha sola es medianoche local", "Deuda", R"({"id":"d1","fecha":"2024-03-01"})", minimo("deuda minima"));
        // The offset is resolved and not kept: 08:00 at -04:00 is 12:00 UTC, written with "Z".
        fila("fecha con desfase pasa a UTC", "Gasto", R"({"id":"g1","fecha":"2024-03-01T08:00:00-04:00"})",
             R"({"id":"g1","concepto":"","categoria":"","monto":0.0,"fecha":"2024-03-01T12:00:00.000Z","fijo":false})");
        // Month and day need two digits each.
        fila("fecha mal formada", "Gasto", R"({"id":"g1","fecha":"2024-3-1"})", "ERROR");
        fila("fecha numero", "Gasto", R"({"id":"g1","fecha":20240301})", "ERROR");
        fila("fecha null", "Gasto", R"({"id":"g1","fecha":null})", "ERROR");
        // null is allowed for these two dates because a debt may have neither. The date of the
        // record itself has no such exception.
        fila("vence y cobro null", "Deuda", R"({"id":"d1","fecha":"2024-03-01","vence":null,"cobro":null})",
             minimo("deuda minima"));
        fila("vence invalido", "Deuda", R"({"id":"d1","fecha":"2024-03-01","vence":"mañana"})", "ERROR");
        fila("meta sin vence", "Meta", R"({"id":"m1"})", "ERROR");
        // Lines
        fila("items no lista", "Pedido", R"({"id":"o1","fecha":"2024-03-01","items":{}})", "ERROR");
        fila("item no objeto", "Compra", R"({"id":"oc1","fecha":"2024-03-01","items":[1]})", "ERROR");
        // The first line is good and the second has no product. The order is refused as a whole
        // and not read with one line less.
        fila("item sin p", "Pedido", R"({"id":"o1","fecha":"2024-03-01","items":[{"p":"a","c":1},{"c":1}]})", "ERROR");
        fila("item de compra sin p", "Compra", R"({"id":"oc1","fecha":"2024-03-01","items":[{"c":1}]})", "ERROR");
        // For the lines, null means an empty list, as it does for the lists that listas_data
        // tries.
        fila("items null", "Compra", R"({"id":"oc1","fecha":"2024-03-01T08:05:09.250","items":null})",
             minimo("compra minima"));
        // Optional text
        fila("pedido null", "Notificacion", R"({"id":"n1","fecha":"2024-03-01T08:05:09.250","pedido":null})",
             minimo("notificacion minima"));
        fila("pedido numero", "Notificacion", R"({"id":"n1","fecha":"2024-03-01","pedido":5})", "ERROR");
        fila("no es un objeto", "Categoria", R"(["c1"])", "ERROR");
        // A repeated key: the last counts, wherever it stands
        fila("clave repetida tras la leida", "Categoria", R"({"id":"c1","nombre":"A","nombre":"B"})",
             R"({"id":"c1","nombre":"B","margen":0.0,"color":4278949801})");
        // The first "nombre" stands before the id. A reader that searched onwards from the last
        // key it had read would find only "B"; one that started over would meet "A" first. The
        // result must be "B" either way.
        fila("clave repetida antes de la leida", "Categoria", R"({"nombre":"A","id":"c1","nombre":"B"})",
             R"({"id":"c1","nombre":"B","margen":0.0,"color":4278949801})");
        fila("id repetido", "Categoria", R"({"id":"c1","margen":3,"id":"c2"})",
             R"({"id":"c2","nombre":"","margen":3.0,"color":4278949801})");
        // The last value wins even when it is null, so the name ends up empty and does not fall
        // back to "A".
        fila("repetida con null al final", "Categoria", R"({"id":"c1","nombre":"A","nombre":null})",
             R"({"id":"c1","nombre":"","margen":0.0,"color":4278949801})");
        fila("repetida mala al final", "Categoria", R"({"id":"c1","nombre":"A","nombre":5})", "ERROR");
        // The early 5 would be refused if it were read, but a later "nombre" replaces it, so its
        // type does not matter.
        fila("repetida mala al principio", "Categoria", R"({"nombre":5,"id":"c1","nombre":"A"})",
             R"({"id":"c1","nombre":"A","margen":0.0,"color":4278949801})");
        // The rule holds inside a line too: its product is "b", the last one given. The missing
        // price is written as 0.0.
        fila(
            "repetida en una linea", "Pedido",
            R"({"id":"o1","fecha":"2024-03-01T08:05:09.250","items":[{"p":"a","c":1,"p":"b"}]})",
            R"({"id":"o1","numero":0,"clienteId":"","cliente":"","telefono":"","direccion":"","fecha":"2024-03-01T08:05:09.250","items":[{"p":"b","c":1.0,"x":0.0}],"estado":"nuevo","pago":"","envio":0.0,"pagada":true,"nota":"","creadaPor":"","vendedor":"","comision":0.0})");
        // "S" appears twice and gives one size: its value is the last, 3, while its place is that
        // of its first appearance, before "M".
        fila(
            "talla repetida toma el ultimo valor en su lugar", "Producto",
            R"({"id":"p1","tallas":{"S":1,"M":2,"S":3}})",
            R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":0.0,"min":0.0,"unidad":"und","activo":true,"tallas":{"S":3.0,"M":2.0}})");
        // Numbers at the edges, correctly rounded; what a double cannot hold fails
        fila("numero que desborda", "Gasto", R"({"id":"g1","monto":17976931348623159e292,"fecha":"2024-03-01"})",
             "ERROR");
        // The digits are worth about 1.23e19, so with e300 the number is about 1.23e319, above the
        // largest double, which is near 1.8e308.
        fila("numero largo que desborda", "Gasto",
             R"({"id":"g1","monto":12345678901234567890e300,"fecha":"2024-03-01"})", "ERROR");
        // Zero stays zero with any exponent and must not be taken for a number that is too small.
        fila("cero con exponente", "Gasto", R"({"id":"g1","monto":0e-43,"fecha":"2024-03-01"})",
             R"({"id":"g1","concepto":"","categoria":"","monto":0.0,"fecha":"2024-03-01T00:00:00.000","fijo":false})");
        // Too small is not an error, unlike too large: the nearest double is 0, so 0.0 is what
        // gets stored.
        fila("tan chico que es cero", "Gasto", R"({"id":"g1","monto":1e-400,"fecha":"2024-03-01"})",
             R"({"id":"g1","concepto":"","categoria":"","monto":0.0,"fecha":"2024-03-01T00:00:00.000","fijo":false})");
        fila(
            "el mayor double", "Gasto", R"({"id":"g1","monto":1.7976931348623157e308,"fecha":"2024-03-01"})",
            R"({"id":"g1","concepto":"","categoria":"","monto":1.7976931348623157e308,"fecha":"2024-03-01T00:00:00.000","fijo":false})");
        // The smallest double above zero is about 4.94e-324. 4e-324 is closer to it than to 0, and
        // its shortest text is "5e-324".
        fila(
            "el menor subnormal", "Gasto", R"({"id":"g1","monto":4e-324,"fecha":"2024-03-01"})",
            R"({"id":"g1","concepto":"","categoria":"","monto":5e-324,"fecha":"2024-03-01T00:00:00.000","fijo":false})");
        // The number does not fit in 64 bits, so the parser holds it as a double, and an integer
        // field refuses a double.
        fila("entero de 20 cifras es double", "Pedido",
             R"({"id":"o1","numero":123456789012345678901,"fecha":"2024-03-01"})", "ERROR");
        // This is -2^63, the lowest value a signed 64-bit integer holds, and it must come back
        // digit for digit.
        fila(
            "entero de 64 bits", "Pedido",
            R"({"id":"o1","numero":-9223372036854775808,"fecha":"2024-03-01T08:05:09.250"})",
            R"({"id":"o1","numero":-9223372036854775808,"clienteId":"","cliente":"","telefono":"","direccion":"","fecha":"2024-03-01T08:05:09.250","items":[],"estado":"nuevo","pago":"","envio":0.0,"pagada":true,"nota":"","creadaPor":"","vendedor":"","comision":0.0})");
        // A date whose instant does not fit
        fila("año 300000", "Gasto", R"({"id":"g1","fecha":"+300000-01-01"})", "ERROR");
    }

    void lectura()
    {
        QFETCH(QByteArray, tipo);
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, esperado);
        QCOMPARE(reescribir(tipo, entrada), esperado);
    }

    void listas_data()
    {
        QTest::addColumn<QByteArray>("entrada");
        // The ids are read with the category reader, which needs nothing else from an element.
        QTest::addColumn<QStringList>("ids"); // {"ERROR"} when the list must fail
        QTest::newRow("en orden") << QByteArray(R"({"l":[{"id":"a"},{"id":"b"},{"id":"c"}]})")
                                  << QStringList{"a", "b", "c"};
        QTest::newRow("tercero sin id") << QByteArray(R"({"l":[{"id":"a"},{"id":"b"},{"nombre":"c"}]})")
                                        << QStringList{"ERROR"};
        QTest::newRow("vacia") << QByteArray(R"({"l":[]})") << QStringList{};
        QTest::newRow("null") << QByteArray(R"({"l":null})") << QStringList{};
        // A missing list and a null one are both empty, so a text without the key can still be
        // read.
        QTest::newRow("sin clave") << QByteArray(R"({"otra":[{"id":"a"}]})") << QStringList{};
        // Another type in place of the list is a fault, not an empty list.
        QTest::newRow("no lista") << QByteArray(R"({"l":{"id":"a"}})") << QStringList{"ERROR"};
        QTest::newRow("elemento no objeto") << QByteArray(R"({"l":[{"id":"a"},"b"]})") << QStringList{"ERROR"};
    }

    // All or nothing: one bad element fails the whole list.
    void listas()
    {
        QFETCH(QByteArray, entrada);
        QFETCH(QStringList, ids);
        JsonDocumento doc;
        // Outside the try on purpose: the rows are valid JSON, and a parse failure here would be a
        // broken row, not the refused list that "ERROR" stands for.
        parsearJson(doc, entrada);
        QStringList leidos;
        try {
            for (const auto& c : listaDe(doc, "l", categoriaDe))
                leidos << c->id;
        } catch (const ErrorLectura&) {
            // Assigns and does not append, so ids gathered before a fault do not remain next to
            // "ERROR".
            leidos = QStringList{"ERROR"};
        }
        QCOMPARE(leidos, ids);
    }

    // A U+0000 put into a text in memory (a paste, a typed control) is not written either, as no reader
    // takes one: the workspace file and the cloud row hold the text without it, reading them gives back
    // what was written, and the backend's database takes the row.
    void nulosEnMemoriaNoSeEscriben()
    {
        // A string of length one that holds the character U+0000, which is not the same as an
        // empty string. The notes below are exactly this one character and must be written as "".
        const QString nul(QChar(u'\0'));
        auto c = std::make_shared<Cliente>();
        c->id = QStringLiteral("k") + nul + u'1';
        c->nombre = QStringLiteral("A") + nul + QStringLiteral("na") + nul;
        c->direccion = QStringLiteral("Calle ") + nul + QStringLiteral("ñ 3"); // past the first non-ASCII letter too
        c->notas = nul;
        auto p = std::make_shared<Producto>();
        p->id = QStringLiteral("p1");
        // The name of a size is written as a key of an object, a different path from the text
        // values above.
        p->tallas = Tallas{{QStringLiteral("S") + nul, 2}, {QStringLiteral("M"), 1}};

        const QByteArray cliente = toJson(*c);
        QCOMPARE(
            cliente,
            QByteArray(
                R"({"id":"k1","nombre":"Ana","telefono":"","direccion":"Calle ñ 3","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"));
        const QByteArray producto = toJson(*p);
        QCOMPARE(
            producto,
            QByteArray(
                R"({"id":"p1","sku":"","nombre":"","cat":"","prov":"","costo":0.0,"precio":0.0,"oferta":null,"stock":0.0,"min":0.0,"unidad":"und","activo":true,"tallas":{"S":2.0,"M":1.0}})"));
        // The written texts hold no U+0000, so reading them and writing again must change nothing.
        QCOMPARE(reescribir("Cliente", cliente), cliente);
        QCOMPARE(reescribir("Producto", producto), producto);

        // The row's `datos` that sync uploads, and its fingerprint's text.
        QCOMPARE(tipoSync(QStringLiteral("cliente"))->texto(c), cliente);
        // The sync type takes the shared pointer and must give the very same bytes as toJson. If
        // they differed, the cloud row and the file would disagree about one record.
        QCOMPARE(tipoSync(QStringLiteral("producto"))->texto(p), producto);

        // The whole workspace file, saved and read again.
        Store s(Store::Semilla::ninguna);
        // The store receives the same objects that still hold U+0000, so the file is cleaned when
        // it is written and not because the records were cleaned beforehand.
        s.clientes.push_back(c);
        s.productos.push_back(p);
        const QByteArray archivo = s.aJson();
        // Looks for the six characters of the escape, a backslash, a "u" and four zeros, which is
        // the form in which JSON would carry U+0000.
        QVERIFY(!archivo.contains("\\u0000"));
        const ContenidoEspacio leido = leerTextoEspacio(archivo);
        // The size is checked first because the next lines index the list.
        QCOMPARE(leido.clientes.size(), std::size_t(1));
        QCOMPARE(leido.clientes[0]->nombre, QStringLiteral("Ana"));
        QCOMPARE(toJson(*leido.clientes[0]), cliente);
        QCOMPARE(toJson(*leido.productos[0]), producto);
    }

    void escritorJson_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QByteArray>("texto");
        QTest::newRow("entero con fraccion") << 5.0 << QByteArray("5.0");
        QTest::newRow("decimal corto") << 0.1 << QByteArray("0.1");
        QTest::newRow("negativo") << -12.75 << QByteArray("-12.75");
        QTest::newRow("grande") << 123456789.0 << QByteArray("123456789.0");
        // JSON has no way to write NaN or infinity, so both become 0.0. The number is lost but the
        // file can still be read.
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << QByteArray("0.0");
        QTest::newRow("infinito") << std::numeric_limits<double>::infinity() << QByteArray("0.0");
    }

    // Numbers always carry a fraction; a non-finite one still leaves valid JSON.
    void escritorJson()
    {
        QFETCH(double, numero);
        QFETCH(QByteArray, texto);
        EscritorJson w;
        // The writer puts the commas between elements by itself. The integer has no fraction,
        // unlike the number before it, and only the quote and the tab are escaped; the other
        // letters stay as UTF-8.
        w.inicioLista();
        w.numero(numero);
        w.entero(12);
        w.texto(QString::fromUtf8("ñ€😀\"\t"));
        w.finLista();
        QCOMPARE(w.resultado(), "[" + texto + QByteArray(",12,\"ñ€😀\\\"\\t\"]"));
        // What was written reads back as the same double.
        if (std::isfinite(numero)) {
            // Skipped for NaN and infinity, which were written as 0.0 and so cannot come back as
            // themselves.
            JsonDocumento doc;
            parsearJson(doc, w.resultado());
            QCOMPARE(doc[0].GetDouble(), numero);
        }
    }

    void numerosDevueltosIguales()
    {
        // Values whose shortest text is easy to misread at reduced precision.
        for (double x : {0.1 + 0.2, 1.0 / 3, 2.675, 1e-7, 9007199254740993.0, 5e-324, 1.7976931348623157e308}) {
            // A single number is a whole JSON document, so no list is needed around it. The value
            // 9007199254740993.0 is 2^53 + 1, which the C++ literal already rounds to 2^53 before
            // the writer sees it.
            EscritorJson w;
            w.numero(x);
            JsonDocumento doc;
            parsearJson(doc, w.resultado());
            QCOMPARE(doc.GetDouble(), x);
        }
        JsonDocumento doc;
        // Three different faults end in the same exception: a word that is not JSON, a number
        // above the range of a double and a text cut off after a key.
        QVERIFY_THROWS_EXCEPTION(ErrorLectura, parsearJson(doc, QByteArray("[NaN]")));
        QVERIFY_THROWS_EXCEPTION(ErrorLectura, parsearJson(doc, QByteArray("[1e400]")));
        QVERIFY_THROWS_EXCEPTION(ErrorLectura, parsearJson(doc, QByteArray("{\"a\":")));
    }

    // Both workspace readers (the whole text parsed, then read; and the file reader, which reads as it
    // parses) on hostile texts: the same records or the same error, never a crash.
    void lectoresDeTexto_data()
    {
        // The expected column holds either the text made by resumen or "ERROR" with the full
        // message. Positions in the messages are byte offsets into the text, so an input cannot be
        // changed without recounting them.
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("esperado");
        // Fifty bytes long, so an amount put after it starts at offset 50, the position named in
        // the rows about numbers that are too big.
        const QByteArray gasto = R"({"gastos":[{"id":"g","fecha":"2024-03-01","monto":)";
        const QByteArray fin = "}]}";
        // Builds the line expected for an expense with that amount. Inside this function it hides
        // the record reader of the same name.
        const auto gastoDe = [](const char* monto) {
            return QByteArray(R"({"id":"g","concepto":"","categoria":"","monto":)") + monto
                 + R"(,"fecha":"2024-03-01T00:00:00.000","fijo":false})" + "\n";
        };
        // 512 levels are allowed. The 513th bracket is at offset 512 and the position given is the
        // one after it, 513.
        QTest::newRow("45 000 corchetes") << QByteArray(45000, '[')
                                          << QByteArray("ERROR JSON no válido en la posición 513: Nesting deeper "
                                                        "than 512 levels.");
        QByteArray objetos;
        for (int i = 0; i < 45000; ++i)
            objetos += "{\"a\":";
        // Each level takes the five bytes {"a": and so the 513th brace is at 512 * 5 = 2560,
        // reported as 2561.
        QTest::newRow("45 000 objetos") << objetos
                                        << QByteArray("ERROR JSON no válido en la posición 2561: Nesting deeper "
                                                      "than 512 levels.");
        // The prefix is 31 bytes long and has three levels open already. 509 more brackets reach
        // the limit, and the next one, at offset 31 + 509 = 540, is reported as 541.
        QTest::newRow("5 000 en un registro")
            << R"({"clientes":[{"id":"k","notas":)" + QByteArray(5000, '[') + QByteArray(5000, ']') + "}]}"
            << QByteArray("ERROR JSON no válido en la posición 541: Nesting deeper than 512 levels.");
        // The outer object is level 1 and the 511 brackets make 512, exactly the limit. The key is
        // unknown and its value is skipped, and the business name after it must still be found.
        QTest::newRow("512 niveles se leen")
            << R"({"otra":)" + QByteArray(511, '[') + QByteArray(511, ']') + R"(,"negocio":"hondo"})"
            << QByteArray("hondo\n");
        // One bracket more than the row above. The prefix has 8 bytes, so the 512th bracket, which
        // opens level 513, is at offset 519 and reported as 520.
        QTest::newRow("513 niveles no") << R"({"nube":)" + QByteArray(512, '[') + QByteArray(512, ']') + "}"
                                        << QByteArray("ERROR JSON no válido en la posición 520: Nesting deeper "
                                                      "than 512 levels.");
        QTest::newRow("desborda a infinito") << gasto + "17976931348623159e292" + fin
                                             << QByteArray("ERROR JSON no válido en la posición 50: Number too big "
                                                           "to be stored in double.");
        QTest::newRow("cifras largas que desbordan") << gasto + "12345678901234567890e300" + fin
                                                     << QByteArray("ERROR JSON no válido en la posición 50: Number "
                                                                   "too big to be stored in double.");
        QTest::newRow("0e-43") << gasto + "0e-43" + fin << gastoDe("0.0");
        // The sign of zero is kept through reading and writing.
        QTest::newRow("cero negativo") << gasto + "-0.0" + fin << gastoDe("-0.0");
        // Half of the smallest double is about 2.47e-324. 2e-324 is below that and rounds to 0.
        QTest::newRow("bajo el menor") << gasto + "2e-324" + fin << gastoDe("0.0");
        QTest::newRow("el mayor") << gasto + "1.7976931348623157e308" + fin << gastoDe("1.7976931348623157e308");
        // Rounding up to infinity starts at about 1.79769313486231581e308. This number is just
        // below, so it is read as the largest double, while 1.7976931348623159e308 in an earlier
        // row is beyond it and fails.
        QTest::newRow("justo bajo la mitad al infinito")
            << gasto + "1.7976931348623158e308" + fin << gastoDe("1.7976931348623157e308");
        // The 1 is the 81st decimal, so the value is 1e-81 * 1e-200 = 1e-281. Neither the zeros
        // nor the exponent alone tell its size.
        QTest::newRow("cifras que la precisión completa leía mal")
            << gasto + "0." + QByteArray(80, '0') + "1e-200" + fin << gastoDe("1e-281");
        // The ".5" is far below the precision of a double at this size and makes no difference,
        // but all the digits have to be read over correctly.
        QTest::newRow("cien cifras") << gasto + "1" + QByteArray(99, '0') + ".5" + fin << gastoDe("1e99");
        QTest::newRow("límite entre dos doubles")
            << gasto + "2.2250738585072011e-308" + fin << gastoDe("2.225073858507201e-308");
        // The lone low half is noticed only once the text is complete, so the position is the one
        // after the closing quote, 21. The lone high half in the next row is reported at its own
        // backslash, 13.
        QTest::newRow("sustituto bajo suelto") << QByteArray(R"({"negocio":"a\udc00b"})")
                                               << QByteArray("ERROR JSON no válido en la posición 21: The surrogate "
                                                             "pair in string is invalid.");
        QTest::newRow("sustituto alto suelto") << QByteArray(R"({"negocio":"a\ud800b"})")
                                               << QByteArray("ERROR JSON no válido en la posición 13: The surrogate "
                                                             "pair in string is invalid.");
        QTest::newRow("sustituto bajo suelto en una clave") << QByteArray(R"({"\udc00":1})")
                                                            << QByteArray("ERROR JSON no válido en la posición 9: "
                                                                          "The surrogate pair in string is invalid.");
        // The two halves form one character: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four bytes
        // in UTF-8.
        QTest::newRow("par bien formado")
            << QByteArray(R"({"negocio":"\ud83d\ude00"})") << QByteArray("\xF0\x9F\x98\x80\n");
        // These three bytes would be U+DC00, half of a pair, which is not allowed in UTF-8 even
        // though the bytes have the right shape.
        QTest::newRow("sustituto en bruto") << QByteArray("{\"negocio\":\"\xED\xB0\x80\"}")
                                            << QByteArray("ERROR JSON no válido en la posición 12: Invalid encoding "
                                                          "in string.");
        // F4 announces three more bytes and the text ends right there. The reader has to notice
        // the end and not look for them beyond it.
        QTest::newRow("acaba en un byte que anuncia tres más")
            << QByteArray("{\"negocio\":\"\xF4")
            << QByteArray("ERROR JSON no válido en la posición 12: Invalid encoding in string.");
        QTest::newRow("marca de orden de bytes")
            << "\xEF\xBB\xBF" + QByteArray(R"({"negocio":"Con marca"})") << QByteArray("Con marca\n");
        // The mark is skipped but its three bytes still count: 3 plus the 11 bytes up to the
        // missing value give 14.
        QTest::newRow("marca y un fallo") << "\xEF\xBB\xBF" + QByteArray(R"({"negocio":})")
                                          << QByteArray("ERROR JSON no válido en la posición 14: Invalid value.");
        QTest::newRow("solo la marca") << QByteArray("\xEF\xBB\xBF")
                                       << QByteArray("ERROR JSON no válido en la posición 3: The document is empty.");
        // Only one mark is skipped. The second is read as if it were a value, at offset 3.
        QTest::newRow("dos marcas") << "\xEF\xBB\xBF\xEF\xBB\xBF" + QByteArray("{}")
                                    << QByteArray("ERROR JSON no válido en la posición 3: Invalid value.");
        // A fault in a record names its list, its index, its kind and its key, where a fault in
        // the JSON names a position.
        QTest::newRow("fecha fuera de rango")
            << QByteArray(R"({"gastos":[{"id":"g","fecha":"+300000-01-01"}]})")
            << QByteArray("ERROR gastos[0]: Gasto: \"fecha\" no es una fecha ISO-8601");
        QTest::newRow("clave repetida en un registro")
            << QByteArray(R"({"clientes":[{"nombre":"A","id":"k","nombre":"B"}]})")
            << QByteArray(
                   R"({"id":"k","nombre":"B","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        // "ep" and "nombre" share a bucket of the repeated-key check.
        QTest::newRow("claves que comparten cubeta")
            << QByteArray(R"({"clientes":[{"id":"k","ep":"x","nombre":"A"}]})")
            << QByteArray(
                   R"({"id":"k","nombre":"A","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        // An unknown key with the same bucket stands between the two names. It must neither hide
        // the repetition nor be taken for it.
        QTest::newRow("repetida tras una que comparte cubeta")
            << QByteArray(R"({"clientes":[{"nombre":"A","ep":1,"id":"k","nombre":"B"}]})")
            << QByteArray(
                   R"({"id":"k","nombre":"B","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        // Only the first record repeats a key. The second must be read normally, with nothing
        // carried over from the first; the next row turns this round.
        QTest::newRow("repetida en el primer registro")
            << QByteArray(R"({"clientes":[{"id":"a","nombre":"A","nombre":"B"},{"id":"b","nombre":"C"}]})")
            << QByteArray(
                   R"({"id":"a","nombre":"B","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n"
                   R"({"id":"b","nombre":"C","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        QTest::newRow("repetida en el segundo registro")
            << QByteArray(R"({"clientes":[{"id":"a","nombre":"A"},{"id":"b","nombre":"C","nombre":"D"}]})")
            << QByteArray(
                   R"({"id":"a","nombre":"A","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n"
                   R"({"id":"b","nombre":"D","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        // A key looked up after the cursor has passed it, and keys missing, in records next to each other
        // that hold different keys.
        QTest::newRow("claves antes de la leida y claves que faltan")
            << QByteArray(R"({"clientes":[{"vendedor":"v","notas":"n","id":"a","nombre":"A"},)"
                          R"({"id":"b","favor":2.5,"telefono":"t"},{"mayorista":true,"email":"e","id":"c"}]})")
            << QByteArray(
                   R"({"id":"a","nombre":"A","telefono":"","direccion":"","email":"","rif":"","notas":"n","mayorista":false,"vendedor":"v"})"
                   "\n"
                   R"({"id":"b","nombre":"","telefono":"t","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":"","favor":2.5})"
                   "\n"
                   R"({"id":"c","nombre":"","telefono":"","direccion":"","email":"e","rif":"","notas":"","mayorista":true,"vendedor":""})"
                   "\n");
        // "nombre" is missing and a key of the same bucket is present. The name must come out
        // empty and not as "x".
        QTest::newRow("falta una clave que comparte cubeta con otra")
            << QByteArray(R"({"clientes":[{"ep":"x","id":"k"}]})")
            << QByteArray(
                   R"({"id":"k","nombre":"","telefono":"","direccion":"","email":"","rif":"","notas":"","mayorista":false,"vendedor":""})"
                   "\n");
        // At the top level the first of two equal keys counts, the opposite of the rule inside a
        // record. Both readers have to agree on this.
        QTest::newRow("negocio repetido")
            << QByteArray(R"({"negocio":"N1","usuario":"u","negocio":"N2"})") << QByteArray("N1\n");
        // Because the first one counts, its wrong type is an error even though a good text
        // follows.
        QTest::newRow("negocio repetido, el primero no es texto")
            << QByteArray(R"({"negocio":1,"negocio":"N2"})") << QByteArray("ERROR JSON: \"negocio\" no es texto");
        QTest::newRow("diecisiete cifras") << gasto + "4.508000000000001" + fin << gastoDe("4.508000000000001");
        // Without the point the digits are 9007199254740992, which is 2^53, the end of the range
        // where a double holds each integer exactly.
        QTest::newRow("cifras que hacen 2^53") << gasto + "9007199254740.992" + fin << gastoDe("9007199254740.992");
        // The digits are now 2^53 + 1, which a double cannot hold. Doubles near this amount are
        // about 0.002 apart, so .993 falls on the same one as .992 and is written with the shorter
        // neighbour's text.
        QTest::newRow("cifras que pasan de 2^53") << gasto + "9007199254740.993" + fin << gastoDe("9007199254740.992");
        QTest::newRow("diecinueve cifras") << gasto + "0.000000000000000001" + fin << gastoDe("1e-18");
        QTest::newRow("veinte cifras") << gasto + "123456789012345.67890" + fin << gastoDe("123456789012345.67");
        QTest::newRow("negativo sobre 2^53") << gasto + "-0.9007199254740993" + fin << gastoDe("-0.9007199254740993");

        // What the file reader scans a word at a time and checks by itself before RapidJSON has a say.
        const QByteArray relleno(21, 'x'); // puts the fault past the first sixteen bytes of the text
        // The 12 bytes of {"negocio":" and the 21 of padding put whatever is passed in at offset
        // 33, the position that the rows below expect.
        const auto negocio = [&](const QByteArray& t) { return "{\"negocio\":\"" + relleno + t + "\"}"; };
        const auto codificacion = [](int posicion) {
            return "ERROR JSON no válido en la posición " + QByteArray::number(posicion)
                 + ": Invalid encoding in string.";
        };
        QTest::newRow("escapes de toda clase")
            << QByteArray("{\"negocio\":\"a\\\"b\\\\c\\/d\\be\\ff\\ng\\rh\\ti\\u00e9j\\u20ACk\\ud83d\\ude00l\"}")
            << QByteArray("a\"b\\c/d\be\ff\ng\rh\ti\xC3\xA9j\xE2\x82\xACk\xF0\x9F\x98\x80l\n");
        // Blanks of the four kinds JSON allows stand around the tokens, and the unknown keys hold
        // a number and a mixed list that must be passed over.
        QTest::newRow("espacios por todas partes")
            << QByteArray(" \t\r\n{ \"negocio\" :\n\"N\" , \"seq\" : 5 ,\"otra\":[ 1 , true , null ] } \n")
            << QByteArray("N\n");
        // The literal is split before "and" because a hex escape in C++ takes as many hex digits
        // as it finds: \xB1 followed by "a" would be read as one longer number.
        QTest::newRow("letras de dos, tres y cuatro bytes")
            << negocio("\xC3\xB1"
                       "and\xC3\xBA \xE2\x82\xAC\xF0\x9D\x84\x9E\xC3\xB1")
            << relleno
                   + "\xC3\xB1"
                     "and\xC3\xBA \xE2\x82\xAC\xF0\x9D\x84\x9E\xC3\xB1\n";
        // C0 80 is a two-byte spelling of U+0000. UTF-8 allows only the shortest form of a
        // character, so it is refused, as are the longer spellings in the next two rows.
        QTest::newRow("forma larga de dos bytes") << negocio("\xC0\x80") << codificacion(33);
        QTest::newRow("forma larga de tres bytes") << negocio("\xE0\x80\x80") << codificacion(33);
        QTest::newRow("forma larga de cuatro bytes") << negocio("\xF0\x80\x80\x80") << codificacion(33);
        QTest::newRow("sustituto alto en bruto") << negocio("\xED\xA0\x80") << codificacion(33);
        // F4 90 80 80 would be U+110000, one past the last code point of Unicode. F5, in the next
        // row, cannot start a character at all.
        QTest::newRow("pasado U+10FFFF") << negocio("\xF4\x90\x80\x80") << codificacion(33);
        QTest::newRow("byte F5") << negocio("\xF5\x80\x80\x80") << codificacion(33);
        QTest::newRow("continuación suelta") << negocio("\x80") << codificacion(33);
        // E2 asks for two more bytes and only one comes before the closing quote. The quote must
        // not be swallowed as the third byte.
        QTest::newRow("cortado por la comilla") << negocio("\xE2\x82") << codificacion(33);
        // A raw control byte gets the message about escapes although there is no backslash in the
        // text.
        QTest::newRow("byte de control en un texto")
            << negocio("\x01")
            << QByteArray("ERROR JSON no válido en la posición 33: Invalid escape character in string.");
        QTest::newRow("escape desconocido")
            << negocio("\\x")
            << QByteArray("ERROR JSON no válido en la posición 33: Invalid escape character in string.");
        QTest::newRow("escape u con tres cifras")
            << negocio("\\u12g4")
            << QByteArray("ERROR JSON no válido en la posición 33: Incorrect hex digit after \\u escape in string.");
        // The fault is reported where the text ends, 12 + 3 = 15, and not where it was opened.
        QTest::newRow("texto sin fin") << QByteArray("{\"negocio\":\"abc")
                                       << QByteArray("ERROR JSON no válido en la posición 15: Missing a closing "
                                                     "quotation mark in string.");
        QTest::newRow("literal cortado") << QByteArray("{\"negocio\":nul")
                                         << QByteArray("ERROR JSON no válido en la posición 14: Invalid value.");
        QTest::newRow("coma de más") << QByteArray(R"({"negocio":"N",})")
                                     << QByteArray("ERROR JSON no válido en la posición 15: Missing a name for object "
                                                   "member.");
        QTest::newRow("exponente 308") << gasto + "1e308" + fin << gastoDe("1e308");
        QTest::newRow("exponente 309") << gasto + "1e309" + fin
                                       << QByteArray("ERROR JSON no válido en la posición 50: Number too big to be "
                                                     "stored in double.");
        // 0.15e309 is 1.5e308 and fits. An exponent above 308 is therefore not enough to refuse a
        // number; the digits have to be counted in.
        QTest::newRow("exponente 309 tras un decimal") << gasto + "0.15e309" + fin << gastoDe("1.5e308");
        QTest::newRow("trescientas una cifras") << gasto + "1" + QByteArray(300, '0') + fin << gastoDe("1e300");
        // A 1 and 309 zeros is 1e309, too big without any exponent being written. The row before
        // has nine zeros fewer and fits.
        QTest::newRow("trescientas diez cifras")
            << gasto + "1" + QByteArray(309, '0') + fin
            << QByteArray("ERROR JSON no válido en la posición 50: Number too big to be stored in double.");
    }

    // Every number the parse reads is the one std::from_chars reads from its text: integers of any
    // length, decimals around the short forms read without it (up to 19 digits, digits up to 2^53).
    void numerosComoFromChars()
    {
        // The seed is fixed and the standard defines this generator's sequence, so a failure comes
        // up again with the same texts.
        std::mt19937_64 azar(11);
        std::vector<std::string> textos;
        for (int i = 0; i < 20000; ++i) {
            std::string t = azar() % 4 == 0 ? "-" : "";
            const int enteras = int(azar() % 20);
            const int decimales = int(azar() % 21);
            // JSON allows no leading zeros, so the whole part is either a single 0 or starts with
            // a digit from 1 to 9. About a fifth of the longer ones are replaced by 0 as well.
            if (enteras == 0 || azar() % 5 == 0) {
                t += '0';
            } else {
                t += char('1' + azar() % 9);
                for (int k = 1; k < enteras; ++k)
                    t += char('0' + azar() % 10);
            }
            if (decimales > 0 && azar() % 8 != 0) {
                t += '.';
                // Nines are made more frequent than other digits, as a long run of them sits close
                // to a rounding limit.
                for (int k = 0; k < decimales; ++k)
                    t += char('0' + (azar() % 3 == 0 ? 9 : azar() % 10));
            }
            textos.push_back(t);
        }
        // Values on both sides of the limits: 2^53, the ends of signed and unsigned 64-bit
        // integers and the digit count at which the short way of reading stops.
        textos.insert(textos.end(),
                      {"9007199254740992", "9007199254740993", "0.9007199254740992", "0.9007199254740993",
                       "999999999999999999", "1000000000000000000", "9223372036854775807", "9223372036854775808",
                       "-9223372036854775808", "-9223372036854775809", "18446744073709551615", "18446744073709551616",
                       "1234567890123456789.5", "0.0000000000000000001", "-0"});
        std::string lista = "[";
        for (const std::string& t : textos)
            lista += t + ',';
        // Replaces the last comma, which is there because the list of texts is not empty.
        lista.back() = ']';
        JsonDocumento doc;
        parsearJson(doc, std::string_view(lista));
        // One value per text, or the indexes below would compare a number with some other number's
        // text.
        QCOMPARE(doc.Size(), rapidjson::SizeType(textos.size()));
        for (rapidjson::SizeType i = 0; i < doc.Size(); ++i) {
            const std::string& t = textos[i];
            const JsonValor& v = doc[i];
            const char* a = t.data();
            const char* b = a + t.size();
            const bool conPunto = t.find('.') != std::string::npos;
            std::int64_t entero = 0;
            std::uint64_t natural = 0;
            double real = 0;
            // Succeeds only if the whole text was used up. std::from_chars stops without an error
            // at the first character it does not understand, so the end pointer has to be checked.
            auto entera = [&](auto& n) {
                const auto [p, ec] = std::from_chars(a, b, n);
                return !conPunto && ec == std::errc() && p == b;
            };
            // The narrowest type is tried first: signed, then unsigned, then double. "-0" ends
            // here as the integer 0, without its sign.
            if (entera(entero)) {
                QVERIFY2(v.IsInt64() && v.GetInt64() == entero, t.c_str());
            } else if (t[0] != '-' && entera(natural)) {
                // From 2^63 to 2^64 - 1 only the unsigned type fits, so the value must not claim
                // to be a signed one.
                QVERIFY2(v.IsUint64() && !v.IsInt64() && v.GetUint64() == natural, t.c_str());
            } else {
                // Decimals end here, and so do integers beyond 64 bits, such as
                // 18446744073709551616, which is 2^64. The bits are compared, so being off by the
                // last one counts as a failure.
                QVERIFY(std::from_chars(a, b, real).ptr == b);
                QVERIFY2(v.IsDouble()
                             && std::bit_cast<std::uint64_t>(v.GetDouble()) == std::bit_cast<std::uint64_t>(real),
                         t.c_str());
            }
        }
    }

    // The file reader skips its search for U+0000 only in a text without any "\u" escape: one written
    // as an escape is still left out of the record.
    void nuloEscritoEnElArchivo()
    {
        const ContenidoEspacio c = leerTextoEspacio(QByteArray(R"({"clientes":[{"id":"k","nombre":"A\u0000na"}]})"));
        QCOMPARE(c.clientes.at(0)->nombre, QStringLiteral("Ana"));
    }

    // Copies of a shared text hand out counts taken ahead in batches: every copy keeps the text alive
    // after the table goes, and the last one left holds it alone (none lost, none left over).
    void textosCompartidosCuentan_data()
    {
        QTest::addColumn<int>("copias");
        QTest::addColumn<bool>("sueltasAntes"); // all but one let go of while the table lives
        // The counts go around 64 and just past 128, besides one, two and a larger number.
        for (const int n : {1, 2, 63, 64, 65, 129, 300})
            for (const bool antes : {false, true})
                QTest::addRow("%d copias%s", n, antes ? ", sueltas antes" : "") << n << antes;
    }
    void textosCompartidosCuentan()
    {
        QFETCH(int, copias);
        QFETCH(bool, sueltasAntes);
        std::vector<QString> v;
        {
            // The inner block ends the table's life before the copies are counted, so its own hold
            // on the text is gone by then.
            TextosCompartidos t;
            for (int i = 0; i < copias; ++i)
                v.push_back(t.texto("Luis Hernández"));
            // Equal data pointers mean that the copies share one buffer. Equal contents alone
            // would not prove it.
            for (const QString& s : v)
                QCOMPARE(s.constData(), v.front().constData());
            if (sueltasAntes)
                v.resize(1);
        }
        // Does nothing if the others were already let go of inside the block. In both cases one
        // copy is left, after the table.
        v.resize(1);
        // A string is detached when nobody else holds its buffer. A count left over would make
        // this false, and a count lost would have freed the text too early.
        QVERIFY(v.front().isDetached());
        QCOMPARE(v.front(), QStringLiteral("Luis Hernández"));
    }

    // A long list read in two parts on two threads gives what one thread gives, record for record or
    // fault for fault, with the first fault in the file's order whichever thread met it; a part that
    // the other thread could not read to the end is read again on the first. `desde`: where the
    // other thread is sent to start (the first time it occurs in the orders).
    void lecturaEnDosHilos_data()
    {
        QTest::addColumn<QByteArray>("texto");
        QTest::addColumn<QByteArray>("desde");
        QTest::addColumn<int>("aparte"); // elements the other thread's reading gave
        constexpr int n = 40;
        // Valid JSON with a text where the number should be. The fault belongs to the record and
        // not to the syntax, so the other thread's reading still stands and its elements are
        // counted.
        const QByteArray numeroMalo = R"({"id":"px","numero":"uno","fecha":"2024-03-01T09:30:00.000"})";
        // From the first element on, the client and purchase lists go to the other thread as well.
        QTest::newRow("desde el primer pedido") << textoConPedidos(n) << QByteArray(R"({"id":"p0")") << n + 2;
        // The smallest share the other thread can have here: the last order alone.
        QTest::newRow("desde el último pedido") << textoConPedidos(n) << QByteArray(R"({"id":"p39")") << 1;
        // Orders p20 to p39, which makes 20.
        QTest::newRow("desde la mitad") << textoConPedidos(n) << QByteArray(R"({"id":"p20")") << 20;
        // The shared table grows while both threads add to it.
        QTest::newRow("textos nuevos en ambas partes")
            << textoConPedidos(2000, {}, true) << QByteArray(R"({"id":"p1000")") << 1000;
        QTest::newRow("falla en el segundo trozo")
            << textoConPedidos(n, {{30, numeroMalo}}) << QByteArray(R"({"id":"p20")") << 20;
        // Order 30 is on the other thread and may fail first in time. The error reported must
        // still be that of order 5, which comes first in the file.
        QTest::newRow("fallas en ambos trozos")
            << textoConPedidos(n, {{5, numeroMalo}, {30, numeroMalo}}) << QByteArray(R"({"id":"p20")") << 20;
        // The date of the purchase is spoiled as well. It comes after the orders, so the fault of
        // order 30 is the one to be told.
        QTest::newRow("falla en el segundo trozo y en otra lista después")
            << textoConPedidos(n, {{30, numeroMalo}}).replace(R"("id":"c0","fecha":"2024)", R"("id":"c0","fecha":"x)")
            << QByteArray(R"({"id":"p20")") << 20;
        // The second part holds a bare 7, yet the fault reported is that of order 5 in the first
        // part.
        QTest::newRow("un elemento que no es objeto en el segundo trozo")
            << textoConPedidos(n, {{5, numeroMalo}, {30, "7"}}) << QByteArray(R"({"id":"p20")") << 20;
        // Faults of the JSON text are RapidJSON's to tell, with their position: that part is read again.
        QTest::newRow("error de sintaxis en el segundo trozo")
            << textoConPedidos(n, {{30, R"({"id":"p30",})"}}) << QByteArray(R"({"id":"p20")") << 0;
        // 1e999 is written correctly but fits no double. That is the parser's fault to report,
        // with a position, so this part counts no elements from the other thread.
        QTest::newRow("número fuera de rango en el segundo trozo")
            << textoConPedidos(n, {{30, R"({"id":"p30","envio":1e999})"}}) << QByteArray(R"({"id":"p20")") << 0;
        // Sent into a line of an order, which holds a key of a record: that reading is dropped when the
        // list ends without getting there.
        QTest::newRow("dentro de un pedido") << textoConPedidos(
            n,
            {{20,
              R"({"id":"p20","numero":21,"fecha":"2024-03-01T09:30:00.000","items":[{"p":"a"},{"id":"x","numero":1,"p":"c"},{"p":"b"}]})"}})
                                             << QByteArray(R"({"id":"x","numero":1)") << 0;
    }
    void lecturaEnDosHilos()
    {
        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, desde);
        QFETCH(int, aparte);
        // The 11 is the length of "pedidos":[ so this is the offset of the first order. If the key
        // were missing, indexOf would give -1 and the sum 10, which the check below refuses.
        const qsizetype lista = texto.indexOf(R"("pedidos":[)") + 11;
        const qsizetype inicio = texto.indexOf(desde, lista);
        QVERIFY(lista > 11 && inicio >= lista);
        // Just before it, where the search for the first element from there finds it.
        const double parte = inicio == lista ? 0.0 : double(inicio - lista - 1) / double(texto.size() - lista);
        // Filled in by the reader through the pointer. If the first order is the start, the
        // formula above would go below zero, hence its separate case with 0.0.
        std::size_t dados = 0;
        const QByteArray repartida = registrosDe(
            texto, RepartoLectura{.hilos = 2, .desde = 0, .parte = parte, .aparte = &dados});
        // The plain reading with default settings is the reference: both texts must match, whether
        // they are records or an error.
        QCOMPARE(repartida, registrosDe(texto, RepartoLectura{}));
        // Proves that the work really was shared, or thrown away, as the row says. A reader that
        // ignored the second thread would give equal records and pass without this.
        QCOMPARE(dados, std::size_t(aparte));
        if (repartida.startsWith("ERROR"))
            return;
        // Each client's name is one text, in the orders of both threads.
        const ContenidoEspacio c = leerTextoEspacio(texto, RepartoLectura{.hilos = 2, .desde = 0, .parte = parte});
        // Keeps the buffer of the first order seen with each name. try_emplace leaves an existing
        // entry alone, so each later order is compared with that first buffer.
        std::map<QString, const QChar*> primera;
        for (const auto& p : c.pedidos)
            QCOMPARE(primera.try_emplace(p->cliente, p->cliente.constData()).first->second, p->cliente.constData());
    }

    void lectoresDeTexto()
    {

        QFETCH(QByteArray, texto);
        QFETCH(QByteArray, esperado);
        // Filled on the small-stack thread and compared here, after conPilaChica has waited for
        // it, so that the comparisons run on the test's own thread.
        QByteArray archivo, entero;
        conPilaChica([&] {
            archivo = porElArchivo(texto);
            entero = porElTexto(texto);
        });
        // The first comparison pins the result and the second the agreement of the two readers, so
        // a failure tells which of the two went wrong.
        QCOMPARE(archivo, esperado);
        QCOMPARE(entero, archivo);
    }

    void escritorNumeros_data()
    {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QByteArray>("texto");
        const auto fila = [](const char* nombre, double x, const char* texto) {
            QTest::newRow(nombre) << x << QByteArray(texto);
        };
        // Where two 17-digit texts read back alike, the closest.
        fila("0.1 + 0.2", 0.1 + 0.2, "0.30000000000000004");
        fila("0.07 * 3", 0.07 * 3, "0.21000000000000002");
        fila("1.1 * 1.1", 1.1 * 1.1, "1.2100000000000002");
        fila("1 / 3", 1.0 / 3, "0.3333333333333333");
        fila("2 / 3", 2.0 / 3, "0.6666666666666666");
        fila("100 / 3", 100.0 / 3, "33.333333333333336");
        // No double is exactly 1e23, but this text is read back as the one closest to it, so no
        // longer text is needed.
        fila("1e23", 1e23, "1e23");
        // Whole values keep ".0"; the exponent appears past 21 digits and below 1e-6.
        fila("entero", 5.0, "5.0");
        fila("cero negativo", -0.0, "-0.0");
        fila("1e20", 1e20, "100000000000000000000.0");
        // The double holds only about 17 digits of the 21, so the shortest text has 17 and is
        // filled up with zeros to its size.
        fila("21 cifras", 123456789012345678901.0, "123456789012345680000.0");
        fila("1e21", 1e21, "1e21");
        fila("1e22", 1e22, "1e22");
        fila("2^53 + 1", 9007199254740993.0, "9007199254740992.0");
        fila("2^54", 18014398509481984.0, "18014398509481984.0");
        fila("1e-6", 1e-6, "0.000001");
        fila("1.2345e-6", 1.2345e-6, "0.0000012345");
        // The first size below the limit for plain decimals; 1e-6, two rows up, is still written
        // out in full.
        fila("1e-7", 1e-7, "1e-7");
        fila("1.5e-7", 1.5e-7, "1.5e-7");
        fila("negativo", -12.75, "-12.75");
        fila("2.675", 2.675, "2.675");
        // The ends of the range, and powers of two, whose lower neighbour is closer than the upper.
        fila("el mayor", std::numeric_limits<double>::max(), "1.7976931348623157e308");
        fila("2^1023", std::ldexp(1.0, 1023), "8.98846567431158e307");
        fila("el menor normal", std::numeric_limits<double>::min(), "2.2250738585072014e-308");
        fila("el menor subnormal", std::numeric_limits<double>::denorm_min(), "5e-324");
        fila("subnormal", 5e-310, "5e-310");
        // nextafter towards zero gives the double just below the smallest normal one, where
        // numbers start to lose digits of precision.
        fila("el mayor subnormal", std::nextafter(std::numeric_limits<double>::min(), 0.0), "2.225073858507201e-308");
    }

    void escritorNumeros()
    {
        QFETCH(double, numero);
        QFETCH(QByteArray, texto);
        EscritorJson w;
        w.numero(numero);
        QCOMPARE(w.resultado(), texto);
        JsonDocumento doc;
        parsearJson(doc, w.resultado());
        // The bits are compared because QCOMPARE on two doubles allows a small difference and does
        // not tell -0.0 from 0.0.
        QCOMPARE(std::bit_cast<std::uint64_t>(doc.GetDouble()), std::bit_cast<std::uint64_t>(numero));
    }

    // Random doubles over the whole range and amounts of money: the text reads back as the same bits
    // and has the digits of an independent shortest-closest printer (Qt's).
    void numerosAleatorios()
    {
        std::mt19937_64 azar(20250310);
        // escribirNumero returns a length, and the code below uses only that many characters,
        // without counting on a closing zero byte.
        char texto[40];
        int malos = 0;
        // An instrumented or unoptimised build runs ten times slower: a tenth of the draws keeps it short.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
        constexpr int cuantos = 200'000;
#else
        constexpr int cuantos = 2'000'000;
#endif
        // Stops after five mismatches, so a broken writer leaves a short log and not millions of
        // lines.
        for (int i = 0; i < cuantos && malos < 5; ++i) {
            double x;
            if (i % 3 == 2) {
                // One draw in three is an amount in cents, up to 999 999 999.99, the kind of
                // number the records hold. Random bits alone would hardly ever give one.
                x = double(std::int64_t(azar() % 100'000'000'000ull)) / 100;
            } else {
                // Any pattern of 64 bits is taken as a double, so tiny and huge sizes are as
                // likely as ordinary ones. NaN and infinity are skipped because they have no
                // digits to compare.
                x = std::bit_cast<double>(azar());
                if (!std::isfinite(x))
                    continue;
            }
            const std::size_t n = json::escribirNumero(x, texto);
            double leido = 0;
            std::from_chars(texto, texto + n, leido);
            // Qt may lay the number out in another way, such as "1e+21" for "1e21", so the texts
            // are not compared directly but through cifrasDe.
            const QByteArray referencia = QByteArray::number(x, 'g', QLocale::FloatingPointShortest);
            // Two conditions: the bits show that the text gives back the same number with its
            // sign, and the digits show that it is no longer than needed and the closest of its
            // length.
            const bool bien = std::bit_cast<std::uint64_t>(leido) == std::bit_cast<std::uint64_t>(x)
                           && cifrasDe(std::string_view(texto, n))
                                  == cifrasDe(std::string_view(referencia.constData(), std::size_t(referencia.size())));
            if (!bien) {
                ++malos;
                qWarning("%.17g: %.*s, referencia %s", x, int(n), texto, referencia.constData());
            }
        }
        QCOMPARE(malos, 0);
    }

    void productoEnBolivares()
    {
        // Amounts are in bolivars. At a rate of 40 the price is 260 / 40 = 6.5, the cost 200 / 40
        // = 5, the wholesale price 240 / 40 = 6 and the pack 2400 / 40 = 60.
        Producto p{.id = "p1",
                   .moneda = "VES",
                   .costoBase = 200,
                   .precioBase = 260,
                   .mayorBase = 240,
                   .bultoBase = 2400,
                   .unidadesBulto = 12};
        Tasa::actual = 40;
        QCOMPARE(p.precio(), 6.5);
        QCOMPARE(p.costo(), 5.0);
        QCOMPARE(p.precioPara(false, true), 6.0);
        QCOMPARE(p.precioPara(true), 60.0);
        QVERIFY(p.precioDisponible());
        // The way back: 2 dollars at a rate of 40 are 80 in the product's own currency.
        QCOMPARE(p._base(2.0), std::optional<double>(80.0));
        // A rate of 0 stands for no rate known. The amounts become 0 and not infinity, and
        // precioDisponible tells such a 0 from a real price.
        Tasa::actual = 0;
        QCOMPARE(p.precio(), 0.0);
        QCOMPARE(p.costo(), 0.0);
        QCOMPARE(p.precioBulto(), std::optional<double>(0.0));
        QCOMPARE(p.margen(), 0.0);
        QCOMPARE(p.valorInventario(), 0.0);
        QVERIFY(!p.precioDisponible());
        // No rate: nothing to convert by, so a caller keeps the stored cost instead of writing 0.
        QCOMPARE(p._base(2.0), std::nullopt);
        // A product in dollars needs no rate, so it keeps its price and converts to itself while
        // the rate is still 0.
        Producto d{.id = "p2", .precioBase = 10};
        QVERIFY(d.precioDisponible());
        QCOMPARE(d._base(2.0), std::optional<double>(2.0));
    }

    void preciosYMargen()
    {
        // No pack price: packs are not sold, and a pack counts one unit.
        Producto sinPrecioBulto{.id = "a", .precioBase = 10, .unidadesBulto = 12};
        // Asking for the pack price falls back to the unit price when the product has no pack to
        // sell.
        QCOMPARE(sinPrecioBulto.precioPara(true), 10.0);
        QCOMPARE((Presentacion{.productoId = "a", .bulto = true}.unidadesPor(sinPrecioBulto)), 1.0);
        // A pack of one unit is no pack either.
        Producto bultoDeUno{.id = "b", .precioBase = 10, .bultoBase = 5, .unidadesBulto = 1};
        QCOMPARE(bultoDeUno.precioPara(true), 10.0);
        QCOMPARE((Presentacion{.productoId = "b", .bulto = true}.unidadesPor(bultoDeUno)), 1.0);
        // A wholesale price of 0 is never used; an offer of 0 is.
        Producto oferta{.id = "c", .costoBase = 4, .precioBase = 10, .ofertaBase = 0, .mayorBase = 0};
        // The wholesale price of 0 is passed over and the offer applies, which is 0 too, so the
        // result comes from the offer. With a price of 0 the margin is 0, not a division by zero.
        QCOMPARE(oferta.precioPara(false, true), 0.0);
        QCOMPARE(oferta.precioVenta(), 0.0);
        QCOMPARE(oferta.margen(), 0.0);
        Producto caro{.id = "d", .costoBase = 12, .precioBase = 10};
        // The margin is a share of the selling price: (10 - 12) / 10 is -20 percent, so selling at
        // a loss shows as negative.
        QCOMPARE(caro.margen(), -20.0);
        Producto normal{.id = "e",
                        .costoBase = 6,
                        .precioBase = 10,
                        .ofertaBase = 8,
                        .mayorBase = 7,
                        .bultoBase = 90,
                        .unidadesBulto = 12};
        // The offer is the price that counts: (8 - 6) / 8 is 25 percent. With the list price of 10
        // it would be 40.
        QCOMPARE(normal.margen(), 25.0);
        QCOMPARE(normal.precioPara(), 8.0);
        QCOMPARE(normal.precioPara(false, true), 7.0);
        // A pack has its own price, and it goes before the wholesale one even when both are asked
        // for.
        QCOMPARE(normal.precioPara(true, true), 90.0);
        const Cliente mayorista{.id = "k", .mayorista = true};
        // The client decides whether the wholesale price applies. Without a client the offer of 8
        // is charged.
        QCOMPARE((Presentacion{.productoId = "e"}.precio(normal, &mayorista)), 7.0);
        QCOMPARE((Presentacion{.productoId = "e"}.precio(normal)), 8.0);
        QCOMPARE((Presentacion{.productoId = "e", .bulto = true}.unidadesPor(normal)), 12.0);
    }

    void stockYMedidas()
    {
        Producto conTallas{.id = "a", .stock = 9, .tallas = {{"S", 4}, {"M", 5}}};
        // Without a size the whole stock is given, with a size only its own part, and a size the
        // product does not have gives 0.
        QCOMPARE(conTallas.disponible(), 9.0);
        QCOMPARE(conTallas.disponible(u"M"), 5.0);
        QCOMPARE(conTallas.disponible(u"XL"), 0.0);
        Producto sinTallas{.id = "b", .stock = 7};
        // A product without sizes ignores the one asked for and answers with its whole stock.
        QCOMPARE(sinTallas.disponible(u"M"), 7.0);
        // Setting a size that exists changes it in place, and a new one goes to the end, so the
        // order is S, M, L and the sum 1 + 5 + 2 = 8.
        conTallas.tallas.fijar("S", 1);
        conTallas.tallas.fijar("L", 2);
        QCOMPARE(conTallas.tallas.nombres(), (QList<QString>{"S", "M", "L"}));
        QCOMPARE(conTallas.tallas.suma(), 8.0);
        QCOMPARE(Producto{.unidad = "kg"}.fraccionable(), true);
        QCOMPARE(Producto{.unidad = "caja"}.fraccionable(), false);
        QCOMPARE(Producto{.unidad = "cm"}.nombreMedida(), QString::fromUtf8("Centímetro"));
        // A unit without a name of its own is shown as it is written.
        QCOMPARE(Producto{.unidad = "saco"}.nombreMedida(), QStringLiteral("saco"));
    }

    void presentacion_data()
    {
        QTest::addColumn<QString>("clave");
        QTest::addColumn<QString>("talla");
        QTest::addColumn<bool>("bulto");
        QTest::addColumn<QString>("etiqueta");
        QTest::newRow("solo id") << "p1"
                                 << "" << false << "";
        QTest::newRow("id y talla") << "p1|M"
                                    << "M" << false << "Talla M";
        // Only "b" in the third part means a pack. Anything else is read as loose units, without
        // an error.
        QTest::newRow("tercera parte no b") << "p1|M|x"
                                            << "M" << false << "Talla M";
        QTest::newRow("sin talla en bultos") << "p1||b"
                                             << "" << true << "Bulto de 6";
        QTest::newRow("talla en bultos") << "p1|M|b"
                                         << "M" << true << QString::fromUtf8("Talla M · Bulto de 6");
        QTest::newRow("unidades") << "p1||u"
                                  << "" << false << "";
    }

    void presentacion()
    {
        QFETCH(QString, clave);
        QFETCH(QString, talla);
        QFETCH(bool, bulto);
        QFETCH(QString, etiqueta);
        const Presentacion p = Presentacion::de(clave);
        QCOMPARE(p.productoId, QStringLiteral("p1"));
        QCOMPARE(p.talla, talla);
        QCOMPARE(p.bulto, bulto);
        QCOMPARE(p.etiqueta(Producto{.id = "p1", .unidadesBulto = 6}), etiqueta);
        // The value must survive the trip through its key, though the text may change: "p1" comes
        // back as "p1||u", the full form with an empty size.
        QCOMPARE(Presentacion::de(p.clave()), p);
        QCOMPARE(Presentacion{.productoId = "p1"}.clave(), QStringLiteral("p1||u"));
    }

    void pedidos()
    {
        // The lines are worth 3 * 1.5 + 1 * 18 = 22.5: the price of the pack line is per pack and
        // is not multiplied by its 12 units. Shipping of 2 makes the total 24.5.
        Pedido p{.id = "o1",
                 .items = {{.productoId = "a", .cantidad = 3, .precio = 1.5},
                           {.productoId = "b", .cantidad = 1, .precio = 18, .unidadesBulto = 12}},
                 .envio = 2,
                 .comisionPct = 10};
        QCOMPARE(p.subtotal(), 22.5);
        QCOMPARE(p.total(), 24.5);
        QCOMPARE(p.pendiente(), 0.0); // paid, whatever the total
        // One pack of 12 counts as 12 units for the stock, whatever its price.
        QCOMPARE(p.items[1].unidades(), 12.0);
        p.pagada = false;
        p.abonado = 4.5;
        // 24.5 less the 4.5 already paid.
        QCOMPARE(p.pendiente(), 20.0);
        // Paying more than the total leaves nothing pending; it does not go negative.
        p.abonado = 60;
        QCOMPARE(p.pendiente(), 0.0);
        p.abonado = 0;
        // A cancelled order owes nothing even with no payment made. Its commission is still worked
        // out, as 10 percent of the 22.5 of the lines, without the shipping.
        p.estado = EstadoPedido::cancelado;
        QCOMPARE(p.pendiente(), 0.0);
        QCOMPARE(p.comision(), 2.25);
        QCOMPARE(Pedido{}.subtotal(), 0.0);
    }

    void deudas()
    {
        EntornoPrueba entorno;
        // The debt is 400 / 40 = 10 dollars. The 4 already paid is taken off without conversion,
        // which leaves 6.
        Deuda d{.id = "d1", .moneda = "VES", .montoBase = 400, .abonado = 4};
        Tasa::actual = 40;
        QCOMPARE(d.monto(), 10.0);
        QCOMPARE(d.pendiente(), 6.0);
        Tasa::actual = 0;
        QCOMPARE(d.monto(), 0.0);
        // Without a rate the amount is 0, and the 4 already paid must not turn the rest into -4.
        QCOMPARE(d.pendiente(), 0.0);

        QCOMPARE(d.diasParaVencer(), std::nullopt);
        // Days are counted by the calendar and not in spans of 24 hours. At 23:59 a debt due at
        // the next midnight is one day away, although only a minute is left, and at 00:59 one due
        // at 23:59 the evening before is a day late.
        for (int hora : {0, 13, 23}) {
            fecha::fijar(FechaHora::local(2024, 3, 10, hora, 59));
            // Due at six in the morning and still 0 days at 13:59 or 23:59: the hour of the due
            // date does not count.
            d.vence = FechaHora::local(2024, 3, 10, 6);
            QCOMPARE(d.diasParaVencer(), std::optional<std::int64_t>(0));
            d.vence = FechaHora::local(2024, 3, 11);
            QCOMPARE(d.diasParaVencer(), std::optional<std::int64_t>(1));
            d.vence = FechaHora::local(2024, 3, 9, 23, 59);
            QCOMPARE(d.diasParaVencer(), std::optional<std::int64_t>(-1));
        }
        // Once collected, a debt has neither days left nor anything pending, even with its due
        // date still set.
        d.cobrada = true;
        QCOMPARE(d.diasParaVencer(), std::nullopt);
        QCOMPARE(d.pendiente(), 0.0);
    }

    void comprasMetasEquipo()
    {
        Compra c{.id = "oc1",
                 .items = {{.productoId = "a", .cantidad = 10, .costo = 1.9},
                           {.productoId = "b", .cantidad = 8, .costo = 6.5}}};
        // 10 * 1.9 + 8 * 6.5 = 19 + 52 = 71. It is compared as text with two decimals, so a
        // rounding error in the sum does not matter.
        QCOMPARE(QString::number(c.total(), 'f', 2), QStringLiteral("71.00"));

        const auto progreso = [](double objetivo, double actual) {
            return Meta{.objetivo = objetivo, .actual = actual}.progreso();
        };
        // A goal of zero or less gives no progress, which avoids the division. The result stays
        // between 0 and 1, so 130 of 100 is 1 and -20 of 100 is 0.
        QCOMPARE(progreso(0, 10), 0.0);
        QCOMPARE(progreso(-5, 10), 0.0);
        QCOMPARE(progreso(100, 130), 1.0);
        QCOMPARE(progreso(100, 50), 0.5);
        QCOMPARE(progreso(100, -20), 0.0);

        // Access needs an active employee with a key stored. The first case lacks the key, the
        // second is not active, and the third passes because active is the default.
        QVERIFY(!(Empleado{.activo = true, .email = "a@b.c"}.tieneAcceso()));
        QVERIFY(!(Empleado{.activo = false, .email = "a@b.c", .claveHash = "h"}.tieneAcceso()));
        QVERIFY((Empleado{.email = "a@b.c", .claveHash = "h"}.tieneAcceso()));
        // The role is compared with its exact case, so "vendedor" does not count as a seller.
        QVERIFY(!Empleado{.rol = "vendedor"}.esVendedor());
        QVERIFY(Empleado{.rol = "Vendedor"}.esVendedor());
    }

    void enumeraciones()
    {
        QCOMPARE(textoLog(EstadoPedido::enCamino), QStringLiteral("EstadoPedido.enCamino"));
        // Names are matched exactly as they are stored, so "encamino" gives nothing. The lookup
        // takes UTF-8 as well as UTF-16 text, as the line with "ajuste" shows.
        QCOMPARE(enumDe<EstadoPedido>(std::string_view("enCamino")), std::optional(EstadoPedido::enCamino));
        QCOMPARE(enumDe<EstadoPedido>(std::string_view("encamino")), std::nullopt);
        QCOMPARE(enumDe<TipoMovimiento>(u"ajuste"), std::optional(TipoMovimiento::ajuste));
        QCOMPARE(nombre(EstadoCompra::recibida), std::string_view("recibida"));
        // The label shown to people is not the stored name: the state enCamino is shown as
        // "Despachada". Only the stored name can be read back from a file.
        QCOMPARE(etiqueta(EstadoPedido::enCamino), QStringLiteral("Despachada"));
        QCOMPARE(etiqueta(NivelAlerta::critica), QString::fromUtf8("Crítica"));
        // Pins the numeric value, so moving the enumerators around breaks this test.
        QCOMPARE(int(NivelAlerta::info), 2);
    }
};

// Starts the tests with a QCoreApplication, so they need no display. The include after it brings
// in the meta-object code that Q_OBJECT needs when the class is defined in a .cpp file, and it has
// to come after the class.
QTEST_GUILESS_MAIN(TstRegistros)
#include "tst_registros.moc"
