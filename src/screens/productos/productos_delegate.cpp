/*
 * Paints each product of the list either as a seven-column table row or as a card, and turns mouse
 * events on it into signals. setCompacto picks the layout, pintarFila finds the product behind the
 * index and hands it to pintarTabla or pintarTarjeta, and both share the thumbnail, margin pill
 * and stock painters. Row geometry comes from columnas and rectMenu, which also decide where a
 * click counts as the menu. Cut texts are kept between paints in one table indexed by product
 * address; painting fills it, and the tooltip reads it to know whether a name was cut.
 */
#include "screens/productos/productos_delegate.h"

#include "data/formato.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/productos/productos_logica.h"
#include "screens/productos/productos_metricas.h"
#include "screens/productos/productos_modelo.h"
#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"
#include "widgets/imagen_guardada.h"
#include "widgets/ui_insignias.h"

#include <QAbstractItemView>
#include <QHash>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace productos {

// A row's texts as its columns cut them, kept per product: cutting a text to its width shapes it whole,
// and the list repaints the same rows again and again (a search, a photo that arrives, the pointer).
// Each is cut again when its text or its width changes; the shaped glyphs are kept with them. They
// outlive the screen: the section opened again paints the same rows.
struct TextosFila {
    // Each slot should hold one text per row, since two texts taking turns in a slot would be cut
    // again on every paint. The card puts "sku · category" in sku and is the layout that fills
    // bolivares; the table fills categoria and costo.
    LineaCortada nombre, sku, categoria, costo, precio, bolivares, stock, transito;
    // The margin's pill and its width.
    QString pill;
    double anchoPill = 0;
};

} // namespace productos

using productos::TextosFila;

namespace {

// Gives null when the index does not come from a ProductosFiltro. The raw pointer does not keep
// the product alive, so it is for use within the current call and not for storing.
const Producto* productoDe(const QModelIndex& indice)
{
    const auto* filtro = qobject_cast<const ProductosFiltro*>(indice.model());
    if (!filtro)
        return nullptr;
    return filtro->producto(indice).get();
}

QColor colorStock(const TPalette& pal, const Producto& p)
{
    switch (productos::estadoStock(p)) {
    case productos::EstadoStock::agotado:
        return pal.peligro;
    case productos::EstadoStock::bajo:
        return pal.aviso;
    case productos::EstadoStock::bien:
        return pal.exito;
    }
    // Reached only by a value outside the enum.
    return pal.exito;
}

// The row's fonts and line heights, made once: a paint asks for them for every row.
struct Medidas {
    QFont nombre = fuente(rampa::nombreTabla);
    QFont lineaF = fuente(rampa::lineaTabla);
    QFont cuerpo = fuente(rampa::cuerpo);
    // The strike-through is not part of the ramp's style, so it is added to a copy of the font
    // here.
    QFont tachado = [] {
        QFont f = fuente(rampa::productos::precioTachado);
        f.setStrikeOut(true);
        return f;
    }();
    QFont insignia = fuente(rampa::insignia);
    QFont stock = fuente(rampa::productos::stockCelda);
    QFont transito = fuente(rampa::productos::transitoCelda);
    QFont precioTarjeta = fuente(rampa::productos::precioTarjeta);
    QFont bolivares = fuente(rampa::productos::bolivaresTabla);
    // Members are initialised in the order they are declared, so the heights have to stay below
    // the fonts they measure.
    double lNombre = altoLinea(nombre);
    double lLinea = altoLinea(lineaF);
    double lTachado = altoLinea(tachado);
    double lInsignia = altoLinea(insignia);
    double lStock = altoLinea(stock);
    double lTransito = altoLinea(transito);
    double lPrecioTarjeta = altoLinea(precioTarjeta);
};

const Medidas& medidas()
{
    // Built at the first call, not at program start, and shared from then on by every row.
    static const Medidas unicas;
    return unicas;
}

// Kept by record: a record gone and another made where it was finds texts that are not its own, and
// cuts them again as for any changed text. Never destroyed: shaped text holds on to fonts, which are gone
// once the application is.
QHash<const Producto*, TextosFila>& textosGuardados()
{
    static auto* textos = new QHash<const Producto*, TextosFila>;
    return *textos;
}

TextosFila& textosDe(const Producto& p)
{
    auto& textos = textosGuardados();
    // Products that went leave their texts behind; a reload of the workspace would keep them all.
    if (textos.size() > 20000 && !textos.contains(&p))
        textos.clear();
    // Creates an empty entry for a product seen for the first time. The reference lasts only until
    // another product is inserted or the table is cleared, so a painter asks for it once per row
    // and does not keep it.
    return textos[&p];
}

void linea(QPainter& p, LineaCortada& l, const QRectF& caja, const QFont& f, const QColor& color, const QString& texto,
           Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter)
{
    // Cutting comes before painting because pintar draws what cortar left in the slot; with the
    // same font, text and width the earlier cut is used again.
    l.cortar(f, texto, caja.width());
    p.setFont(f);
    p.setPen(color);
    l.pintar(p, caja, al);
}

} // namespace

