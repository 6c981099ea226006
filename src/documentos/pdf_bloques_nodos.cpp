// The block layout's nodes: texts, boxes, rows, columns, images and spaces, measured and painted.

#include "base/lectura_imagen.h"
#include "documentos/pdf_bloques.h"
#include "documentos/pdf_bloques_interno.h"

#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace pdf {

// ---- Nodes -------------------------------------------------------------------------------------------

double Nodo::corte(const Medidor&, double, double alto, double y) const { return y >= alto - kHolgura ? y : 0; }

namespace {

constexpr double kSinLimite = 1e9;
// What a painted piece may overlap the edge of the painter's clip by and still count as outside it.
constexpr double kBorde = 0.01;

// The band of heights the painter's clip lets through, when it has a clip.
struct Franja {
    // Without a clip the band is endless and nothing counts as outside it.
    double arriba = -std::numeric_limits<double>::infinity();
    double abajo = std::numeric_limits<double>::infinity();

    explicit Franja(const QPainter& p)
    {
        if (p.hasClipping()) {
            const QRectF c = p.clipBoundingRect();
            arriba = c.top();
            abajo = c.bottom();
        }
    }
    // Nothing of [y, y + alto) shows.
    bool fuera(double y, double alto) const { return y + alto <= arriba + kBorde || y >= abajo - kBorde; }
};

// The last height a node gave, by the width it was for: rows and columns are asked again while they
// are painted, and each asking goes over all their children.
class AltoRecordado {
public:
    template<typename F>
    double operator()(double ancho, F calcular) const
    {
        // Written as a negated equality because the width starts as NaN, which equals nothing: the
        // first call always calculates. Only one width is remembered, and another takes its place.
        if (!(_ancho == ancho)) {
            _alto = calcular();
            _ancho = ancho;
        }
        return _alto;
    }

private:
    // Changed from const methods and without a lock, so a tree of nodes has to be used by one
    // thread at a time.
    mutable double _ancho = std::numeric_limits<double>::quiet_NaN();
    mutable double _alto = 0;
};

// The shift that places something in a larger room, across or down: with 30 left over, centre
// gives 15, the end gives 30 and the start or stretching gives 0.
double xAlineado(Alinear a, double libre)
{
    switch (a) {
    case Alinear::centro:
        return libre / 2;
    case Alinear::fin:
        return libre;
    default:
        return 0;
    }
}

// Runs of text broken into lines. Height, painting and cutting all take their lines from lineas(),
// so a cut falls exactly where the painted lines part.
class Texto final : public Nodo {
public:
    Texto(std::vector<Run> runs, Alinear alinear, int maxLineas)
        : _runs(std::move(runs)), _alinear(alinear), _maxLineas(maxLineas)
    {
    }

