/*
 * Turns parsed JSON objects into the workspace's records and the records back into JSON text. Each
 * record type has a reader, which wraps the object in a LectorObjeto and fills a new record field
 * by field, and an escribirJson that puts the same keys into an EscritorJson, so a key or default
 * changed on one side must be matched on the other. Orders and purchases read their lines through
 * a shared helper that adds the line's position to an error. A value that is refused leaves as an
 * ErrorLectura, so the caller never gets a half-filled record. The toJson overloads at the end run
 * the writers and return the text.
 */
#include "data/archivo/persistencia.h"

namespace persistencia {

// A date has no default: a missing key (null pointer), a JSON null, a value of another type and a
// text that does not parse all throw, each with its own message.
FechaHora _d(const JsonValor* valor)
{
    if (!valor || valor->IsNull())
        throw ErrorLectura(std::string("falta la fecha"));
    if (!valor->IsString())
        throw ErrorLectura(std::string("la fecha no es texto"));
    const std::optional<FechaHora> f = FechaHora::leerIso(vistaJson(*valor));
    // The rejected text goes into the message, so that the bad value can be found in the file.
    if (!f)
        throw ErrorLectura("la fecha no es ISO-8601: " + std::string(vistaJson(*valor)));
    return *f;
}

// The opposite direction of _d: the text given here has to stay one that FechaHora::leerIso
// accepts.
QString _f(const FechaHora& fecha) { return fecha.iso(); }

// Unlike a date, an absent number has a meaning: a null pointer and a JSON null both give 0. A
// number in quotes, such as "5", is still an error and is not converted.
double _n(const JsonValor* valor)
{
    if (!valor || valor->IsNull())
        return 0;
    if (!valor->IsNumber())
        throw ErrorLectura(std::string("no es un número"));
    // GetDouble also takes JSON integers and converts them. Whole numbers are exact up to 2^53;
    // larger ones may be rounded.
    return valor->GetDouble();
}

// Gives a view of the array's own elements, without copying them, so the JSON document must
// outlive the span. Absent and null both give an empty list.
std::span<const JsonValor> _l(const JsonValor* valor)
{
    if (!valor || valor->IsNull())
        return {};
    if (!valor->IsArray())
        throw ErrorLectura(std::string("no es una lista"));
    // All the elements are checked before any is handed out, so the record readers can take for
    // granted that they get an object. One stray number or null in the list refuses the whole
    // list.
    for (const JsonValor& e : valor->GetArray())
        if (!e.IsObject())
            throw ErrorLectura(std::string("un elemento de la lista no es un objeto"));
    // RapidJSON keeps an array's elements side by side in memory, so the first one's address and
    // the count describe the whole list.
    return std::span<const JsonValor>(valor->Begin(), valor->Size());
}

// Puts the place in front of the cause: key "items", index 2 and the error "la fecha no es texto"
// give "items[2]: la fecha no es texto". The index counts from 0.
std::string errorDeElemento(std::string_view clave, std::size_t indice, const ErrorLectura& e)
{
    return std::string(clave) + "[" + std::to_string(indice) + "]: " + e.what();
}

// Never returns. It throws a new ErrorLectura with the longer text, so the type that callers catch
// stays the same.
void fallaElemento(std::string_view clave, std::size_t indice, const ErrorLectura& e)
{
    throw ErrorLectura(errorDeElemento(clave, indice, e));
}

} // namespace persistencia

namespace {

// The lines of an order or purchase, each read by `lector`; errors name the record and the line.
template<class T, class Lector>
std::vector<T> lineas(LectorObjeto& l, Lector lector)
{
    // Declared outside the try because the loop below needs it. It points into the parsed
    // document, which has to stay alive until the last line is read.
    std::span<const JsonValor> elementos;
    try {
        elementos = persistencia::_l(l.buscar("items"));
    } catch (const ErrorLectura& e) {
        // An error about the list as a whole (not an array, or an element that is no object) is
        // reported under the key, without an index, since _l does not say which element failed.
        l.fallar("items", e.what());
    }
    std::vector<T> r;
    // The count is known, so the vector is allocated once and the lines are not moved while it
    // fills.
    r.reserve(elementos.size());
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        // The try sits inside the loop so that the index is at hand when a line fails. The first
        // bad line ends the reading, and the lines already built are dropped with the vector.
        try {
            r.push_back(lector(elementos[i]));
        } catch (const ErrorLectura& e) {
            // Errors nest from the outside in: the type the reader gives, then the line's
            // position, then the line's own message, as in "...: items[2]: ...".
            throw ErrorLectura(std::string(l.tipo()) + ": items[" + std::to_string(i) + "]: " + e.what());
        }
    }
    return r;
}