ProductosDelegate::ProductosDelegate(Store& store, const Tasa& tasa, QObject* parent)
    : FilaDelegate(parent), _store(store), _tasa(tasa), _colores(FotoProducto::coloresDe(store))
{
    altoFila = metrica::productos::altoFilaTabla;
}

void ProductosDelegate::setCompacto(bool compacto)
{
    _compacto = compacto;
    // margenLateral also enters rectMenu, so the clickable area moves together with the layout.
    margenLateral = compacto ? 0 : 16;
    altoFila = compacto ? metrica::productos::altoTarjetaProducto : metrica::productos::altoFilaTabla;
}

QSize ProductosDelegate::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    return FilaDelegate::sizeHint(opcion, indice);
}

QList<QRectF> ProductosDelegate::columnas(const QRectF& c)
{
    // The menu column has a fixed width and the other six share what is left. If the row is
    // narrower than the menu, they shrink to zero width instead of going negative.
    const double resto = std::max(0.0, c.width() - metrica::productos::anchoMenuFila);
    // The parts add up to 15, the divisor below. With 900 left after the menu, the columns are
    // 240, 120, 120, 120, 120 and 180 wide. Changing a part means changing the divisor too.
    const double partes[] = {4, 2, 2, 2, 2, 3};
    QList<QRectF> r;
    double x = c.left();
    for (double parte : partes) {
        const double w = resto * parte / 15.0;
        r.append(QRectF(x, c.top(), w, c.height()));
        x += w;
    }
    r.append(QRectF(x, c.top(), metrica::productos::anchoMenuFila, c.height()));
    return r;
}

QRectF ProductosDelegate::rectMenu(const QRect& fila) const
{
    const QRectF c = QRectF(fila).adjusted(margenLateral, 0, -margenLateral, 0);
    // In the table the menu is the last column, so painting and clicking use the same rectangle.
    if (!_compacto)
        return columnas(c).last();
    const double ancho = metrica::productos::anchoMenuFila;
    // The 14 on the right equals the 6 and the 8 that pintarTarjeta takes off that side, which
    // lines this area up with the painted icon. It starts higher than the icon to be easier to
    // hit.
    return QRectF(c.right() - 14 - ancho, c.top() + 8, ancho, metrica::productos::miniatura + 8);
}

void ProductosDelegate::pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const
{
    const Producto* producto = productoDe(indice);
    // An index without a product paints no content.
    if (!producto)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (_compacto)
        pintarTarjeta(p, fila, *producto);
    else
        pintarTabla(p, fila, *producto);
}

void ProductosDelegate::pintarMiniatura(QPainter& p, const QRectF& area, const Producto& producto) const
{
    // A null image means there is nothing to draw yet, and the initial is painted further down.
    const QImage imagen = CargaImagenes::i().pedir(producto.imagen, metrica::productos::anchoFotoMiniatura);
    if (!imagen.isNull()) {
        // The clip and the smoothing hint must not reach what is painted next, so they are undone
        // by restore.
        p.save();
        QPainterPath forma;
        forma.addRoundedRect(area, metrica::productos::radioMiniatura, metrica::productos::radioMiniatura);
        p.setClipPath(forma);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The larger of the two ratios makes the image cover the whole area, and the excess is
        // cropped evenly on both sides. A 200×100 photo in a 50×50 area gives a scale of 0.5, a
        // visible part of 100×100 and a source that starts at x = 50.
        const double escala = std::max(area.width() / imagen.width(), area.height() / imagen.height());
        const QSizeF visible(area.width() / escala, area.height() / escala);
        p.drawImage(area, imagen,
                    QRectF((imagen.width() - visible.width()) / 2, (imagen.height() - visible.height()) / 2,
                           visible.width(), visible.height()));
        p.restore();
        return;
    }
    // The initial while the photo loads (or when there is none): never a decode here.
    Producto letra;
    // Only the name and category are filled in. imagen stays empty, so the call below has no photo
    // to look for.
    letra.nombre = producto.nombre;
    letra.cat = producto.cat;
    FotoProducto::pintar(p, area, letra, _colores, metrica::productos::radioMiniatura,
                         metrica::productos::letraMiniatura, metrica::productos::anchoFotoMiniatura);
}