    // Rounded up to the next hundredth plus one more: 57.123 becomes 57.14. A text given the width
    // it asked for then holds its widest line despite small losses in the sums of its parents.
    double anchoNatural(const Medidor& m) const override { return std::ceil(libres(m).ancho * 100) / 100 + 0.01; }
    double alto(const Medidor& m, double ancho) const override
    {
        double h = 0;
        for (const LineaTexto& l : lineas(m, ancho))
            h += l.alto;
        return h;
    }
    void pintar(QPainter& p, const Medidor& m, const QRectF& r) const override
    {
        // A line belongs to the stretch its top is in: a line cut across (only where nothing else could
        // be) is then painted once, not on both pages.
        const Franja franja(p);
        double y = r.top();
        for (const LineaTexto& l : lineas(m, r.width())) {
            // Lines only go downwards: once one starts below the band, the rest do too.
            if (y >= franja.abajo - kBorde)
                break;
            // This line starts above the band, so the page before painted it. Its height still
            // counts for the place of the next ones.
            if (y < franja.arriba - kBorde) {
                y += l.alto;
                continue;
            }
            const double x0 = r.left() + xAlineado(_alinear, r.width() - l.ancho);
            for (const Trozo& t : l.trozos) {
                const Run& run = _runs[std::size_t(t.run)];
                p.setFont(m.fuente(run.tam, run.negrita));
                p.setPen(run.color);
                // drawText takes the baseline, not the top of the line.
                const QPointF base(x0 + t.x, y + l.ascenso);
                p.drawText(base, t.texto);
                if (run.tachado) {
                    const QFontMetricsF& fm = m.metricas(run.tam, run.negrita);
                    // Measured without the spaces at the end, so that the stroke stops at the last
                    // letter.
                    const double w = m.ancho(QStringView(t.texto).first(largoSinEspaciosFinales(t.texto)), run.tam,
                                             run.negrita);
                    // At least half a point thick, and centred on the height the font gives for
                    // striking out.
                    const double g = std::max(0.5, fm.lineWidth());
                    p.fillRect(QRectF(base.x(), base.y() - fm.strikeOutPos() - g / 2, w, g), run.color);
                }
            }
            y += l.alto;
        }
    }
    // The top of the line that y would cut. With three lines of 12, a y of 30 gives 24, a y of 5
    // gives 0 (no cut inside the text) and one at or past the end comes back as it is.
    double corte(const Medidor& m, double ancho, double, double y) const override
    {
        double h = 0;
        for (const LineaTexto& l : lineas(m, ancho)) {
            if (h + l.alto > y + kHolgura)
                return h;
            h += l.alto;
        }
        return y;
    }

private:
    struct Partido {
        std::vector<LineaTexto> lineas;
        double ancho = 0; // the widest line
    };
    // The lines with nothing limiting their width.
    const Partido& libres(const Medidor& m) const
    {
        // Broken once and kept: the natural width is asked for again and again by the parents.
        if (!_libres) {
            _libres = Partido{partirTexto(m, _runs, kSinLimite, _maxLineas)};
            for (const LineaTexto& l : _libres->lineas)
                _libres->ancho = std::max(_libres->ancho, l.ancho);
        }
        return *_libres;
    }
    const std::vector<LineaTexto>& lineas(const Medidor& m, double ancho) const
    {
        // A width that holds the widest free line breaks nothing more: every word fits where it did
        // (usually the case, since a text is given the width it asked for).
        if (_libres && _libres->ancho <= ancho + kHolgura)
            return _libres->lineas;
        // The reference returned points into this cache and holds until lines are asked for at
        // another width.
        if (!_cache || std::abs(_cacheAncho - ancho) > kHolgura) {
            _cache = partirTexto(m, _runs, ancho, _maxLineas);
            _cacheAncho = ancho;
        }
        return *_cache;
    }

    std::vector<Run> _runs;
    Alinear _alinear;
    int _maxLineas;
    mutable std::optional<Partido> _libres;
    mutable std::optional<std::vector<LineaTexto>> _cache;
    mutable double _cacheAncho = 0;
};

// A child with margins, fill, border and alignment. Measuring, painting and cutting must reach the
// same child width and the same offsets, or the text would break differently from what was
// measured; all three go through anchoHijo.
class Caja final : public Nodo {
public:
    Caja(NodoP hijo, EstiloCaja e) : _hijo(std::move(hijo)), _e(std::move(e)) {}