// One writer reused per thread, so a fingerprint of a record costs no buffer allocation.
template<class T>
QByteArray texto(const T& r)
{
    // As a static of a template, there is one writer for each record type in each thread. Threads
    // therefore never share one, and no lock is needed.
    thread_local EscritorJson w;
    // The writer still holds the previous record's text, or part of it if that write was cut short
    // by an exception, so it has to be emptied before each use.
    w.reiniciar();
    escribirJson(w, r);
    return w.resultado();
}

} // namespace

// --- Catalogue ---------------------------------------------------------------------------------------

std::shared_ptr<Categoria> categoriaDe(const JsonValor& obj)
{
    // In this and the other readers the fields are read in the order of the code, not of the file.
    // With two bad values, the error is about the one that is read first here.
    LectorObjeto l(obj, "Categoria");
    auto r = std::make_shared<Categoria>();
    r->id = l.id();
    r->nombre = l.texto("nombre");
    r->margen = l.numero("margen");
    r->color = l.entero("color", Categoria::colorPorDefecto);
    return r;
}

// Here and in the other writers the order of the keys is fixed, so equal records give equal bytes.
// Reordering keys, or changing when one is left out, changes the text of records that have not
// changed themselves.
void escribirJson(EscritorJson& w, const Categoria& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("nombre", r.nombre);
    w.parNumero("margen", r.margen);
    w.parEntero("color", r.color);
    w.finObjeto();
}

std::shared_ptr<Proveedor> proveedorDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Proveedor");
    auto r = std::make_shared<Proveedor>();
    r->id = l.id();
    r->nombre = l.texto("nombre");
    r->rif = l.texto("rif");
    r->contacto = l.texto("contacto");
    r->telefono = l.texto("telefono");
    r->credito = l.entero("credito", 0);
    // A supplier without this key counts as active; products and employees follow the same rule.
    r->activo = l.flag("activo", true);
    return r;
}

void escribirJson(EscritorJson& w, const Proveedor& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("nombre", r.nombre);
    w.par("rif", r.rif);
    w.par("contacto", r.contacto);
    w.par("telefono", r.telefono);
    w.parEntero("credito", r.credito);
    w.parFlag("activo", r.activo);
    w.finObjeto();
}

std::shared_ptr<Producto> productoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Producto");
    auto r = std::make_shared<Producto>();
    r->id = l.id();
    r->sku = l.texto("sku");
    r->nombre = l.texto("nombre");
    r->cat = l.texto("cat");
    r->prov = l.texto("prov");
    // The fields ending in Base are stored under the short keys: "costo" goes to costoBase,
    // "precio" to precioBase, and so on. The writer uses the same pairs.
    r->costoBase = l.numero("costo");
    r->precioBase = l.numero("precio");
    // Kept as an optional so that no offer stays distinct from an offer of 0; "mayor" and "bulto"
    // below are read the same way.
    r->ofertaBase = l.numeroOpcional("oferta");
    r->stock = l.numero("stock");
    r->min = l.numero("min");
    QString unidad = l.texto("unidad");
    // An empty text does not replace the unit that a new Producto starts with.
    if (!unidad.isEmpty())
        r->unidad = std::move(unidad);
    r->activo = l.flag("activo", true);
    r->imagen = l.texto("img");
    r->moneda = l.moneda("moneda");
    r->mayorBase = l.numeroOpcional("mayor");
    r->bultoBase = l.numeroOpcional("bulto");
    r->unidadesBulto = l.numero("xbulto");
    if (const JsonValor* t = l.buscar("tallas")) {
        // The code below goes on to treat the value as an object, so it depends on fallar not
        // returning.
        if (!t->IsObject())
            l.fallar("tallas", "no es un objeto");
        // An upper limit: repeated sizes share one entry, so fewer may be used.
        r->tallas.reserve(t->MemberCount());
        for (const auto& m : t->GetObject()) {
            // Null is let through and counts as a stock of 0 below; a text or a boolean refuses
            // the product.
            if (!m.value.IsNull() && !m.value.IsNumber())
                l.fallar("tallas", "tiene un valor que no es un número");
            QString talla = textoJson(m.name);
            // This has to come before the search: two keys that differ only by a NUL become the
            // same size here and must end up in one entry.
            talla.remove(QChar(u'\0')); // as every text a record reads (LectorObjeto)
            // For {"S": 2, "M": 3, "S": 5} the list ends as S = 5, M = 3: the third member finds S
            // and overwrites the 2 instead of adding a second S.
            const double stock = m.value.IsNull() ? 0.0 : m.value.GetDouble();
            // A repeated key keeps its first place and its last value, as a map would.
            if (double* v = r->tallas.buscar(talla))
                *v = stock;
            else
                r->tallas.agregar(talla, stock);
        }
    }
    r->transito = l.numero("transito");
    return r;
}

