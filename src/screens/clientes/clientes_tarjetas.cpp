/*
 * Paints clients as cards for a view that asks by index for the number of cards, the columns, the
 * height and the painting. mostrar() swaps in the list and the figures, tarjeta() joins a client
 * with its figures into texts, and pintar() lays those texts out. altoTarjeta() adds up the same
 * metrics that pintar() spaces by, so a change to the layout has to be made in both. Measured and
 * cut texts are kept in mutable members, because painting is const.
 */
#include "screens/clientes/clientes_tarjetas.h"

#include "data/store.h"
#include "screens/clientes/clientes_metricas.h"
#include "theme/t_theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

TarjetasClientes::TarjetasClientes(const Store& store, double anchoMinimo, int espacio)
    : _store(store), _anchoMinimo(anchoMinimo), _espacio(espacio), _alto(altoTarjeta())
{
}

void TarjetasClientes::mostrar(Lista<Cliente> clientes, const QHash<QString, clientes::Resumen>* figuras, bool dueno)
{
    _clientes = std::move(clientes);
    // Only the pointer is kept: the hash must stay alive until another call replaces it. Null is
    // accepted and gives each card a default summary.
    _figuras = figuras;
    _dueno = dueno;
}

std::shared_ptr<Cliente> TarjetasClientes::cliente(int i) const
{
    // An index outside the list, negative ones included, gives null, which tarjeta() turns into
    // empty texts.
    return i >= 0 && i < cantidad() ? _clientes[std::size_t(i)] : nullptr;
}

clientes::Tarjeta TarjetasClientes::tarjeta(int i) const
{
    const auto c = cliente(i);
    if (!c)
        return {};
    return clientes::tarjeta(_store, *c, _figuras ? _figuras->value(c->id) : clientes::Resumen{}, _dueno);
}

int TarjetasClientes::altoTarjeta()
{
    // The figures box from top to bottom: padding, label line, gap, value line, padding.
    const int cifras = m::rellenoCifras + enPixeles(altoLinea(fuente(r::etiquetaCifra))) + m::etiquetaValor
                     + enPixeles(altoLinea(fuente(r::valorCifra))) + m::rellenoCifras;
    return m::relleno + int(m::iniciales) + m::sobreCifras + cifras + m::relleno;
}

int TarjetasClientes::columnas(int ancho) const
{
    const int n = cantidad();
    if (n == 0)
        return 1;
    // n cards and their n - 1 gaps fit while n <= (width + gap) / (minimum + gap). With a minimum
    // of 300 and a gap of 12, a width of 930 gives 942 / 312 = 3.02, so three columns. The clamp
    // keeps one column in a narrower view and never makes more columns than cards; its upper bound
    // must be at least 1, hence the early return for an empty list.
    const int c = int(std::floor((ancho + _espacio) / (_anchoMinimo + _espacio)));
    return std::clamp(c, 1, n);
}

