#include "screens/catalogo/catalogo_tarjetas.h"

#include "data/formato.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/catalogo/catalogo_metricas.h"
#include "screens/catalogo/catalogo_modelo.h"
#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"
#include "vendedor/carrito_logica.h"
#include "widgets/imagen_guardada.h"

#include <QHash>
#include <QPainter>
#include <QPaintEngine>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace m = metrica::catalogo;
namespace r = rampa::catalogo;

namespace {

// The card's line heights and fonts, made once: a paint asks for them for every card.
struct Medidas {
    QFont nombre = fuente(r::nombreTarjeta);
    QFont lineaF = fuente(r::lineaTarjeta);
    QFont precio = fuente(r::precioTarjeta);
    QFont bolivares = fuente(r::bolivaresTarjeta);
    QFont tachado = [] {
        QFont f = fuente(r::tachadoTarjeta);
        f.setStrikeOut(true);
        return f;
    }();
    QFont cifra = fuente(r::cifraStepper);
    QFont insignia = fuente(r::insignia);
    double lNombre = altoLinea(nombre);
    double lLinea = altoLinea(lineaF);
    double lPrecio = altoLinea(precio);
    double lBolivares = altoLinea(bolivares);
    double lTachado = altoLinea(tachado);
    // The price column: price, bolívares, pack price and struck price, beside the control.
    double columna = lPrecio + lBolivares + lLinea + lTachado;
    double bloque = std::max(columna, m::botonAgregar);
};

const Medidas& medidas()
{
    static const Medidas unicas;
    return unicas;
}

// A card's texts as its width cuts them, kept per product: line breaking and measuring are most of a
// card's paint, and a search, a chip or a step paints the same products again and again. Each is made
// again when its text or its width changes. Their shaped glyphs are kept too, for the paints that follow.
// They outlive the screen: the section opened again paints the same cards.
struct TextosTarjeta {
    QString nombre;
    double ancho = -1;
    QString lineas[2];
    std::shared_ptr<TextoPintado> pintadas[2] = {std::make_shared<TextoPintado>(), std::make_shared<TextoPintado>()};
    LineaCortada linea, precio, bolivares, bulto, tachado;
};

// Kept by record: a record gone and another made where it was finds texts that are not its own, and
// makes them again as for any changed text. Never destroyed: shaped text holds on to fonts, which are
// gone once the application is.
QHash<const Producto*, TextosTarjeta>& textosGuardados()
{
    static auto* textos = new QHash<const Producto*, TextosTarjeta>;
    return *textos;
}

// The name on at most two lines, the second cut with an ellipsis.
void partirNombre(const QFont& f, double ancho, const QString& texto, QString (&lineas)[2])
{
    QTextLayout capa(texto, f);
    // A long word breaks where it must instead of running past the card.
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    capa.setTextOption(opcion);
    capa.beginLayout();
    int hechas = 0;
    int desde = 0;
    lineas[0].clear();
    lineas[1].clear();
    while (hechas < 2) {
        QTextLine l = capa.createLine();
        if (!l.isValid())
            break;
        l.setLineWidth(ancho);
        if (hechas == 1) {
            // The card keeps the two lines: cut as a line is cut, without keeping the cut again.
            lineas[1] = LineaCortada().cortar(f, texto.mid(desde).simplified(), ancho);
            ++hechas;
            break;
        }
        lineas[0] = texto.mid(l.textStart(), l.textLength()).trimmed();
        desde = l.textStart() + l.textLength();
        ++hechas;
    }
    capa.endLayout();
}

void pintarDosLineas(QPainter& p, const QRectF& caja, double alto, const QString (&lineas)[2],
                     const std::shared_ptr<TextoPintado> (&pintadas)[2])
{
    for (int i = 0; i < 2; ++i)
        if (!lineas[i].isNull())
            pintadas[i]->pintarLinea(p, QRectF(caja.x(), caja.y() + i * alto, caja.width(), alto),
                                     Qt::AlignLeft | Qt::AlignVCenter, lineas[i]);
}

// The photo when it is decoded already, else the initial on its category's colour: a paint never reads
// or decodes a file, so scrolling onto cards never seen waits for nothing; CargaImagenes decodes in the
// pool and the screen repaints when a photo arrives.
void pintarFoto(QPainter& p, const QRectF& area, const Producto& producto, const FotoProducto::ColorCategoria& colores)
{
    const QImage imagen = CargaImagenes::i().pedir(producto.imagen, m::fotoDecodificada);
    if (imagen.isNull()) {
        Producto letra;
        letra.nombre = producto.nombre;
        letra.cat = producto.cat;
        FotoProducto::pintar(p, area, letra, colores, m::radioFoto, m::letraFoto, m::fotoDecodificada);
        return;
    }
    FotoProducto::pintarImagen(p, area, imagen, m::radioFoto);
}


// What of the view this paint can reach: a bar or a card repainted over part of a card leaves the rest
// of it clipped away, and a photo or a name out of reach is not drawn at all. Everything when nothing
// clips (a picture of the whole view).
QRectF alcance(const QPainter& p)
{
    const QRegion sistema = p.paintEngine() ? p.paintEngine()->systemClip() : QRegion();
    if (sistema.isEmpty())
        return QRectF(QPointF(-1e7, -1e7), QPointF(1e7, 1e7));
    return p.deviceTransform().inverted().mapRect(QRectF(sistema.boundingRect()));
}

// A drawing's box with room for what antialiasing and glyphs put just outside it.
QRectF conBorde(const QRectF& r) { return r.adjusted(-4, -4, 4, 4); }

} // namespace