void escribirJson(EscritorJson& w, const Producto& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("sku", r.sku);
    w.par("nombre", r.nombre);
    w.par("cat", r.cat);
    w.par("prov", r.prov);
    w.parNumero("costo", r.costoBase);
    w.parNumero("precio", r.precioBase);
    // This key is always written, with null for no offer, whereas the other optional prices below
    // are left out when unset.
    w.clave("oferta");
    if (r.ofertaBase)
        w.numero(*r.ofertaBase);
    else
        w.nulo();
    w.parNumero("stock", r.stock);
    w.parNumero("min", r.min);
    w.par("unidad", r.unidad);
    w.parFlag("activo", r.activo);
    if (!r.imagen.isEmpty())
        w.par("img", r.imagen);
    // Only bolívares are marked; a product in the other currency has no "moneda" key at all.
    if (r.enBolivares())
        w.par("moneda", "VES");
    if (r.mayorBase)
        w.parNumero("mayor", *r.mayorBase);
    if (r.bultoBase)
        w.parNumero("bulto", *r.bultoBase);
    // Written only above zero, so that most of the text is not spent on zeros; "transito" below
    // follows the same rule.
    if (r.unidadesBulto > 0)
        w.parNumero("xbulto", r.unidadesBulto);
    if (!r.tallas.empty()) {
        w.clave("tallas");
        w.inicioObjeto();
        // Sizes are written in the order the list holds them, which for a product read from a file
        // is the order in which each size first appeared.
        for (const auto& [talla, stock] : r.tallas) {
            w.clave(QStringView(talla));
            w.numero(stock);
        }
        w.finObjeto();
    }
    if (r.transito > 0)
        w.parNumero("transito", r.transito);
    w.finObjeto();
}

// --- Sales -------------------------------------------------------------------------------------------

std::shared_ptr<Cliente> clienteDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Cliente");
    auto r = std::make_shared<Cliente>();
    r->id = l.id();
    r->nombre = l.texto("nombre");
    r->telefono = l.texto("telefono");
    r->direccion = l.texto("direccion");
    r->email = l.texto("email");
    r->rif = l.texto("rif");
    r->notas = l.texto("notas");
    r->mayorista = l.flag("mayorista", false);
    r->vendedor = l.texto("vendedor");
    r->favor = l.numero("favor");
    return r;
}

void escribirJson(EscritorJson& w, const Cliente& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("nombre", r.nombre);
    w.par("telefono", r.telefono);
    w.par("direccion", r.direccion);
    w.par("email", r.email);
    w.par("rif", r.rif);
    w.par("notas", r.notas);
    w.parFlag("mayorista", r.mayorista);
    w.par("vendedor", r.vendedor);
    // The key is left out at zero or below, so a customer with nothing in favour has no "favor" in
    // the text.
    if (r.favor > 0)
        w.parNumero("favor", r.favor);
    w.finObjeto();
}

// The lines use one-letter keys: p is the product's id, c the quantity, x the price, t the size
// and b the units per bulk pack. They are part of the file format and must match the writer below.
ItemPedido itemPedidoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "ItemPedido");
    ItemPedido r;
    // The only field of a line read as required; the others go through the readers that are also
    // used for fields with a default.
    r.productoId = l.textoRequerido("p");
    r.cantidad = l.numero("c");
    r.precio = l.numero("x");
    r.talla = l.texto("t");
    r.unidadesBulto = l.numero("b");
    return r;
}

void escribirJson(EscritorJson& w, const ItemPedido& r)
{
    w.inicioObjeto();
    w.par("p", r.productoId);
    w.parNumero("c", r.cantidad);
    w.parNumero("x", r.precio);
    if (!r.talla.isEmpty())
        w.par("t", r.talla);
    if (r.unidadesBulto > 0)
        w.parNumero("b", r.unidadesBulto);
    w.finObjeto();
}