    double anchoNatural(const Medidor& m) const override
    {
        // A fixed width wins over everything, the maximum width included.
        if (_e.ancho)
            return *_e.ancho;
        const double w = (_hijo ? _hijo->anchoNatural(m) : 0) + _e.margen.left() + _e.margen.right();
        return _e.anchoMaximo ? std::min(w, *_e.anchoMaximo) : w;
    }
    double alto(const Medidor& m, double ancho) const override
    {
        // A fixed height is the whole box: margins are not added to it, and a taller child is
        // clipped when painted.
        if (_e.alto)
            return *_e.alto;
        // A fixed width gives way when the parent offers less.
        const double w = _e.ancho ? std::min(*_e.ancho, ancho) : ancho;
        return (_hijo ? _hijo->alto(m, anchoHijo(m, w)) : 0) + _e.margen.top() + _e.margen.bottom();
    }
    void pintar(QPainter& p, const Medidor& m, const QRectF& dado) const override
    {
        if (Franja(p).fuera(dado.top(), dado.height()))
            return;
        QRectF r = dado;
        if (_e.ancho && *_e.ancho < r.width())
            r.setWidth(*_e.ancho);
        if (_e.relleno && !_e.borde && _e.radio <= 0) {
            // A plain fill (every table row): a rectangle, not a path, is less for the writer to put out.
            p.setPen(Qt::NoPen);
            p.setBrush(*_e.relleno);
            p.drawRect(r);
        } else if (_e.relleno || _e.borde) {
            // A pen paints half its thickness on each side of the path. Moving the path inwards by
            // that half keeps the border within the box: a border of 2 is drawn 1 inside the edge.
            const double g = _e.borde ? _e.grosorBorde : 0;
            const QRectF fuera = r.adjusted(g / 2, g / 2, -g / 2, -g / 2);
            QPainterPath camino;
            if (_e.radio > 0)
                camino.addRoundedRect(fuera, _e.radio, _e.radio);
            else
                camino.addRect(fuera);
            p.setPen(_e.borde ? QPen(*_e.borde, g) : QPen(Qt::NoPen));
            p.setBrush(_e.relleno ? QBrush(*_e.relleno) : QBrush(Qt::NoBrush));
            p.drawPath(camino);
        }
        if (!_hijo)
            return;
        const QRectF dentro = r.marginsRemoved(_e.margen);
        const double w = anchoHijo(m, r.width());
        const double x = dentro.left() + xAlineado(_e.horizontal, dentro.width() - w);
        double h = dentro.height();
        double y = dentro.top();
        // Only a child shorter than the room is moved. With 100 of room and a child of 40,
        // centring puts it 30 down; a taller one starts at the top.
        if (_e.vertical != Alinear::estirar) {
            const double propio = _hijo->alto(m, w);
            if (propio < h) {
                y += xAlineado(_e.vertical, h - propio);
                h = propio;
            }
        }
        // Only a box of fixed height can hold more than it shows, so only this one pays for a
        // clip. It is intersected with the one already set, or the stretch of a cut block would
        // spill onto the rest of the page.
        if (_e.alto) {
            p.save();
            if (_e.radio > 0) {
                QPainterPath recorte;
                recorte.addRoundedRect(r, _e.radio, _e.radio);
                p.setClipPath(recorte, Qt::IntersectClip);
            } else {
                p.setClipRect(dentro, Qt::IntersectClip);
            }
            _hijo->pintar(p, m, QRectF(x, y, w, h));
            p.restore();
        } else {
            _hijo->pintar(p, m, QRectF(x, y, w, h));
        }
    }

    // Heights count from the top of the box, and 0 means that it cannot be cut at or above y and
    // goes whole to the next page.
    double corte(const Medidor& m, double ancho, double alto, double y) const override
    {
        // A box of a fixed height clips what it holds: it is never cut.
        if (_e.alto || !_hijo)
            return Nodo::corte(m, ancho, alto, y);
        const double w = anchoHijo(m, _e.ancho ? std::min(*_e.ancho, ancho) : ancho);
        // The child's top and height, found as in pintar so that the cut matches what is painted.
        double arriba = _e.margen.top();
        double h = std::max(0.0, alto - _e.margen.top() - _e.margen.bottom());
        if (_e.vertical != Alinear::estirar) {
            const double propio = _hijo->alto(m, w);
            if (propio < h) {
                arriba += xAlineado(_e.vertical, h - propio);
                h = propio;
            }
        }
        if (y >= alto - kHolgura)
            return y;
        // A cut in the margin at its head is one above the box; one in the margin at its foot goes
        // above its last line instead: no page gets a strip of margin alone.
        if (y <= _e.margen.top() + kHolgura)
            return 0;
        // Above the child but below the head margin there is only the empty room left by the
        // vertical alignment, which may be cut anywhere.
        if (y <= arriba + kHolgura)
            return y;
        if (y >= arriba + h - kHolgura) {
            if (alto - y <= _e.margen.bottom() + kHolgura) {
                // Asked for just short of its end, since a cut at the very end would be granted as
                // it is. With margins of 10 and three lines of 12, the box is 56 high: a y of 50
                // leaves 6 of margin, so the cut rises to 34, above the third line.
                const double c = arriba + _hijo->corte(m, w, h, h - 2 * kHolgura);
                if (c > _e.margen.top() + kHolgura)
                    return c;
            }
            return y;
        }
        // The child answers in its own heights. If its answer is its very top, right under the
        // head margin, the cut becomes one above the whole box.
        const double c = arriba + _hijo->corte(m, w, h, y - arriba);
        return c <= _e.margen.top() + kHolgura ? 0 : c;
    }

private:
    // Needs a child: the callers check for one first. Stretching gives it all the width inside the
    // margins, any other alignment its natural width up to that limit.
    double anchoHijo(const Medidor& m, double ancho) const
    {
        const double dentro = std::max(0.0, ancho - _e.margen.left() - _e.margen.right());
        if (_e.horizontal == Alinear::estirar)
            return dentro;
        return std::min(dentro, _hijo->anchoNatural(m));
    }

