/*
 * Paints a product row and turns a tap on it into `elegido`. `pintarFila` and `editorEvent` both
 * reach the product through `productoDe` and place the parts with `geometria`, so the pack button
 * answers where it is drawn. The texts and prices come from the functions in `elegir`, and the
 * picture from `CargaImagenes`. Painting keeps its cut texts in the mutable `_lineas`, which is
 * why a const method can fill them.
 */
#include "vendedor/elegir_producto_delegate.h"

#include "moneda/tasa.h"
#include "theme/t_theme.h"
#include "vendedor/elegir_metricas.h"
#include "vendedor/elegir_producto_logica.h"
#include "vendedor/elegir_producto_modelo.h"
#include "widgets/imagen_guardada.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSortFilterProxyModel>
#include <QTextLayout>

#include <algorithm>
#include <tuple>

namespace {

// The name on at most two lines; what does not fit ends the second one with an ellipsis.
void pintarNombre(QPainter& p, const QRectF& caja, const QString& texto, double alto, LineaCortada& restoCortado)
{
    // Both lines are laid out before drawing, because whether a second one exists decides how the
    // first is drawn. The second needs no width: only its start matters, and everything from there
    // on goes to `restoCortado`, which cuts it to the box.
    QTextLayout capa(texto, p.font());
    capa.beginLayout();
    QTextLine primera = capa.createLine();
    if (!primera.isValid()) {
        capa.endLayout();
        return;
    }
    primera.setLineWidth(caja.width());
    QTextLine segunda = capa.createLine();
    capa.endLayout();
    const double asc = ascensoLinea(p.font());
    const QString uno = texto.mid(primera.textStart(), primera.textLength());
    // When the name wraps, the first line can end in the space it broke at, so it is trimmed. The
    // baseline is the top of the line plus the ascent, as `drawText` at a point expects.
    p.drawText(QPointF(caja.left(), caja.top() + asc), segunda.isValid() ? uno.trimmed() : uno);
    if (segunda.isValid()) {
        const QString resto = texto.mid(segunda.textStart()).trimmed();
        p.drawText(QPointF(caja.left(), caja.top() + alto + asc), restoCortado.cortar(p.font(), resto, caja.width()));
    }
}

// Counts the lines `pintarNombre` will fill, stopping at two. It has to be given the same font and
// width, or the block is centred for another height than the one painted. An empty name still
// counts as one line, so its row keeps the usual spacing.
int lineasDelNombre(const QFont& f, const QString& texto, double ancho)
{
    QTextLayout capa(texto, f);
    capa.beginLayout();
    int n = 0;
    for (QTextLine l = capa.createLine(); l.isValid() && n < 2; l = capa.createLine()) {
        l.setLineWidth(ancho);
        ++n;
    }
    capa.endLayout();
    return std::max(1, n);
}

// The part of the photo that fills the box without distortion, centred.
QRectF recorte(const QSizeF& imagen, const QSizeF& caja)
{
    // The larger ratio makes the picture cover the box on both sides. A 200×100 picture in a 50×50
    // box gives max(0.25, 0.5) = 0.5, so the visible part is 100×100 and starts at (50, 0). Both
    // sizes must be above zero; the caller checks for a null picture first.
    const double escala = std::max(caja.width() / imagen.width(), caja.height() / imagen.height());
    const QSizeF visto(caja.width() / escala, caja.height() / escala);
    return {QPointF((imagen.width() - visto.width()) / 2, (imagen.height() - visto.height()) / 2), visto};
}

} // namespace

// `_tasa` is held by reference, so the rate must outlive the delegate, and a later change to it
// shows at the next paint. The client is shared and may be null.
ProductoFilaDelegate::ProductoFilaDelegate(std::shared_ptr<const Cliente> cliente, bool paraCompra,
                                           FotoProducto::ColorCategoria colores, const Tasa& tasa, QObject* parent)
    : FilaDelegate(parent), _cliente(std::move(cliente)), _paraCompra(paraCompra), _colores(std::move(colores)),
      _tasa(tasa)
{
    altoFila = metrica::elegir::altoFilaProducto;
}