void ProductosDelegate::pintarPill(QPainter& p, const QRectF& area, const TPalette& pal, std::optional<double> margen,
                                   Qt::Alignment al, TextosFila& textos) const
{
    // No margin means muted colours and the kSinTasa text. TPar holds pointers to palette members,
    // so the same pair works with whichever palette the row is painted in.
    const TPar par = margen ? colorMargen(*margen) : TPar{&TPalette::textoSuave, &TPalette::fondo};
    const Medidas& md = medidas();
    const QString texto = margen ? textoPorcentaje(*margen) : kSinTasa;
    // Measuring is the costly part, so the width is computed again only when the text changes.
    // That is enough because the pill's font does not change.
    if (texto != textos.pill) {
        textos.pill = texto;
        textos.anchoPill = anchoAjustado(md.insignia, texto);
    }
    const double w = textos.anchoPill + 2 * metrica::rellenoPillH;
    const double h = md.lInsignia + 2 * metrica::rellenoPillV;
    double x = area.left();
    // Any alignment other than centred starts the pill at the left edge of the area.
    if (al & Qt::AlignHCenter)
        x = area.center().x() - w / 2;
    const QRectF caja(x, area.center().y() - h / 2, w, h);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.*(par.suave));
    p.drawRoundedRect(caja, metrica::radioInsignia, metrica::radioInsignia);
    p.setFont(md.insignia);
    p.setPen(pal.*(par.fuerte));
    pintarLinea(p, caja, Qt::AlignCenter, texto);
}

void ProductosDelegate::pintarStock(QPainter& p, const QRectF& area, const TPalette& pal, const Producto& producto,
                                    TextosFila& textos) const
{
    const Medidas& md = medidas();
    const QColor color = colorStock(pal, producto);
    const QString transito = productos::textoTransito(producto);
    const double hTexto = md.lStock;
    // The 4 is the gap above the transit line. Without goods in transit both disappear, and the
    // text and bar are centred by themselves.
    const double hTransito = transito.isEmpty() ? 0 : md.lTransito + 4;
    const double total = hTexto + 5 + metrica::productos::altoBarraStock + hTransito;
    double y = area.center().y() - total / 2;
    // Leaves 12 free on the right and stops at 150, so the bar does not stretch across a wide
    // column.
    const double ancho = std::min(area.width() - 12, 150.0);
    linea(p, textos.stock, QRectF(area.left(), y, ancho, hTexto), md.stock, color, productos::textoStock(producto));
    y += hTexto + 5;
    const QRectF pista(area.left(), y, ancho, metrica::productos::altoBarraStock);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.borde);
    p.drawRoundedRect(pista, metrica::productos::altoBarraStock / 2, metrica::productos::altoBarraStock / 2);
    // The fraction of the track to colour: 0.5 on a track of 120 paints 60. At zero nothing is
    // drawn, which leaves the bare track.
    const double relleno = productos::rellenoStock(producto);
    if (relleno > 0) {
        p.setBrush(color);
        p.drawRoundedRect(QRectF(pista.left(), pista.top(), pista.width() * relleno, pista.height()),
                          metrica::productos::altoBarraStock / 2, metrica::productos::altoBarraStock / 2);
    }
    y += metrica::productos::altoBarraStock + 4;
    if (!transito.isEmpty()) {
        // Takes the gap off again, as y has already moved past it.
        const double hh = hTransito - 4;
        pintarIcono(p, QRectF(area.left(), y, 14, hh), QStringLiteral("local_shipping"), pal.info, 13);
        linea(p, textos.transito, QRectF(area.left() + 17, y, ancho - 17, hh), md.transito, pal.info, transito);
    }
}