    NodoP _hijo;
    EstiloCaja _e;
};

// Slots side by side. Widths come from anchosFila for measuring, painting and cutting alike, and
// slots that take no place get neither width nor gap.
class Fila final : public Nodo {
public:
    Fila(std::vector<Hueco> h, double espacio, Alinear cruz) : _h(std::move(h)), _espacio(espacio), _cruz(cruz) {}

    double anchoNatural(const Medidor& m) const override
    {
        double w = 0;
        int n = 0;
        for (const Hueco& h : _h) {
            if (!h.nodo->ocupa())
                continue;
            // A free slot also asks for its natural width here; its weight matters only when there
            // is a given width to share out.
            w += h.ancho.tipo == Ancho::Tipo::fijo ? h.ancho.valor : h.nodo->anchoNatural(m);
            ++n;
        }
        return w + _espacio * std::max(0, n - 1);
    }
    double alto(const Medidor& m, double ancho) const override
    {
        return _alto(ancho, [&] {
            const std::vector<double>& w = anchos(m, ancho);
            double h = 0;
            for (std::size_t i = 0; i < _h.size(); ++i)
                if (_h[i].nodo->ocupa())
                    h = std::max(h, _h[i].nodo->alto(m, w[i]));
            return h;
        });
    }
    void pintar(QPainter& p, const Medidor& m, const QRectF& r) const override
    {
        const std::vector<double>& w = anchos(m, r.width());
        double x = r.left();
        bool primero = true;
        for (std::size_t i = 0; i < _h.size(); ++i) {
            if (!_h[i].nodo->ocupa())
                continue;
            if (!primero)
                x += _espacio;
            primero = false;
            double h = r.height();
            double y = r.top();
            // Unless stretched, each slot gets its own height and is moved within the row;
            // stretched, it gets the full height, so that fills reach the bottom of the row.
            if (_cruz != Alinear::estirar) {
                h = std::min(h, _h[i].nodo->alto(m, w[i]));
                y += xAlineado(_cruz, r.height() - h);
            }
            _h[i].nodo->pintar(p, m, QRectF(x, y, w[i], h));
            x += w[i];
        }
    }

    double corte(const Medidor& m, double ancho, double alto, double y) const override
    {
        // A height every slot may be cut at: each slot's cut is taken in turn until all agree.
        const std::vector<double>& w = anchos(m, ancho);
        double c = y;
        // The height only goes up from round to round. With lines of 12 beside lines of 8 and y at
        // 47, the rounds go 36, 32, 24, and 24 suits both. The limit of 64 rounds bounds the
        // search.
        for (int vuelta = 0; vuelta < 64; ++vuelta) {
            double menor = c;
            for (std::size_t i = 0; i < _h.size(); ++i) {
                if (!_h[i].nodo->ocupa())
                    continue;
                double h = alto;
                double arriba = 0;
                if (_cruz != Alinear::estirar) {
                    h = std::min(alto, _h[i].nodo->alto(m, w[i]));
                    arriba = xAlineado(_cruz, alto - h);
                }
                // A slot that starts below this height or ends above it is not crossed and agrees
                // to the cut.
                if (c <= arriba + kHolgura || c >= arriba + h - kHolgura)
                    continue;
                menor = std::min(menor, arriba + _h[i].nodo->corte(m, w[i], h, c - arriba));
            }
            if (menor >= c - kHolgura)
                return c;
            c = menor;
        }
        return c;
    }

private:
    const std::vector<double>& anchos(const Medidor& m, double ancho) const
    {
        // Kept for the last width only; the reference returned holds until another width is asked
        // for.
        if (!(_anchosPara == ancho)) {
            _anchos = anchosFila(m, _h, ancho, _espacio);
            _anchosPara = ancho;
        }
        return _anchos;
    }

    std::vector<Hueco> _h;
    double _espacio;
    Alinear _cruz;
    AltoRecordado _alto;
    mutable std::vector<double> _anchos;
    mutable double _anchosPara = std::numeric_limits<double>::quiet_NaN();
};

// Children one below another. It is cut between children or inside the one that y crosses, which
// lets a long table run over several pages.
class Columna final : public Nodo {
public:
    Columna(std::vector<NodoP> h, double espacio, Alinear cruz) : _h(std::move(h)), _espacio(espacio), _cruz(cruz) {}