QSize ProductoFilaDelegate::sizeHint(const QStyleOptionViewItem& opcion, const QModelIndex& indice) const
{
    const bool conBultos = indice.data(ProductosElegiblesModel::rolConBultos).toBool();
    return {opcion.rect.width() > 0 ? opcion.rect.width() : 320,
            conBultos ? metrica::elegir::altoFilaConBultos : metrica::elegir::altoFilaProducto};
}

// Static and free of painter state, so that painting and hit testing can share it. `anchoPrecio`
// counts only for a row without pack buttons.
ProductoFilaDelegate::Geometria ProductoFilaDelegate::geometria(const QRectF& c, bool conBultos, double anchoPrecio)
{
    Geometria g;
    // With pack buttons, photo and text keep to the top strip, as high as a plain row, and the
    // buttons go under it.
    const double alto = conBultos ? metrica::elegir::altoFilaProducto : c.height();
    const double lado = metrica::elegir::fotoFila;
    g.foto = QRectF(c.left(), c.top() + (alto - lado) / 2, lado, lado);
    const double x = g.foto.right() + metrica::elegir::entreFotoYTexto;
    if (conBultos) {
        g.texto = QRectF(x, c.top(), std::max(0.0, c.right() - x), alto);
        const double ab = metrica::elegir::altoBotonBulto;
        // The two buttons share the width left by the gap: with 300 of content and a gap of 10,
        // each is 145 wide. A very narrow row gives zero, not a negative width.
        const double ancho = std::max(0.0, (c.width() - metrica::elegir::entreBotonesBulto) / 2);
        const double y = c.top() + alto;
        g.botonUnidad = QRectF(c.left(), y, ancho, ab);
        g.botonBulto = QRectF(c.right() - ancho, y, ancho, ab);
        return g;
    }
    // The price column holds the price, a gap and the badge. `pintarFila` takes the same gap and
    // badge off again to find the price's own area, so both places must change together.
    const double derecha = anchoPrecio + metrica::elegir::entreTextoYPrecio + metrica::elegir::insigniaMas;
    g.precio = QRectF(c.right() - derecha, c.top(), derecha, c.height());
    g.texto = QRectF(x, c.top(), std::max(0.0, g.precio.left() - metrica::elegir::entreTextoYPrecio - x), c.height());
    return g;
}

// Walks down through however many proxies are stacked on the model. An invalid index has no model,
// so it ends the loop and gives null. The pointer is borrowed from the model's row and must not be
// kept as an owner.
const Producto* ProductoFilaDelegate::productoDe(const QModelIndex& indice) const
{
    QModelIndex i = indice;
    while (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(i.model()))
        i = proxy->mapToSource(i);
    const auto* modelo = qobject_cast<const ProductosElegiblesModel*>(i.model());
    if (!modelo || !i.isValid())
        return nullptr;
    return modelo->producto(i.row()).get();
}

// The wider of the two lines sets the column, since the bolívar amount can be longer than the
// price above it. The conditions and fonts have to match those in `pintarFila`. Rounding up keeps
// a fraction of a pixel from being lost.
double ProductoFilaDelegate::anchoPrecio(const Producto& producto) const
{
    const QString precio = elegir::textoPrecioFila(producto, _cliente.get(), _paraCompra);
    double ancho = QFontMetricsF(fuente(rampa::elegir::precioFila)).horizontalAdvance(precio);
    if (producto.precioDisponible())
        if (const auto bs = enBs(_tasa, elegir::precioFila(producto, _cliente.get(), _paraCompra)))
            ancho = std::max(ancho, QFontMetricsF(fuente(rampa::elegir::bolivaresFila)).horizontalAdvance(*bs));
    return std::ceil(ancho);
}