void ProductosDelegate::pintarTabla(QPainter& p, const Fila& fila, const Producto& producto) const
{
    const TPalette& pal = fila.paleta;
    const Medidas& md = medidas();
    // Asked for once and passed on to the pill and stock painters, so the whole row works on the
    // same entry.
    TextosFila& textos = textosDe(producto);
    const QList<QRectF> col = columnas(fila.contenido);
    const double m = metrica::productos::miniatura;

    // 1. Photo, name and SKU.
    const QRectF c0 = col[0];
    pintarMiniatura(p, QRectF(c0.left(), c0.center().y() - m / 2, m, m), producto);
    // The text starts 12 after the thumbnail, and the width below leaves 10 free before the
    // category column.
    const double xTexto = c0.left() + m + 12;
    const double wTexto = c0.right() - xTexto - 10;
    const double hNombre = md.lNombre;
    const double hSku = md.lLinea;
    // Name and SKU are centred as one block, with 2 between them.
    double y = c0.center().y() - (hNombre + 2 + hSku) / 2;
    linea(p, textos.nombre, QRectF(xTexto, y, wTexto, hNombre), md.nombre, pal.texto, producto.nombre);
    linea(p, textos.sku, QRectF(xTexto, y + hNombre + 2, wTexto, hSku), md.lineaF, pal.textoSuave, producto.sku);

    // 2. Category.
    linea(p, textos.categoria, col[1].adjusted(0, 0, -10, 0), md.cuerpo, pal.texto,
          productos::nombreCategoria(_store, producto, QStringLiteral("—")));

    // 3. Cost.
    const productos::CifrasFila cifras = productos::cifrasFila(producto);
    const Qt::Alignment derecha = Qt::AlignRight | Qt::AlignVCenter;
    linea(p, textos.costo, col[2].adjusted(0, 0, -14, 0), md.cuerpo, pal.textoSuave, cifras.costo, derecha);

    // 4. Price, and the struck-through price under an offer.
    const QRectF c3 = col[3].adjusted(0, 0, -14, 0);
    const QString& precio = cifras.precio;
    // With an offer the two prices are stacked and centred together; otherwise the price has the
    // whole cell. The struck-through text has no slot in TextosFila, so it is painted directly,
    // without being cut to the column.
    if (!cifras.tachado.isEmpty()) {
        const double hP = md.lNombre;
        const double hT = md.lTachado;
        const double y0 = c3.center().y() - (hP + hT) / 2;
        linea(p, textos.precio, QRectF(c3.left(), y0, c3.width(), hP), md.nombre, pal.texto, precio, derecha);
        p.setFont(md.tachado);
        p.setPen(pal.textoSuave);
        pintarLinea(p, QRectF(c3.left(), y0 + hP, c3.width(), hT), derecha, cifras.tachado);
    } else {
        linea(p, textos.precio, c3, md.nombre, pal.texto, precio, derecha);
    }

    // 5. Margin.
    pintarPill(p, col[4], pal, cifras.margen, Qt::AlignHCenter, textos);

    // 6. Stock, with three blanks' worth of room before it as in the header.
    pintarStock(p, col[5].adjusted(12, 0, 0, 0), pal, producto, textos);

    // 7. Menu.
    pintarIcono(p, col[6], QStringLiteral("more_horiz"), pal.textoSuave, 22);
}