    double anchoNatural(const Medidor& m) const override
    {
        double w = 0;
        for (const NodoP& n : _h)
            if (n->ocupa())
                w = std::max(w, n->anchoNatural(m));
        return w;
    }
    double alto(const Medidor& m, double ancho) const override
    {
        return _alto(ancho, [&] {
            double h = 0;
            int n = 0;
            for (const NodoP& x : _h) {
                if (!x->ocupa())
                    continue;
                h += x->alto(m, anchoDe(m, *x, ancho));
                ++n;
            }
            // Gaps go between the children that take up place: three of them have two gaps, and
            // none has none.
            return h + _espacio * std::max(0, n - 1);
        });
    }
    void pintar(QPainter& p, const Medidor& m, const QRectF& r) const override
    {
        const Franja franja(p);
        double y = r.top();
        bool primero = true;
        for (const NodoP& n : _h) {
            if (!n->ocupa())
                continue;
            if (!primero)
                y += _espacio;
            primero = false;
            // Everything further down is below the clip as well, so a page stops at its last
            // visible child.
            if (y >= franja.abajo)
                break;
            const double w = anchoDe(m, *n, r.width());
            const double h = n->alto(m, w);
            // A child above the band is not painted, but its height was still needed to place the
            // next ones.
            if (!franja.fuera(y, h))
                n->pintar(p, m, QRectF(r.left() + xAlineado(_cruz, r.width() - w), y, w, h));
            y += h;
        }
    }
    double corte(const Medidor& m, double ancho, double, double y) const override
    {
        double arriba = 0;
        bool primero = true;
        for (const NodoP& n : _h) {
            if (!n->ocupa())
                continue;
            if (!primero)
                arriba += _espacio;
            primero = false;
            const double w = anchoDe(m, *n, ancho);
            const double h = n->alto(m, w);
            // The first child that ends below y decides. With children of 20 and 30 and a gap of
            // 5, a y of 22 is in the gap and stays; a y of 40 goes inside the second, and if that
            // one cannot be cut, its 0 becomes 25, its top.
            if (y < arriba + h - kHolgura)
                return y <= arriba + kHolgura ? y : arriba + n->corte(m, w, h, y - arriba);
            arriba += h;
        }
        return y;
    }
    bool ocupa() const override
    {
        // A column without children, or with none that takes up place, takes none itself, so its
        // parent leaves no gap for it.
        return std::any_of(_h.begin(), _h.end(), [](const NodoP& n) { return n->ocupa(); });
    }

private:
    double anchoDe(const Medidor& m, const Nodo& n, double ancho) const
    {
        return _cruz == Alinear::estirar ? ancho : std::min(ancho, n.anchoNatural(m));
    }

    std::vector<NodoP> _h;
    double _espacio;
    Alinear _cruz;
    AltoRecordado _alto;
};

// A picture fitted into its frame and centred, without changing its proportions. It has no cut of
// its own, so it is never divided between pages.
class Imagen final : public Nodo {
public:
    Imagen(const QByteArray& bytes, double w, double h) : _w(w), _h(h)
    {
        if (const std::optional<QSize> tam = tamanoJpeg(bytes)) {
            // Kept as it is: the writer embeds these bytes untouched, so decoding waits until a device
            // other than the PDF writer asks for the pixels.
            _jpeg = bytes;
            _tam = *tam;
        } else {
            // Anything else is decoded at once, since its size is not known otherwise.
            _img = leerImagen({.bytes = bytes, .orientar = false});
            _tam = _img.size();
        }
    }