void ProductoFilaDelegate::pintarFila(QPainter& p, const Fila& fila, const QModelIndex& indice) const
{
    const Producto* producto = productoDe(indice);
    if (!producto)
        return;
    const TPalette& pal = fila.paleta;
    const bool conBultos = elegir::filaConBultos(*producto, _paraCompra);
    // The 10 pixels left free under the buttons are also taken off in `editorEvent`; if the two
    // differ, taps miss the painted button.
    const QRectF c = fila.contenido.adjusted(0, 0, 0, conBultos ? -10 : 0);
    const Geometria g = geometria(c, conBultos, conBultos ? 0 : anchoPrecio(*producto));
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Photo: the one decoded already, else the initial while it is decoded elsewhere; a paint never reads
    // a file.
    const int ancho = int(std::ceil(metrica::elegir::fotoFila * 2));
    const QImage imagen = CargaImagenes::i().pedir(producto->imagen, ancho);
    if (!imagen.isNull()) {
        // The rounded clip would cut everything painted afterwards, so it is undone with the
        // painter's state once the photo is drawn.
        p.save();
        QPainterPath forma;
        forma.addRoundedRect(g.foto, metrica::elegir::radioFotoFila, metrica::elegir::radioFotoFila);
        p.setClipPath(forma);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(g.foto, imagen, recorte(QSizeF(imagen.size()), g.foto.size()));
        p.restore();
    } else {
        // A product with just the name and category: enough for the letter and its colour, and
        // with no picture for the painting to look for.
        Producto letra;
        letra.nombre = producto->nombre;
        letra.cat = producto->cat;
        FotoProducto::pintar(p, g.foto, letra, _colores, metrica::elegir::radioFotoFila, metrica::elegir::letraFotoFila,
                             ancho);
    }

    // The products a list shows are few: past that many kept, it starts again.
    if (_lineas.size() > 4096)
        _lineas.clear();
    LineasFila& lineas = _lineas[producto];

    // Name and the stock or sizes line, centred together beside the photo.
    const QFont fNombre = fuente(rampa::elegir::nombreFila);
    const QFont fLinea = fuente(rampa::elegir::lineaFila);
    const double hNombre = altoLinea(fNombre);
    const double hLinea = altoLinea(fLinea);
    // The lines are counted first because the centring needs the full height. With two name lines
    // of 20 and a lower line of 16, the block is 40 + 3 + 16 = 59, and in a height of 72 it starts
    // 6.5 from the top.
    const int renglones = lineasDelNombre(fNombre, producto->nombre, g.texto.width());
    const double bloque = renglones * hNombre + 3 + hLinea;
    const double y0 = g.texto.top() + (g.texto.height() - bloque) / 2;
    p.setFont(fNombre);
    p.setPen(pal.texto);
    pintarNombre(p, QRectF(g.texto.left(), y0, g.texto.width(), renglones * hNombre), producto->nombre, hNombre,
                 lineas.restoNombre);
    p.setFont(fLinea);
    p.setPen(pal.textoSuave);
    lineas.linea.cortar(fLinea, elegir::lineaBajoNombre(*producto), g.texto.width());
    lineas.linea.pintar(p, QRectF(g.texto.left(), y0 + renglones * hNombre + 3, g.texto.width(), hLinea),
                        Qt::AlignLeft | Qt::AlignVCenter);

    if (conBultos) {
        const QFont fBoton = fuente(rampa::elegir::botonBulto);
        // One body draws both buttons; each tuple carries its box, its texts and the record where
        // its cut label is kept.
        for (const auto& [caja, boton, cortada] :
             {std::tuple{g.botonUnidad, elegir::botonUnidad(*producto, _cliente.get()), &lineas.unidad},
              std::tuple{g.botonBulto, elegir::botonBulto(*producto, _cliente.get()), &lineas.bulto}}) {
            // Half a pixel inwards, so the outline stays inside the button's box and its edges
            // fall on pixel centres.
            const QRectF b = caja.adjusted(0.5, 0.5, -0.5, -0.5);
            p.setPen(QPen(pal.borde, metrica::grosorBorde));
            p.setBrush(pal.fondo);
            p.drawRoundedRect(b, metrica::elegir::radioBotonBulto, metrica::elegir::radioBotonBulto);
            const double icono = metrica::iconoBoton;
            const QRectF ci(b.left() + 10, b.center().y() - icono / 2, icono, icono);
            pintarIcono(p, ci, QStringLiteral("add"), pal.acento, icono);
            p.setFont(fBoton);
            const QFontMetricsF fm(fBoton);
            const double anchoPrecioBoton = fm.horizontalAdvance(boton.precio);
            // The price is measured and placed first, at its full width. The label gets what
            // remains between icon and price, and is the part that is cut when space is short.
            const QRectF zonaPrecio(b.right() - 12 - anchoPrecioBoton, b.top(), anchoPrecioBoton, b.height());
            p.setPen(pal.acento);
            pintarLinea(p, zonaPrecio, Qt::AlignRight | Qt::AlignVCenter, boton.precio);
            const QRectF zonaEtiqueta(ci.right() + 4, b.top(), std::max(0.0, zonaPrecio.left() - 8 - ci.right() - 4),
                                      b.height());
            p.setPen(pal.texto);
            cortada->cortar(fBoton, boton.etiqueta, zonaEtiqueta.width());
            cortada->pintar(p, zonaEtiqueta, Qt::AlignLeft | Qt::AlignVCenter);
        }
        // A row with buttons has an empty price area, so nothing below applies to it.
        return;
    }

    // Price, its bolívar line, and the plus badge.
    const double badge = metrica::elegir::insigniaMas;
    const QRectF circulo(g.precio.right() - badge, g.precio.center().y() - badge / 2, badge, badge);
    p.setPen(Qt::NoPen);
    p.setBrush(pal.acentoSuave);
    p.drawEllipse(circulo);
    pintarIcono(p, circulo, QStringLiteral("add"), pal.acento, metrica::elegir::iconoMas);

    const QFont fPrecio = fuente(rampa::elegir::precioFila);
    const QFont fBs = fuente(rampa::elegir::bolivaresFila);
    // What remains is exactly the width `anchoPrecio` measured, so the price and its bolívar line
    // fit without being cut.
    const QRectF zona(g.precio.left(), g.precio.top(), g.precio.width() - badge - metrica::elegir::entreTextoYPrecio,
                      g.precio.height());
    std::optional<QString> bs;
    if (producto->precioDisponible())
        bs = enBs(_tasa, elegir::precioFila(*producto, _cliente.get(), _paraCompra));
    const double hPrecio = altoLinea(fPrecio);
    // The extra 1 is the gap between the lines and is taken off again when the line is drawn. With
    // no bolívar line the height is 0 and the price alone is centred.
    const double hBs = bs ? altoLinea(fBs) + 1 : 0;
    const double yp = zona.top() + (zona.height() - hPrecio - hBs) / 2;
    p.setFont(fPrecio);
    p.setPen(pal.texto);
    pintarLinea(p, QRectF(zona.left(), yp, zona.width(), hPrecio), Qt::AlignRight | Qt::AlignVCenter,
                elegir::textoPrecioFila(*producto, _cliente.get(), _paraCompra));
    if (bs) {
        p.setFont(fBs);
        p.setPen(pal.textoSuave);
        pintarLinea(p, QRectF(zona.left(), yp + hPrecio + 1, zona.width(), hBs - 1), Qt::AlignRight | Qt::AlignVCenter,
                    *bs);
    }
}

