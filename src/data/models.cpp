/*
 * Works out the figures and texts that records show: prices, margins, stock by size, totals,
 * balances and labels. Amounts kept in bolívares are converted on each call with the shared
 * TasaVigente::actual, so results can change without any record being edited, and without a rate
 * they read as 0. Product prices pass through one conversion and one choice of price, which
 * Presentacion reuses for a size or bundle. Balances are derived from totals and payments and do
 * not go below zero.
 */
#include "data/models.h"

#include "data/formato.h"
#include "data/tasa_vigente.h"

#include <algorithm>

QString etiqueta(EstadoPedido estado)
{
    switch (estado) {
    case EstadoPedido::nuevo:
        return QStringLiteral("Nueva");
    case EstadoPedido::preparando:
        return QStringLiteral("Preparando");
    case EstadoPedido::enCamino:
        return QStringLiteral("Despachada");
    case EstadoPedido::entregado:
        return QStringLiteral("Entregada");
    case EstadoPedido::cancelado:
        return QStringLiteral("Cancelada");
    }
    return {};
}

QString etiqueta(NivelAlerta nivel)
{
    switch (nivel) {
    case NivelAlerta::critica:
        return QStringLiteral("Crítica");
    case NivelAlerta::aviso:
        return QStringLiteral("Aviso");
    case NivelAlerta::info:
        return QStringLiteral("Info");
    }
    return {};
}

// --- Tallas ------------------------------------------------------------------------------------------

Tallas::Tallas(std::initializer_list<Par> pares)
{
    // Going through fijar keeps sizes unique: a size given twice holds its first place and takes
    // the last stock.
    for (const Par& p : pares)
        fijar(p.first, p.second);
}

double* Tallas::buscar(QStringView talla)
{
    for (Par& p : _pares)
        if (p.first == talla)
            return &p.second;
    return nullptr;
}

const double* Tallas::buscar(QStringView talla) const
{
    for (const Par& p : _pares)
        if (p.first == talla)
            return &p.second;
    return nullptr;
}

// An unknown size and one with no stock both give 0; buscar tells them apart by returning null.
double Tallas::valor(QStringView talla) const
{
    const double* v = buscar(talla);
    return v ? *v : 0.0;
}

// Overwrites in place or appends, so nombres() lists the sizes in the order they were first added.
// Pointers from buscar may dangle after an append.
void Tallas::fijar(const QString& talla, double stock)
{
    if (double* v = buscar(talla))
        *v = stock;
    else
        _pares.emplace_back(talla, stock);
}

bool Tallas::quitar(QStringView talla)
{
    const auto it = std::find_if(_pares.begin(), _pares.end(), [&](const Par& p) { return p.first == talla; });
    if (it == _pares.end())
        return false;
    _pares.erase(it);
    return true;
}

double Tallas::suma() const
{
    double s = 0;
    for (const Par& p : _pares)
        s += p.second;
    return s;
}

QList<QString> Tallas::nombres() const
{
    QList<QString> r;
    r.reserve(qsizetype(_pares.size()));
    for (const Par& p : _pares)
        r.append(p.first);
    return r;
}

// --- Producto ----------------------------------------------------------------------------------------

namespace {

struct Medida {
    const char16_t* codigo;
    const char16_t* nombre;
    bool fraccionable;
};

constexpr Medida medidas[] = {
    {u"und", u"Unidad", false},  {u"kg", u"Kilo", true},     {u"g", u"Gramo", true},       {u"lt", u"Litro", true},
    {u"ml", u"Mililitro", true}, {u"m", u"Metro", true},     {u"cm", u"Centímetro", true}, {u"caja", u"Caja", false},
    {u"paq", u"Paquete", false}, {u"doc", u"Docena", false}, {u"par", u"Par", false},
};

const Medida* medida(QStringView codigo)
{
    for (const Medida& m : medidas)
        if (codigo == QStringView(m.codigo))
            return &m;
    return nullptr;
}

} // namespace

QString nombreMedida(QStringView unidad)
{
    // An unknown code is shown as it stands, while unidadFraccionable treats it as sold whole
    // only.
    const Medida* m = medida(unidad);
    return m ? QString::fromUtf16(m->nombre) : unidad.toString();
}

bool unidadFraccionable(QStringView unidad)
{
    const Medida* m = medida(unidad);
    return m && m->fraccionable;
}