void TarjetasClientes::pintar(QPainter& p, int i, const QRectF& caja, const ColumnaTarjetas::Estado& e) const
{
    const TPalette& pal = e.paleta;
    const clientes::Tarjeta d = tarjeta(i);

    pintarFondoTarjeta(p, caja, pal, e, pal.superficie);

    // From here on only the width and height of `caja` are read, so the painter's origin has to be
    // the card's top left corner.
    const double x0 = m::relleno;
    const double ancho = caja.width() - 2 * m::relleno;
    const QRectF ini(x0, m::relleno, m::iniciales, m::iniciales);
    pintarIniciales(p, ini, d.nombre, pal);

    double derecha = x0 + ancho;
    if (d.mayorista) {
        // A default QSize is invalid, so the pill is measured only for the first wholesale card
        // painted.
        if (!_pill.isValid())
            _pill = tamanoPill(QStringLiteral("Mayorista"), false);
        const QSize s = _pill;
        const QRectF pill(derecha - s.width(), ini.center().y() - s.height() / 2.0, s.width(), s.height());
        pintarPill(p, pill, QStringLiteral("Mayorista"), pal.acento, pal.acentoSuave, false);
        // The right limit moves to the left of the pill, so a long name is cut before it reaches
        // it.
        derecha = pill.left() - m::antesPill;
    }
    const QFont fNombre = fuente(r::nombre);
    const QFont fLinea = fuente(r::linea);
    const double hNombre = altoLinea(fNombre);
    const double hLinea = altoLinea(fLinea);
    const double xt = ini.right() + m::inicialesTexto;
    // The name and the line under it are centred as one block on the initials.
    const double yt = ini.center().y() - (hNombre + m::nombreLinea + hLinea) / 2;
    const double wt = std::max(0.0, derecha - xt);
    // The clients shown are many, but a card is cut again only when its text or its width changes.
    if (_lineas.size() > 4096)
        _lineas.clear();
    // The reference points into the hash, so the clearing above has to come before it. The key is
    // the client's id, which lets the cut texts survive a new order of the list.
    LineasTarjeta& lineas = _lineas[clave(i)];
    p.setFont(fNombre);
    p.setPen(pal.texto);
    lineas.nombre.cortar(fNombre, d.nombre, wt);
    lineas.nombre.pintar(p, QRectF(xt, yt, wt, hNombre), Qt::AlignLeft | Qt::AlignVCenter);
    p.setFont(fLinea);
    p.setPen(pal.textoSuave);
    lineas.linea.cortar(fLinea, d.linea, wt);
    lineas.linea.pintar(p, QRectF(xt, yt + hNombre + m::nombreLinea, wt, hLinea), Qt::AlignLeft | Qt::AlignVCenter);

    // `ini.bottom()` already counts the top padding, so the box ends exactly one padding above the
    // card's lower edge.
    const QRectF cifras(x0, ini.bottom() + m::sobreCifras, ancho,
                        caja.height() - m::relleno - ini.bottom() - m::sobreCifras);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.fondo);
    p.drawRoundedRect(cifras, m::radioCifras, m::radioCifras);
    const QFont fEtiqueta = fuente(r::etiquetaCifra);
    const QFont fValor = fuente(r::valorCifra);
    const double hEtiqueta = altoLinea(fEtiqueta);
    const double hValor = altoLinea(fValor);
    // Two paddings and two gaps come off before dividing: a box of 300 with padding 12 and gap 9
    // leaves (300 - 24 - 18) / 3 = 86 for each column.
    const double wCol = (cifras.width() - 2 * m::rellenoCifras - 2 * m::entreCifras) / 3.0;
    const std::tuple<QString, QString, QColor> columnas[] = {
        {QStringLiteral("Órdenes"), d.ordenes, pal.texto},
        {QStringLiteral("Comprado"), d.comprado, pal.texto},
        {QStringLiteral("Debe"), d.debe, d.debeAviso ? pal.aviso : pal.texto},
    };
    for (int k = 0; k < 3; ++k) {
        const auto& [etiqueta, valor, color] = columnas[k];
        const double x = cifras.left() + m::rellenoCifras + k * (wCol + m::entreCifras);
        const double y = cifras.top() + m::rellenoCifras;
        p.setFont(fEtiqueta);
        p.setPen(pal.textoSuave);
        _etiquetas[k].cortar(fEtiqueta, etiqueta, wCol);
        _etiquetas[k].pintar(p, QRectF(x, y, wCol, hEtiqueta), Qt::AlignLeft | Qt::AlignVCenter);
        // A large amount shrinks to its column rather than being cut.
        QFont f = fValor;
        const double w = QFontMetricsF(f).horizontalAdvance(valor);
        // Text width grows roughly with the point size: an amount 120 wide in a column of 90 goes
        // from 12 to 9 points. `f` is a fresh copy for each column, so the shrinking does not
        // carry over.
        if (w > wCol && w > 0)
            f.setPointSizeF(f.pointSizeF() * wCol / w);
        p.setFont(f);
        p.setPen(color);
        pintarLinea(p, QRectF(x, y + hEtiqueta + m::etiquetaValor, wCol, hValor), Qt::AlignLeft | Qt::AlignVCenter,
                    valor);
    }
}