std::shared_ptr<Pedido> pedidoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Pedido");
    auto r = std::make_shared<Pedido>();
    r->id = l.id();
    r->numero = l.entero("numero", 0);
    r->clienteId = l.texto("clienteId");
    r->cliente = l.texto("cliente");
    r->telefono = l.texto("telefono");
    r->direccion = l.texto("direccion");
    r->fecha = l.fecha("fecha");
    // The lines are read in the middle of the fields, so an error in a line is reported before one
    // in the status, the shipping or the fields after them.
    r->items = lineas<ItemPedido>(l, itemPedidoDe);
    r->estado = l.enumeracion("estado", EstadoPedido::nuevo);
    r->pago = l.texto("pago");
    r->envio = l.numero("envio");
    // An order without this key counts as paid, the opposite of a purchase, where the default is
    // unpaid.
    r->pagada = l.flag("pagada", true);
    r->nota = l.texto("nota");
    r->creadaPor = l.texto("creadaPor");
    r->vendedor = l.texto("vendedor");
    // The key is "comision" although the field is comisionPct; an employee's "comision" goes to a
    // field of that same name.
    r->comisionPct = l.numero("comision");
    r->tasa = l.numero("tasa");
    r->abonado = l.numero("abonado");
    return r;
}

void escribirJson(EscritorJson& w, const Pedido& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.parEntero("numero", r.numero);
    w.par("clienteId", r.clienteId);
    w.par("cliente", r.cliente);
    w.par("telefono", r.telefono);
    w.par("direccion", r.direccion);
    w.parFecha("fecha", r.fecha);
    w.clave("items");
    w.inicioLista();
    // Each line goes into the same writer, between the list's start and end. Going through texto
    // here would build a separate text instead of nesting the lines in the order.
    for (const ItemPedido& i : r.items)
        escribirJson(w, i);
    w.finLista();
    // The status is stored by name and not by number, so reordering the enumeration does not alter
    // files, but renaming a value does.
    w.par("estado", nombre(r.estado));
    w.par("pago", r.pago);
    w.parNumero("envio", r.envio);
    w.parFlag("pagada", r.pagada);
    w.par("nota", r.nota);
    w.par("creadaPor", r.creadaPor);
    w.par("vendedor", r.vendedor);
    w.parNumero("comision", r.comisionPct);
    if (r.tasa > 0)
        w.parNumero("tasa", r.tasa);
    if (r.abonado > 0)
        w.parNumero("abonado", r.abonado);
    w.finObjeto();
}

std::shared_ptr<Deuda> deudaDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Deuda");
    auto r = std::make_shared<Deuda>();
    r->id = l.id();
    r->cliente = l.texto("cliente");
    r->montoBase = l.numero("monto");
    r->motivo = l.texto("motivo");
    r->fecha = l.fecha("fecha");
    r->moneda = l.moneda("moneda");
    // The due date and the collection date may be missing, while the debt's own date above may
    // not. The writer leaves out each of the two when it is unset, rather than writing null.
    r->vence = l.fechaOpcional("vence");
    r->cobrada = l.flag("cobrada", false);
    r->cobro = l.fechaOpcional("cobro");
    r->vendedor = l.texto("vendedor");
    r->creadaPor = l.texto("creadaPor");
    r->abonado = l.numero("abonado");
    return r;
}

void escribirJson(EscritorJson& w, const Deuda& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("cliente", r.cliente);
    w.parNumero("monto", r.montoBase);
    w.par("motivo", r.motivo);
    w.parFecha("fecha", r.fecha);
    if (r.enBolivares())
        w.par("moneda", "VES");
    if (r.vence)
        w.parFecha("vence", *r.vence);
    // Written on its own, not worked out from the collection date: a debt can be marked as
    // collected without having one.
    w.parFlag("cobrada", r.cobrada);
    if (r.cobro)
        w.parFecha("cobro", *r.cobro);
    w.par("vendedor", r.vendedor);
    w.par("creadaPor", r.creadaPor);
    if (r.abonado > 0)
        w.parNumero("abonado", r.abonado);
    w.finObjeto();
}

std::shared_ptr<Abono> abonoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Abono");
    auto r = std::make_shared<Abono>();
    r->id = l.id();
    r->cliente = l.texto("cliente");
    r->monto = l.numero("monto");
    r->fecha = l.fecha("fecha");
    r->metodo = l.texto("metodo");
    r->nota = l.texto("nota");
    r->detalle = l.texto("detalle");
    r->creadoPor = l.texto("creadoPor");
    return r;
}