// Divides a bolívar amount by the rate: 200 at a rate of 40 gives 5. The 0 returned without a rate
// is not a real price; precioDisponible tells the two cases apart.
double Producto::_usd(double x) const
{
    if (!enBolivares())
        return x;
    return TasaVigente::actual > 0 ? x / TasaVigente::actual : 0.0;
}

// The inverse of _usd: 5 at a rate of 40 gives 200. Without a rate the result is empty instead of
// 0, so the caller can tell that no amount could be worked out.
std::optional<double> Producto::_base(double x) const
{
    if (!enBolivares())
        return x;
    if (!(TasaVigente::actual > 0))
        return std::nullopt;
    return x * TasaVigente::actual;
}

bool Producto::precioDisponible() const { return !enBolivares() || TasaVigente::actual > 0; }

std::optional<double> Producto::precioOferta() const
{
    if (!ofertaBase)
        return std::nullopt;
    return _usd(*ofertaBase);
}

std::optional<double> Producto::precioMayor() const
{
    if (!mayorBase)
        return std::nullopt;
    return _usd(*mayorBase);
}

std::optional<double> Producto::precioBulto() const
{
    if (!bultoBase)
        return std::nullopt;
    return _usd(*bultoBase);
}

double Producto::precioVenta() const { return ofertaBase ? _usd(*ofertaBase) : precio(); }

// A percentage of the selling price, not of the cost: selling at 10 what cost 6 gives 40. It is
// negative when the cost is higher, and the test below avoids dividing by zero.
double Producto::margen() const
{
    const double s = precioVenta();
    if (!(s > 0))
        return 0;
    return (s - costo()) / s * 100;
}

bool Producto::vendeBultos() const { return unidadesBulto > 1 && bultoBase && *bultoBase > 0; }

// The bundle price comes first, then the wholesale one, then the normal selling price. A bundle
// asked of a product that sells none falls through to the later cases, and so does a wholesale
// price that converts to 0.
double Producto::precioPara(bool bulto, bool mayorista) const
{
    if (bulto && vendeBultos())
        return _usd(*bultoBase);
    if (mayorista && mayorBase) {
        const double m = _usd(*mayorBase);
        if (m > 0)
            return m;
    }
    return precioVenta();
}

double Producto::disponible(QStringView talla) const
{
    // Without a size, or for a product that has none, the overall stock answers; a size the
    // product does not list gives 0.
    if (talla.isEmpty() || tallas.empty())
        return stock;
    return tallas.valor(talla);
}

bool Producto::fraccionable() const { return unidadFraccionable(unidad); }

// The `::` is needed because this member hides the free function of the same name.
QString Producto::nombreMedida() const { return ::nombreMedida(unidad); }

// --- Presentacion ------------------------------------------------------------------------------------

QString Presentacion::clave() const
{
    QString c;
    // The 3 covers two bars and the final letter. Both bars are written even without a size, as in
    // "p1||u", so the fields keep their places for de().
    c.reserve(productoId.size() + talla.size() + 3);
    c += productoId;
    c += u'|';
    c += talla;
    c += u'|';
    c += bulto ? u'b' : u'u';
    return c;
}

// Reads back what clave() writes and also accepts shorter keys: "p1" gives only the product, and
// "p1|M" adds the size with no bundle.
Presentacion Presentacion::de(QStringView clave)
{
    Presentacion p;
    const qsizetype a = clave.indexOf(u'|');
    if (a < 0) {
        p.productoId = clave.toString();
        return p;
    }
    p.productoId = clave.left(a).toString();
    const QStringView resto = clave.mid(a + 1);
    const qsizetype b = resto.indexOf(u'|');
    if (b < 0) {
        p.talla = resto.toString();
        return p;
    }
    p.talla = resto.left(b).toString();
    const QStringView tercera = resto.mid(b + 1);
    const qsizetype c = tercera.indexOf(u'|');
    // Anything after a third bar is ignored, and any value but "b" means loose units.
    p.bulto = (c < 0 ? tercera : tercera.left(c)) == u"b";
    return p;
}

double Presentacion::unidadesPor(const Producto& producto) const
{
    // Falls back to 1 when the product sells no bundles, in step with precioPara, which then
    // charges the unit price.
    return bulto && producto.vendeBultos() ? producto.unidadesBulto : 1.0;
}