bool ProductoFilaDelegate::editorEvent(QEvent* evento, QAbstractItemModel*, const QStyleOptionViewItem& opcion,
                                       const QModelIndex& indice)
{
    // Only a left release inside the row counts as a tap. Returning false leaves other events
    // unhandled here, and a press dragged off the row before release chooses nothing.
    if (evento->type() != QEvent::MouseButtonRelease)
        return false;
    const auto* e = static_cast<QMouseEvent*>(evento);
    if (e->button() != Qt::LeftButton || !opcion.rect.contains(e->position().toPoint()))
        return false;
    const Producto* producto = productoDe(indice);
    if (!producto)
        return false;
    bool bulto = false;
    if (elegir::filaConBultos(*producto, _paraCompra)) {
        // Rebuilds the content rectangle of `pintarFila` from the whole row, because the event
        // brings only the row's own rectangle.
        const QRectF contenido = QRectF(opcion.rect).adjusted(margenLateral, 0, -margenLateral, -10);
        const Geometria g = geometria(contenido, true, 0);
        bulto = g.botonBulto.contains(e->position());
    }
    // The index goes out as the view gave it, so it belongs to the view's model, possibly a proxy.
    // The unit button needs no test of its own, since it means the same as the rest of the row.
    Q_EMIT elegido(indice, bulto);
    return true;
}