void escribirJson(EscritorJson& w, const Abono& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("cliente", r.cliente);
    w.parNumero("monto", r.monto);
    w.parFecha("fecha", r.fecha);
    w.par("metodo", r.metodo);
    w.par("nota", r.nota);
    w.par("detalle", r.detalle);
    w.par("creadoPor", r.creadoPor);
    w.finObjeto();
}

// --- Purchases, stock, expenses, agenda, goals, team, notices ----------------------------------------

std::shared_ptr<Notificacion> notificacionDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Notificacion");
    auto r = std::make_shared<Notificacion>();
    r->id = l.id();
    r->titulo = l.texto("titulo");
    r->detalle = l.texto("detalle");
    r->fecha = l.fecha("fecha");
    // The optional keeps a notice tied to no order apart from one with an empty id. The writer
    // puts null for the first, so the key is always present.
    r->pedido = l.textoOpcional("pedido");
    r->vendedor = l.texto("vendedor");
    r->leida = l.flag("leida", false);
    return r;
}

void escribirJson(EscritorJson& w, const Notificacion& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("titulo", r.titulo);
    w.par("detalle", r.detalle);
    w.parFecha("fecha", r.fecha);
    w.clave("pedido");
    if (r.pedido)
        w.texto(*r.pedido);
    else
        w.nulo();
    w.par("vendedor", r.vendedor);
    w.parFlag("leida", r.leida);
    w.finObjeto();
}

// Same keys as an order's line, but here x is the cost, not the sale price, and there is no b.
ItemCompra itemCompraDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "ItemCompra");
    ItemCompra r;
    r.productoId = l.textoRequerido("p");
    r.cantidad = l.numero("c");
    r.costo = l.numero("x");
    r.talla = l.texto("t");
    return r;
}

void escribirJson(EscritorJson& w, const ItemCompra& r)
{
    w.inicioObjeto();
    w.par("p", r.productoId);
    w.parNumero("c", r.cantidad);
    w.parNumero("x", r.costo);
    if (!r.talla.isEmpty())
        w.par("t", r.talla);
    w.finObjeto();
}

std::shared_ptr<Compra> compraDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Compra");
    auto r = std::make_shared<Compra>();
    r->id = l.id();
    r->numero = l.texto("numero");
    r->prov = l.texto("prov");
    r->fecha = l.fecha("fecha");
    r->items = lineas<ItemCompra>(l, itemCompraDe);
    // A purchase that does not give its status starts as a draft, and the line below takes it as
    // unpaid.
    r->estado = l.enumeracion("estado", EstadoCompra::borrador);
    r->pagada = l.flag("pagada", false);
    return r;
}

void escribirJson(EscritorJson& w, const Compra& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("numero", r.numero);
    w.par("prov", r.prov);
    w.parFecha("fecha", r.fecha);
    w.clave("items");
    w.inicioLista();
    for (const ItemCompra& i : r.items)
        escribirJson(w, i);
    w.finLista();
    w.par("estado", nombre(r.estado));
    w.parFlag("pagada", r.pagada);
    w.finObjeto();
}

// The one record here that has no id of its own, in the reader or in the writer. Its product comes
// under "p" as in the lines, but is read as an ordinary text and not as a required one.
std::shared_ptr<Movimiento> movimientoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Movimiento");
    auto r = std::make_shared<Movimiento>();
    r->productoId = l.texto("p");
    r->tipo = l.enumeracion("tipo", TipoMovimiento::ajuste);
    r->cantidad = l.numero("cantidad");
    r->motivo = l.texto("motivo");
    r->usuario = l.texto("usuario");
    r->fecha = l.fecha("fecha");
    r->talla = l.texto("t");
    return r;
}

void escribirJson(EscritorJson& w, const Movimiento& r)
{
    w.inicioObjeto();
    w.par("p", r.productoId);
    w.par("tipo", nombre(r.tipo));
    w.parNumero("cantidad", r.cantidad);
    w.par("motivo", r.motivo);
    w.par("usuario", r.usuario);
    w.parFecha("fecha", r.fecha);
    if (!r.talla.isEmpty())
        w.par("t", r.talla);
    w.finObjeto();
}

std::shared_ptr<Gasto> gastoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Gasto");
    auto r = std::make_shared<Gasto>();
    r->id = l.id();
    r->concepto = l.texto("concepto");
    r->categoria = l.texto("categoria");
    r->monto = l.numero("monto");
    r->fecha = l.fecha("fecha");
    r->fijo = l.flag("fijo", false);
    return r;
}