QString Presentacion::etiqueta(const Producto& producto) const { return etiqueta(producto.unidadesBulto); }

QString Presentacion::etiqueta(double unidadesBulto) const
{
    QString r;
    if (!talla.isEmpty())
        r = QStringLiteral("Talla ") + talla;
    if (bulto) {
        if (!r.isEmpty())
            r += QStringLiteral(" · ");
        r += QStringLiteral("Bulto de ") + fmtNum(unidadesBulto);
    }
    return r;
}

double Presentacion::precio(const Producto& producto, const Cliente* cliente) const
{
    // A null client pays as a retail one.
    return producto.precioPara(bulto, cliente && cliente->mayorista);
}

// --- Ventas ------------------------------------------------------------------------------------------

double Pedido::subtotal() const
{
    // Each line is charged in cents, as the sheet, the form and the delivery note show it, so the total
    // beside the lines is their sum as shown (a fractional quantity or a price converted from bolívares
    // would otherwise leave it a cent off).
    double s = 0;
    for (const ItemPedido& i : items)
        s += alCentavo(i.cantidad * i.precio);
    return s;
}

double Pedido::totalSinRedondear() const
{
    double s = envio;
    for (const ItemPedido& i : items)
        s += i.importe();
    return s;
}

double Pedido::pendiente() const
{
    if (pagada || estado == EstadoPedido::cancelado)
        return 0;
    // Paying too much leaves 0, not a negative balance: a total of 20 with 25 paid gives 0.
    return std::max(0.0, total() - abonado);
}

double Deuda::monto() const
{
    if (!enBolivares())
        return montoBase;
    return TasaVigente::actual > 0 ? montoBase / TasaVigente::actual : 0.0;
}

double Deuda::pendiente() const
{
    if (cobrada)
        return 0;
    // The payment is subtracted after monto() converts: 400 bolívares at a rate of 40 is 10, and
    // with 4 paid 6 remain. Without a rate a bolívar debt shows 0 pending although it is not
    // collected.
    return std::max(0.0, monto() - abonado);
}

// Gives 0 on the due date and a negative number once it has passed; a debt without a date or
// already collected has no count.
std::optional<std::int64_t> Deuda::diasParaVencer() const
{
    if (!vence || cobrada)
        return std::nullopt;
    // Calendar days between the two local dates. Dividing the time between the two midnights by 24
    // hours gives the same everywhere but across a daylight-saving change, where a 23-hour day would
    // make "due tomorrow" read as "due today".
    return FechaHora::ahora().aLocal().fecha().daysTo(vence->aLocal().fecha());
}

// --- Resto -------------------------------------------------------------------------------------------

double Compra::total() const
{
    double s = 0;
    for (const ItemCompra& i : items)
        s += alCentavo(i.cantidad * i.costo);
    return s;
}

double Meta::progreso() const
{
    // Rules out a division by zero. Above the goal the result stays at 1, so 15 of 10 reads as
    // complete.
    if (!(objetivo > 0))
        return 0;
    return std::clamp(actual / objetivo, 0.0, 1.0);
}

QString cantidadItem(const ItemPedido& item, const Producto* producto)
{
    // The bundle size comes from the order line, not the product, so the line reads the same with
    // a null product. The quantity here counts bundles, as in "2 bultos".
    if (item.unidadesBulto > 0)
        return fmtNum(item.cantidad) + (item.cantidad == 1 ? QStringLiteral(" bulto") : QStringLiteral(" bultos"));
    // A missing product counts as "und", whose code is left out: "3" for units, but "3 kg" for
    // kilos.
    const QString unidad = producto ? producto->unidad : QStringLiteral("und");
    if (unidad == u"und")
        return fmtNum(item.cantidad);
    return fmtNum(item.cantidad) + u' ' + unidad;
}

QString descripcionItem(const ItemPedido& item, const Producto* producto)
{
    QString r = producto ? producto->nombre : QStringLiteral("Producto");
    if (!item.talla.isEmpty())
        r += QStringLiteral(" · Talla ") + item.talla;
    if (item.unidadesBulto > 0)
        r += QStringLiteral(" · Bulto de ") + fmtNum(item.unidadesBulto);
    return r;
}