    double anchoNatural(const Medidor&) const override { return _w; }
    double alto(const Medidor&, double) const override { return _h; }
    void pintar(QPainter& p, const Medidor&, const QRectF& r) const override
    {
        // A picture that gave no size paints nothing, yet its frame still takes up its width and
        // height in the layout.
        if (_tam.width() <= 0 || _tam.height() <= 0 || Franja(p).fuera(r.top(), r.height()))
            return;
        const double w = std::min(_w, r.width());
        const double h = std::min(_h, r.height());
        // The smaller of the two scales makes both sides fit. A photo of 400 by 200 in a frame of
        // 100 by 100 takes 0.25, becomes 100 by 50 and goes 25 down.
        const double s = std::min(w / _tam.width(), h / _tam.height());
        const QSizeF t(_tam.width() * s, _tam.height() * s);
        const QRectF destino(QPointF(r.left() + (r.width() - t.width()) / 2, r.top() + (r.height() - t.height()) / 2),
                             t);
        if (!_jpeg.isEmpty()) {
            // Null on any device other than our writer. The writer itself answers false when it is
            // not embedding; both cases fall through to decoding.
            auto* escritor = dynamic_cast<EscritorPdf*>(p.device());
            if (escritor && escritor->dibujarJpeg(p, destino, _jpeg))
                return;
            // Decoded at the first painting that needs it and kept for the next ones.
            if (_img.isNull())
                _img = leerImagen({.bytes = _jpeg, .orientar = false});
        }
        if (!_img.isNull())
            p.drawImage(destino, _img);
    }

private:
    QByteArray _jpeg;
    mutable QImage _img;
    QSize _tam;
    double _w;
    double _h;
};

class Espacio final : public Nodo {
public:
    Espacio(double alto, double ancho) : _alto(alto), _ancho(ancho) {}
    double anchoNatural(const Medidor&) const override { return _ancho; }
    double alto(const Medidor&, double) const override { return _alto; }
    void pintar(QPainter&, const Medidor&, const QRectF&) const override {}
    // Empty room may be cut at any height, unlike the default, which refuses every cut before the
    // end.
    double corte(const Medidor&, double, double, double y) const override { return y; }

private:
    double _alto;
    double _ancho;
};

class Linea final : public Nodo {
public:
    Linea(double grosor, QColor color) : _grosor(grosor), _color(color) {}
    // It asks for no width, so it shows only where the parent stretches it or gives it a fixed or
    // free width.
    double anchoNatural(const Medidor&) const override { return 0; }
    double alto(const Medidor&, double) const override { return _grosor; }
    void pintar(QPainter& p, const Medidor&, const QRectF& r) const override
    {
        // Not fillRect: that sets the pen and brush back afterwards, for the next thing painted to set
        // them again.
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawRect(QRectF(r.left(), r.top(), r.width(), _grosor));
    }

private:
    double _grosor;
    QColor _color;
};

// Stands for nothing: rows and columns pass over it without leaving a gap, which an empty space
// would still cause.
class Vacio final : public Nodo {
public:
    double anchoNatural(const Medidor&) const override { return 0; }
    double alto(const Medidor&, double) const override { return 0; }
    void pintar(QPainter&, const Medidor&, const QRectF&) const override {}
    bool ocupa() const override { return false; }
};

} // namespace