CatalogoPintor::CatalogoPintor(Store& store, Carrito& carrito, const Tasa& tasa, const FiltroCatalogo& filtro,
                               QObject* parent)
    : QObject(parent), _store(store), _carrito(carrito), _tasa(tasa), _filtro(filtro),
      _colores(FotoProducto::coloresDe(store))
{
}

int CatalogoPintor::columnasPara(int ancho)
{
    return std::max(1, int(std::floor((ancho + m::espacioTarjetas) / (m::anchoMinimoTarjeta + m::espacioTarjetas))));
}

double CatalogoPintor::anchoTarjeta(int ancho)
{
    ancho = std::max(1, ancho);
    const int columnas = columnasPara(ancho);
    return (ancho - (columnas - 1) * double(m::espacioTarjetas)) / columnas;
}

double CatalogoPintor::altoTarjeta(double anchoTarjeta)
{
    const double interior = anchoTarjeta - 2 * m::rellenoTarjeta;
    const double foto = interior / m::proporcionFoto;
    const Medidas& md = medidas();
    return std::ceil(m::rellenoTarjeta + foto + m::bajoFoto + 2 * md.lNombre + m::entreLineasTarjeta + md.lLinea
                     + m::entreLineasTarjeta + md.bloque + m::rellenoTarjeta);
}

std::shared_ptr<Producto> CatalogoPintor::producto(int fila) const { return _filtro.producto(_filtro.index(fila, 0)); }

int CatalogoPintor::cantidad() const { return _filtro.rowCount(); }

QString CatalogoPintor::clave(int fila) const
{
    const auto p = producto(fila);
    return p ? p->id : QString();
}

int CatalogoPintor::columnas(int ancho) const
{
    // The view asks for the columns before the heights of a width.
    _anchoMedido = ancho;
    return columnasPara(ancho);
}

int CatalogoPintor::alto(int, int) const { return int(altoTarjeta(anchoTarjeta(_anchoMedido))); }

bool CatalogoPintor::tocable(int fila) const
{
    // "Sin tasa" alone does not say what to do: a touch anywhere on such a card says it.
    const auto p = producto(fila);
    return p && !catalogo::tarjeta(*p, _carrito).motivo.isEmpty();
}

double CatalogoPintor::izquierda(int fila) const
{
    const int ancho = std::max(1, _vista->width());
    return (fila % columnasPara(ancho)) * (anchoTarjeta(ancho) + m::espacioTarjetas);
}

QRectF CatalogoPintor::rectTarjeta(int fila) const
{
    const QRect r = _vista->rectFila(fila);
    if (r.isNull())
        return {};
    // Cards keep equal gaps, so the first starts at the left edge and the last ends at the right one.
    return {izquierda(fila), double(r.y()), anchoTarjeta(_vista->width()), double(r.height())};
}

QRectF CatalogoPintor::rectControl(int fila, catalogo::Control control) const
{
    const QRectF tarjeta = rectTarjeta(fila);
    if (tarjeta.isNull())
        return {};
    const QRectF c = tarjeta.adjusted(m::rellenoTarjeta, m::rellenoTarjeta, -m::rellenoTarjeta, -m::rellenoTarjeta);
    const double ancho = control == catalogo::Control::stepper ? m::anchoStepper : m::botonAgregar;
    const double alto = control == catalogo::Control::stepper ? m::altoStepper : m::botonAgregar;
    const double bloque = medidas().bloque;
    const double y = c.bottom() - bloque + (bloque - alto) / 2;
    return {c.right() - ancho, y, ancho, alto};
}

namespace {
// The stepper's halves as buttons: the plus first, so that its middle is the plus's, as the stepper
// splits at its centre.
enum Boton { mas, menos };
} // namespace