void escribirJson(EscritorJson& w, const Gasto& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("concepto", r.concepto);
    w.par("categoria", r.categoria);
    w.parNumero("monto", r.monto);
    w.parFecha("fecha", r.fecha);
    w.parFlag("fijo", r.fijo);
    w.finObjeto();
}

std::shared_ptr<Tarea> tareaDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Tarea");
    auto r = std::make_shared<Tarea>();
    r->id = l.id();
    r->titulo = l.texto("titulo");
    r->nota = l.texto("nota");
    r->fecha = l.fecha("fecha");
    r->hecha = l.flag("hecha", false);
    // The default is 1, not 0, so a task without the key differs from one that was saved with
    // priority 0.
    r->prioridad = l.entero("prioridad", 1);
    return r;
}

void escribirJson(EscritorJson& w, const Tarea& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("titulo", r.titulo);
    w.par("nota", r.nota);
    w.parFecha("fecha", r.fecha);
    w.parFlag("hecha", r.hecha);
    w.parEntero("prioridad", r.prioridad);
    w.finObjeto();
}

std::shared_ptr<Meta> metaDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Meta");
    auto r = std::make_shared<Meta>();
    r->id = l.id();
    r->titulo = l.texto("titulo");
    r->objetivo = l.numero("objetivo");
    r->actual = l.numero("actual");
    r->unidad = l.texto("unidad");
    // A goal must have its due date, unlike a debt, where "vence" is optional.
    r->vence = l.fecha("vence");
    return r;
}

void escribirJson(EscritorJson& w, const Meta& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("titulo", r.titulo);
    w.parNumero("objetivo", r.objetivo);
    w.parNumero("actual", r.actual);
    w.par("unidad", r.unidad);
    w.parFecha("vence", r.vence);
    w.finObjeto();
}

std::shared_ptr<Empleado> empleadoDe(const JsonValor& obj)
{
    LectorObjeto l(obj, "Empleado");
    auto r = std::make_shared<Empleado>();
    r->id = l.id();
    r->nombre = l.texto("nombre");
    r->rol = l.texto("rol");
    r->telefono = l.texto("telefono");
    r->sueldo = l.numero("sueldo");
    r->activo = l.flag("activo", true);
    r->pedidosMes = l.entero("pedidosMes", 0);
    r->calificacion = l.numero("calificacion");
    r->email = l.texto("email");
    // The key is "clave" but the field is claveHash; the text is carried over in both directions,
    // and nothing here computes or compares a hash.
    r->claveHash = l.texto("clave");
    r->comision = l.numero("comision");
    return r;
}

void escribirJson(EscritorJson& w, const Empleado& r)
{
    w.inicioObjeto();
    w.par("id", r.id);
    w.par("nombre", r.nombre);
    w.par("rol", r.rol);
    w.par("telefono", r.telefono);
    w.parNumero("sueldo", r.sueldo);
    w.parFlag("activo", r.activo);
    w.parEntero("pedidosMes", r.pedidosMes);
    w.parNumero("calificacion", r.calificacion);
    w.par("email", r.email);
    w.par("clave", r.claveHash);
    w.parNumero("comision", r.comision);
    w.finObjeto();
}

// --- Texts -------------------------------------------------------------------------------------------

QByteArray toJson(const Categoria& r) { return texto(r); }
// The argument's type picks both the overload and the writer behind it. The lines of orders and
// purchases have no overload here, since their text is written as part of the record that holds
// them.
QByteArray toJson(const Proveedor& r) { return texto(r); }
QByteArray toJson(const Producto& r) { return texto(r); }
QByteArray toJson(const Cliente& r) { return texto(r); }
QByteArray toJson(const Deuda& r) { return texto(r); }
QByteArray toJson(const Abono& r) { return texto(r); }
QByteArray toJson(const Pedido& r) { return texto(r); }
QByteArray toJson(const Notificacion& r) { return texto(r); }
QByteArray toJson(const Compra& r) { return texto(r); }
QByteArray toJson(const Movimiento& r) { return texto(r); }
QByteArray toJson(const Gasto& r) { return texto(r); }
QByteArray toJson(const Tarea& r) { return texto(r); }
QByteArray toJson(const Meta& r) { return texto(r); }
QByteArray toJson(const Empleado& r) { return texto(r); }