// The size of a JPEG that a PDF embeds as it is (8-bit baseline or progressive, three YCbCr
// components, no Adobe marker whose colour transform readers interpret apart); none for anything else.
std::optional<QSize> tamanoJpeg(const QByteArray& b)
{
    // Through uchar because char may be signed, and then 0xFF would compare as -1.
    auto byte = [&](qsizetype i) { return int(uchar(b[i])); };
    if (b.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    // Goes from segment to segment by their lengths until the frame header, which holds the size;
    // the pixels are never reached.
    while (i + 4 <= b.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const int marca = byte(i + 1);
        // A marker may be preceded by any number of 0xFF bytes: one step forward and look again.
        if (marca == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        // These markers stand alone, with no length after them, so there is nothing to jump over.
        if (marca == 0x01 || (marca >= 0xD0 && marca <= 0xD8))
            continue;
        // The image ends or its data begin before a frame header came, or there is an Adobe
        // segment: not one to embed as it is.
        if (marca == 0xD9 || marca == 0xDA || marca == 0xEE)
            return std::nullopt;
        // Big-endian, and it counts its own two bytes: less than 2 is invalid and would not carry
        // the reading past the length.
        const int largo = (byte(i) << 8) | byte(i + 1);
        if (largo < 2 || i + largo > b.size())
            return std::nullopt;
        if (marca == 0xC0 || marca == 0xC1 || marca == 0xC2) {
            if (largo < 8)
                return std::nullopt;
            // After the length come one byte of precision, two of height, two of width and one
            // with the number of components, which is why 8 bytes are needed. 04 B0 06 40 is a
            // height of 1200 and a width of 1600.
            const int alto = (byte(i + 3) << 8) | byte(i + 4);
            const int ancho = (byte(i + 5) << 8) | byte(i + 6);
            // A height of 0 is allowed by JPEG, which then gives it after the first scan; it is
            // refused here because the PDF needs it beforehand.
            if (byte(i + 2) != 8 || byte(i + 7) != 3 || alto == 0 || ancho == 0)
                return std::nullopt;
            return QSize(ancho, alto);
        }
        // Lossless, hierarchical and arithmetic-coded frames.
        if (marca >= 0xC3 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC)
            return std::nullopt;
        // Application data, comments and tables get here and are jumped over. So do C4, C8 and CC,
        // which share the range of the frame markers without being frames.
        i += largo;
    }
    return std::nullopt;
}

NodoP texto(std::vector<Run> runs, Alinear alinear, int maxLineas)
{
    return std::make_shared<Texto>(std::move(runs), alinear, maxLineas);
}

NodoP texto(const QString& t, double tam, bool negrita, QColor color, Alinear alinear, int maxLineas)
{
    return texto(std::vector<Run>{Run{t, tam, negrita, color, false}}, alinear, maxLineas);
}

NodoP caja(NodoP hijo, EstiloCaja estilo) { return std::make_shared<Caja>(std::move(hijo), std::move(estilo)); }

// Shares a row's width in a strict order: fixed slots and gaps first, natural ones next, and free
// ones split the rest by weight. With 300 of width, gaps of 10, a fixed 80, a natural 50 and free
// weights 1 and 3, 140 is left and the free ones get 35 and 105. Slots that take no place stay at
// 0.
std::vector<double> anchosFila(const Medidor& m, const std::vector<Hueco>& huecos, double ancho, double espacio)
{
    std::vector<double> w(huecos.size(), 0);
    int visibles = 0;
    double resto = ancho;
    double pesos = 0;
    for (std::size_t i = 0; i < huecos.size(); ++i) {
        if (!huecos[i].nodo->ocupa())
            continue;
        ++visibles;
        if (huecos[i].ancho.tipo == Ancho::Tipo::fijo) {
            // Not limited to the width there is: fixed slots that ask for too much leave the rest
            // negative, and the others then get 0.
            w[i] = huecos[i].ancho.valor;
            resto -= w[i];
        } else if (huecos[i].ancho.tipo == Ancho::Tipo::libre) {
            pesos += huecos[i].ancho.valor;
        }
    }
    resto -= espacio * std::max(0, visibles - 1);
    for (std::size_t i = 0; i < huecos.size(); ++i) {
        if (!huecos[i].nodo->ocupa() || huecos[i].ancho.tipo != Ancho::Tipo::natural)
            continue;
        // Served from left to right, so when room runs short the later ones are narrowed. The
        // upper limit is kept at 0 or more because std::clamp needs its limits in order.
        w[i] = std::clamp(huecos[i].nodo->anchoNatural(m), 0.0, std::max(0.0, resto));
        resto -= w[i];
    }
    // Last of all, when the rest is final. The weights are checked so as not to divide by zero
    // when all of them are 0.
    for (std::size_t i = 0; i < huecos.size(); ++i)
        if (huecos[i].nodo->ocupa() && huecos[i].ancho.tipo == Ancho::Tipo::libre && pesos > 0)
            w[i] = std::max(0.0, resto) * huecos[i].ancho.valor / pesos;
    return w;
}

NodoP fila(std::vector<Hueco> huecos, double espacio, Alinear cruz)
{
    return std::make_shared<Fila>(std::move(huecos), espacio, cruz);
}

NodoP columna(std::vector<NodoP> hijos, double espacio, Alinear cruz)
{
    return std::make_shared<Columna>(std::move(hijos), espacio, cruz);
}

NodoP imagen(const QByteArray& bytes, double w, double h) { return std::make_shared<Imagen>(bytes, w, h); }

NodoP espacio(double alto, double ancho) { return std::make_shared<Espacio>(alto, ancho); }

NodoP linea(double grosor, QColor color) { return std::make_shared<Linea>(grosor, color); }

NodoP vacio()
{
    // It holds no state, so one instance serves every document.
    static const NodoP v = std::make_shared<Vacio>();
    return v;
}

} // namespace pdf