void ProductosDelegate::pintarTarjeta(QPainter& p, const Fila& fila, const Producto& producto) const
{
    const TPalette& pal = fila.paleta;
    const Medidas& md = medidas();
    TextosFila& textos = textosDe(producto);
    // Cards stand on the page, one under the other: the row's own band and divider are covered.
    p.fillRect(fila.contenido.adjusted(0, 0, 0, 1), pal.fondo);
    // The 6 above and below separates one card from the next; the same amount is left free on the
    // right.
    const QRectF c = fila.contenido.adjusted(0, 6, -6, -6);
    p.setPen(QPen(pal.borde, metrica::grosorBorde));
    p.setBrush(fondoDe(pal, false, fila.encima));
    // A pen draws centred on its path, so the half pixel inwards keeps the border from spilling
    // over the card's edge.
    p.drawRoundedRect(c.adjusted(0.5, 0.5, -0.5, -0.5), metrica::radioTarjeta * 0.8, metrica::radioTarjeta * 0.8);
    const QRectF in = c.adjusted(14, 12, -8, -12);
    const double m = metrica::productos::miniatura;

    // 1. Photo, name over "sku · category", menu.
    pintarMiniatura(p, QRectF(in.left(), in.top(), m, m), producto);
    const double xTexto = in.left() + m + 12;
    const double wTexto = in.right() - metrica::productos::anchoMenuFila - xTexto;
    const double hNombre = md.lNombre;
    const double hLinea = md.lLinea;
    // Centres the two text lines against the height of the thumbnail, not against the card.
    const double y0 = in.top() + (m - hNombre - 2 - hLinea) / 2;
    linea(p, textos.nombre, QRectF(xTexto, y0, wTexto, hNombre), md.nombre, pal.texto, producto.nombre);
    linea(p, textos.sku, QRectF(xTexto, y0 + hNombre + 2, wTexto, hLinea), md.lineaF, pal.textoSuave,
          producto.sku + QStringLiteral(" · ") + productos::nombreCategoria(_store, producto, QString()));
    const double anchoMenu = metrica::productos::anchoMenuFila;
    pintarIcono(p, QRectF(in.right() - anchoMenu, in.top(), anchoMenu, m), QStringLiteral("more_horiz"), pal.textoSuave,
                22);

    // 2. Price over its bolívares, margin pill, stock cell.
    const QRectF abajo(in.left(), in.top() + m + 10, in.width(), in.bottom() - (in.top() + m + 10));
    const productos::CifrasFila cifras = productos::cifrasFila(producto);
    const QString& texto = cifras.precio;
    const QFont& fPrecio = md.precioTarjeta;
    // At least 90 wide, so the pills of cards with short prices start at the same x. A longer
    // price pushes its own pill to the right.
    const double wPrecio = std::max(anchoAjustado(fPrecio, texto), 90.0);
    // Empty when the product has no price available or enBs gives none. The price then stands
    // alone, centred in the strip.
    const std::optional<QString> bs = producto.precioDisponible() ? enBs(_tasa, productos::precioMostrado(producto))
                                                                  : std::nullopt;
    const double hPrecio = md.lPrecioTarjeta;
    const double hBs = bs ? md.lLinea : 0;
    const double yP = abajo.center().y() - (hPrecio + hBs) / 2;
    linea(p, textos.precio, QRectF(abajo.left(), yP, wPrecio + 4, hPrecio), fPrecio, pal.texto, texto);
    if (bs)
        linea(p, textos.bolivares, QRectF(abajo.left(), yP + hPrecio, wPrecio + 40, hBs), md.bolivares, pal.textoSuave,
              *bs);
    const double xPill = abajo.left() + wPrecio + 16;
    pintarPill(p, QRectF(xPill, abajo.top(), 60, abajo.height()), pal, cifras.margen, Qt::AlignLeft, textos);
    // "Sin tasa" is wider than a percentage: the stock cell keeps clear of the pill.
    const double xStock = xPill + std::max(70.0, textos.anchoPill + 2 * metrica::rellenoPillH + 10);
    pintarStock(p, QRectF(xStock, abajo.top(), std::max(0.0, abajo.right() - xStock), abajo.height()), pal, producto,
                textos);
}

bool ProductosDelegate::editorEvent(QEvent* evento, QAbstractItemModel* modelo, const QStyleOptionViewItem& opcion,
                                    const QModelIndex& indice)
{
    if (evento->type() == QEvent::MouseButtonRelease) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        // The menu is tested before the row: its area lies inside the row, and the return keeps a
        // click on it from also emitting tocado.
        if (raton->button() == Qt::LeftButton && rectMenu(opcion.rect).contains(raton->position())) {
            const auto* vista = qobject_cast<const QAbstractItemView*>(opcion.widget);
            const QPoint local = rectMenu(opcion.rect).bottomLeft().toPoint();
            // The menu opens under its icon, so the corner is converted from viewport to screen
            // coordinates. If the option carries no view, the local point is sent unconverted.
            Q_EMIT menuPedido(indice, vista ? vista->viewport()->mapToGlobal(local) : local);
            return true;
        }
        // Unlike the menu case this does not return, so the base class still receives the release
        // after the signal.
        if (raton->button() == Qt::LeftButton && opcion.rect.contains(raton->position().toPoint()))
            Q_EMIT tocado(indice);
    }
    if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonDblClick) {
        auto* raton = static_cast<QMouseEvent*>(evento);
        // A press or double click on the menu, with any button, is reported as handled and does
        // not reach the base class. The menu signal itself waits for the release.
        if (rectMenu(opcion.rect).contains(raton->position()))
            return true;
    }
    return FilaDelegate::editorEvent(evento, modelo, opcion, indice);
}

bool ProductosDelegate::helpEvent(QHelpEvent* evento, QAbstractItemView* vista, const QStyleOptionViewItem& opcion,
                                  const QModelIndex& indice)
{
    if (evento->type() == QEvent::ToolTip)
        if (const Producto* producto = productoDe(indice)) {
            // As the row was last painted: the name is cut to its column's width.
            const productos::TextosFila& textos = textosDe(*producto);
            // The tooltip shows only when the name was really cut. The stored text must match the
            // current name, which rules out an entry from before a rename, and visible must not be
            // null, which rules out a row that has not been painted yet.
            if (textos.nombre.texto == producto->nombre && !textos.nombre.visible.isNull()
                && textos.nombre.visible != producto->nombre) {
                QToolTip::showText(evento->globalPos(), producto->nombre, vista);
                return true;
            }
        }
    return FilaDelegate::helpEvent(evento, vista, opcion, indice);
}