std::vector<QRectF> CatalogoPintor::botones(int fila, int) const
{
    const auto p = producto(fila);
    if (!p)
        return {};
    const catalogo::Tarjeta d = catalogo::tarjeta(*p, _carrito);
    // A card that says why it cannot be sold is tapped as a whole; a disabled add button does nothing.
    if (!d.motivo.isEmpty() || (d.control != catalogo::Control::stepper && !d.habilitado))
        return {};
    const QRectF c = rectControl(fila, d.control).translated(-QPointF(_vista->rectFila(fila).topLeft()));
    if (d.control != catalogo::Control::stepper)
        return {c};
    const double mitad = c.width() / 2;
    return {QRectF(c.x() + mitad, c.y(), mitad, c.height()), QRectF(c.x(), c.y(), mitad, c.height())};
}

void CatalogoPintor::tocar(int fila)
{
    if (const auto p = producto(fila))
        if (const catalogo::Tarjeta d = catalogo::tarjeta(*p, _carrito); !d.motivo.isEmpty())
            Q_EMIT motivo(d.motivo);
}

void CatalogoPintor::pulsar(int fila, int boton)
{
    const auto p = producto(fila);
    if (!p)
        return;
    const catalogo::Tarjeta d = catalogo::tarjeta(*p, _carrito);
    switch (d.control) {
    case catalogo::Control::stepper:
        if (boton == menos)
            _carrito.poner(d.clave, d.cantidad - 1);
        else if (catalogo::alMaximo(d.cantidad, d.maximo))
            Q_EMIT limite(d.textoLimite);
        else
            _carrito.poner(d.clave, d.cantidad + 1);
        break;
    case catalogo::Control::agregar:
        if (d.habilitado)
            _carrito.sumar(d.clave);
        break;
    case catalogo::Control::elegir:
        if (d.habilitado)
            Q_EMIT elegir(p->id);
        break;
    }
}

QString CatalogoPintor::ayuda(int fila, const QPointF& enTarjeta, int) const
{
    const QPointF punto = enTarjeta + QPointF(_vista->rectFila(fila).topLeft());
    const auto producto = this->producto(fila);
    if (!producto)
        return {};
    const catalogo::Tarjeta d = catalogo::tarjeta(*producto, _carrito);
    if (!d.ayuda.isEmpty() && rectControl(fila, d.control).contains(punto))
        return d.ayuda;
    // A name cut with "…" on its second line, as the card was last painted, shows whole.
    const QHash<const Producto*, TextosTarjeta>& textos = textosGuardados();
    const auto tx = textos.constFind(producto.get());
    if (tx != textos.cend() && tx->nombre == producto->nombre && tx->lineas[1].endsWith(QChar(0x2026))
        && !producto->nombre.endsWith(QChar(0x2026)) && rectTarjeta(fila).contains(punto))
        return producto->nombre;
    return {};
}

void CatalogoPintor::pintar(QPainter& p, int fila, const QRectF&, const ColumnaTarjetas::Estado& estado) const
{
    const auto producto = this->producto(fila);
    if (!producto)
        return;
    const Producto& pr = *producto;
    const catalogo::Tarjeta d = catalogo::tarjeta(pr, _carrito);
    const TPalette& pal = estado.paleta;
    p.save();
    // Painted where the view stands, as the cards share its width: the view's own place for a card is
    // rounded to whole pixels.
    p.translate(-QPointF(_vista->rectFila(fila).topLeft()));
    p.setRenderHint(QPainter::Antialiasing);

    const QRectF tarjeta = rectTarjeta(fila);
    p.setPen(QPen(pal.borde, metrica::grosorBorde));
    p.setBrush(pal.superficie);
    p.drawRoundedRect(tarjeta.adjusted(0.5, 0.5, -0.5, -0.5), m::radioTarjeta, m::radioTarjeta);

    const QRectF c = tarjeta.adjusted(m::rellenoTarjeta, m::rellenoTarjeta, -m::rellenoTarjeta, -m::rellenoTarjeta);
    const QRectF foto(c.x(), c.y(), c.width(), c.width() / m::proporcionFoto);
    const QRectF visible = alcance(p);
    if (visible.intersects(conBorde(foto)))
        pintarFoto(p, foto, pr, _colores);

    const Medidas& md = medidas();
    // Products that went leave their texts behind; a reload of the workspace would keep them all.
    QHash<const Producto*, TextosTarjeta>& textos = textosGuardados();
    if (std::size_t(textos.size()) > 2 * _store.productos.size() + 256)
        textos.clear();
    TextosTarjeta& tx = textos[&pr];
    if (tx.ancho != c.width() || tx.nombre != pr.nombre || tx.nombre.isNull()) {
        tx.nombre = pr.nombre;
        tx.ancho = c.width();
        partirNombre(md.nombre, c.width(), pr.nombre, tx.lineas);
    }
    auto elidido = [](LineaCortada& e, const QFont& f, const QString& texto, double ancho) -> LineaCortada& {
        e.cortar(f, texto, ancho);
        return e;
    };
    auto pintarElidido = [&p](const QRectF& caja, const LineaCortada& e) {
        e.pintar(p, caja, Qt::AlignLeft | Qt::AlignVCenter);
    };
    double y = foto.bottom() + m::bajoFoto;
    p.setFont(md.nombre);
    p.setPen(pal.texto);
    if (const QRectF nombre(c.x(), y, c.width(), 2 * md.lNombre); visible.intersects(conBorde(nombre)))
        pintarDosLineas(p, nombre, md.lNombre, tx.lineas, tx.pintadas);
    y += 2 * md.lNombre + m::entreLineasTarjeta;

    p.setFont(md.lineaF);
    p.setPen(d.agotado ? pal.peligro : pal.textoSuave);
    pintarElidido(QRectF(c.x(), y, c.width(), md.lLinea), elidido(tx.linea, md.lineaF, d.linea, c.width()));

    // The price column beside the control.
    const QRectF control = rectControl(fila, d.control);
    const double anchoColumna = std::max(0.0, control.left() - m::entrePrecioYControl - c.x());
    double yc = c.bottom() - md.bloque;
    p.setFont(md.precio);
    p.setPen(pal.texto);
    pintarElidido(QRectF(c.x(), yc, anchoColumna, md.lPrecio), elidido(tx.precio, md.precio, d.precio, anchoColumna));
    yc += md.lPrecio;
    if (!d.sinTasa) {
        if (const auto bs = enBs(_tasa, d.precioUsd)) {
            p.setFont(md.bolivares);
            p.setPen(pal.textoSuave);
            pintarElidido(QRectF(c.x(), yc, anchoColumna, md.lBolivares),
                          elidido(tx.bolivares, md.bolivares, *bs, anchoColumna));
        }
    }
    yc += md.lBolivares;
    if (!d.bulto.isEmpty()) {
        p.setFont(md.lineaF);
        p.setPen(pal.textoSuave);
        pintarElidido(QRectF(c.x(), yc, anchoColumna, md.lLinea), elidido(tx.bulto, md.lineaF, d.bulto, anchoColumna));
        yc += md.lLinea;
    }
    if (!d.tachado.isEmpty()) {
        p.setFont(md.tachado);
        p.setPen(pal.textoSuave);
        pintarElidido(QRectF(c.x(), yc, anchoColumna, md.lTachado),
                      elidido(tx.tachado, md.tachado, d.tachado, anchoColumna));
    }

    // The control.
    if (d.control == catalogo::Control::stepper) {
        p.setPen(Qt::NoPen);
        p.setBrush(pal.resalte);
        p.drawRoundedRect(control, m::radioStepper, m::radioStepper);
        const QRectF menos(control.x() + 2, control.y() + 2, m::botonStepper, m::botonStepper);
        const QRectF cifra(menos.right(), control.y(), m::cifraStepper, control.height());
        const QRectF mas(cifra.right(), menos.y(), m::botonStepper, m::botonStepper);
        pintarIcono(p, menos, catalogo::iconoMenos(d.cantidad), pal.sobreResalte, m::iconoStepper);
        p.setFont(md.cifra);
        p.setPen(pal.sobreResalte);
        pintarLinea(p, cifra, Qt::AlignCenter, fmtNum(d.cantidad));
        QColor colorMas = pal.sobreResalte;
        if (catalogo::alMaximo(d.cantidad, d.maximo))
            colorMas.setAlphaF(m::opacidadMasAlLimite);
        pintarIcono(p, mas, QStringLiteral("add"), colorMas, m::iconoStepper);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(d.habilitado ? pal.resalte : pal.borde);
        p.drawEllipse(control);
        pintarIcono(p, control, QStringLiteral("add_shopping_cart"), d.habilitado ? pal.sobreResalte : pal.textoSuave,
                    m::iconoAgregar);
        if (!d.insignia.isEmpty()) {
            p.setFont(md.insignia);
            const double ancho = std::max(m::insignia, QFontMetricsF(p.font()).horizontalAdvance(d.insignia) + 10);
            const QRectF ins(control.right() - ancho + 6, control.top() - 6, ancho, m::insignia);
            p.setPen(QPen(pal.superficie, 2));
            p.setBrush(pal.acento);
            p.drawRoundedRect(ins, m::insignia / 2, m::insignia / 2);
            p.setPen(pal.superficie);
            pintarLinea(p, ins, Qt::AlignCenter, d.insignia);
        }
    }
    p.restore();
}
