#include "documentos/pdf_bloques.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace pdf {

namespace {

constexpr double kHolgura = 1e-6;
constexpr double kSinLimite = 1e9;
// What a painted piece may overlap the edge of the painter's clip by and still count as outside it.
constexpr double kBorde = 0.01;

// The letters (grapheme clusters) of a text, one after another. The boundaries are found over windows
// of a bounded size, each starting on a boundary, so a text of any length costs its length and holds
// no more than one window's worth.
class Letras {
public:
    explicit Letras(QStringView texto) : _t(texto) {}

    // The end of the letter that starts at `desde` (a boundary: 0, or an end this gave).
    qsizetype siguiente(qsizetype desde)
    {
        if (desde >= _t.size())
            return _t.size();
        while (_k < _limites.size() && _limites[_k] <= desde)
            ++_k;
        if (_k == _limites.size() || desde < _inicio)
            ventana(desde);
        return _limites[_k];
    }

private:
    static constexpr qsizetype kVentana = 512;

    void ventana(qsizetype desde)
    {
        _inicio = desde;
        _limites.clear();
        _k = 0;
        const qsizetype largo = std::min(kVentana, _t.size() - desde);
        const bool hastaElFinal = desde + largo == _t.size();
        QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, _t.sliced(desde, largo), _atributos, sizeof _atributos);
        for (qsizetype b = f.toNextBoundary(); b > 0; b = f.toNextBoundary()) {
            // The window's own end is only a boundary when the text ends there.
            if (b == largo && !hastaElFinal)
                break;
            _limites.push_back(desde + b);
        }
        if (_limites.empty()) {
            // One letter longer than a window (a base with hundreds of marks): cut where the window
            // ends, never between the halves of a pair.
            qsizetype fin = desde + largo;
            if (fin < _t.size() && _t[fin].isLowSurrogate() && fin - 1 > desde)
                --fin;
            _limites.push_back(fin);
        }
    }

    QStringView _t;
    qsizetype _inicio = 0;
    std::vector<qsizetype> _limites;
    std::size_t _k = 0;
    // Room for QTextBoundaryFinder's attributes (a byte a code unit, and one), so it allocates none.
    unsigned char _atributos[2 * (kVentana + 1)];
};

} // namespace

// ---- Fonts and measures ------------------------------------------------------------------------------

SondaMedidas& sondaMedidas()
{
    static SondaMedidas s;
    return s;
}

Medidor::Medidor(QString familiaRegular, QString familiaNegrita, QPaintDevice* dispositivo)
    : _regular(std::move(familiaRegular)), _negrita(std::move(familiaNegrita)), _dispositivo(dispositivo)
{
}

Medidor::Estilo& Medidor::estilo(double tam, bool negrita) const
{
    const auto clave = std::make_pair(int(std::lround(tam * 100)), negrita);
    auto it = _estilos.find(clave);
    if (it == _estilos.end()) {
        QFont f(negrita ? _negrita : _regular);
        f.setPointSizeF(tam);
        f.setWeight(negrita ? QFont::Bold : QFont::Normal);
        f.setStrikeOut(false);
        f.setKerning(true);
        // No ligatures: "fi" stays two letters, so a reader that copies or searches the text finds the
        // words as written.
        f.setStyleStrategy(QFont::PreferNoShaping);
        f.setHintingPreference(QFont::PreferNoHinting);
        it = _estilos.emplace(clave, std::make_unique<Estilo>(Estilo{f, QFontMetricsF(f, _dispositivo), {}})).first;
    }
    return *it->second;
}

const QFont& Medidor::fuente(double tam, bool negrita) const
{
    return estilo(tam, negrita).fuente;
}

const QFontMetricsF& Medidor::metricas(double tam, bool negrita) const
{
    return estilo(tam, negrita).metricas;
}

double Medidor::anchoCorto(Estilo& e, QStringView texto) const
{
    auto medir = [&] {
        SondaMedidas& s = sondaMedidas();
        ++s.medidas;
        s.caracteres += texto.size();
        return e.metricas.horizontalAdvance(texto.toString());
    };
    // A long stretch is kept by nobody: remembering it would only hold a copy of the text.
    if (texto.size() > kRecordado)
        return medir();
    auto it = e.anchos.find(texto);
    if (it == e.anchos.end())
        it = e.anchos.emplace(texto.toString(), medir()).first;
    return it->second;
}

double Medidor::anchoHasta(QStringView texto, double tam, bool negrita, double limite) const
{
    Estilo& e = estilo(tam, negrita);
    if (texto.size() <= kTramo)
        return anchoCorto(e, texto);
    Letras letras(texto);
    double w = 0;
    qsizetype desde = 0;
    while (desde < texto.size() && w <= limite) {
        // As many whole letters as fit in a stretch; one letter longer than that is a stretch of its own.
        qsizetype fin = letras.siguiente(desde);
        while (fin < texto.size()) {
            const qsizetype k = letras.siguiente(fin);
            if (k - desde > kTramo)
                break;
            fin = k;
        }
        w += anchoCorto(e, texto.sliced(desde, fin - desde));
        desde = fin;
    }
    return w;
}

double Medidor::ancho(QStringView texto, double tam, bool negrita) const
{
    return anchoHasta(texto, tam, negrita, std::numeric_limits<double>::infinity());
}

// ---- Paragraphs --------------------------------------------------------------------------------------

namespace {

// A word with the spaces that follow it, as a stretch of its run's text; or a line break.
struct Ficha {
    int run = 0;
    qsizetype inicio = 0;
    qsizetype largo = 0;
    bool salto = false;
};

// The runs' words one after another, read as they are asked for: a paragraph cut short by its number
// of lines (a footer) reads no further than it shows.
class Fichas {
public:
    explicit Fichas(const std::vector<Run>& runs) : _runs(runs) {}

    bool siguiente(Ficha& f)
    {
        while (_run < int(_runs.size())) {
            const QString& t = _runs[std::size_t(_run)].texto;
            if (_k >= t.size()) {
                ++_run;
                _k = 0;
                continue;
            }
            if (t[_k] == u'\n') {
                f = {_run, _k, 0, true};
                ++_k;
                return true;
            }
            const qsizetype inicio = _k;
            bool enEspacios = false;
            for (; _k < t.size() && t[_k] != u'\n'; ++_k) {
                const bool espacio = t[_k] == u' ';
                if (!espacio && enEspacios)
                    break;
                enEspacios = espacio;
            }
            f = {_run, inicio, _k - inicio, false};
            return true;
        }
        return false;
    }

private:
    const std::vector<Run>& _runs;
    int _run = 0;
    qsizetype _k = 0;
};

qsizetype largoSinEspaciosFinales(QStringView t)
{
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == u' ')
        --n;
    return n;
}

// A piece of a line while the line is filled: a stretch of one run's text.
struct TrozoEnCurso {
    int run = 0;
    qsizetype inicio = 0;
    qsizetype largo = 0;
    double x = 0;
    double ancho = 0;
};

} // namespace

std::vector<LineaTexto> partirTexto(const Medidor& m, const std::vector<Run>& runs, double ancho, int maxLineas)
{
    std::vector<LineaTexto> lineas;
    if (runs.empty())
        return lineas;
    // The pieces of the line being filled; their texts are taken from the runs once the line is closed
    // (the whole run's text, shared, when a piece is all of it).
    std::vector<TrozoEnCurso> actual;
    double anchoActual = 0;
    double x = 0;
    int ultimoRun = 0;
    bool lleno = false;

    auto cerrar = [&](int runVacio) {
        if (lleno)
            return;
        LineaTexto l;
        l.ancho = anchoActual;
        if (actual.empty()) {
            const QFontMetricsF& fm = m.metricas(runs[std::size_t(runVacio)].tam, runs[std::size_t(runVacio)].negrita);
            l.ascenso = fm.ascent();
            l.alto = fm.ascent() + fm.descent();
        } else {
            double asc = 0, desc = 0;
            l.trozos.reserve(actual.size());
            for (const TrozoEnCurso& t : actual) {
                const Run& r = runs[std::size_t(t.run)];
                const QFontMetricsF& fm = m.metricas(r.tam, r.negrita);
                asc = std::max(asc, fm.ascent());
                desc = std::max(desc, fm.descent());
                l.trozos.push_back({t.run, r.texto.mid(t.inicio, t.largo), t.x, t.ancho});
            }
            l.ascenso = asc;
            l.alto = asc + desc;
        }
        lineas.push_back(std::move(l));
        actual.clear();
        anchoActual = 0;
        x = 0;
        if (maxLineas > 0 && int(lineas.size()) >= maxLineas)
            lleno = true;
    };
    auto poner = [&](int run, qsizetype inicio, qsizetype largo, double wCon, double wSin) {
        if (!actual.empty() && actual.back().run == run) {
            TrozoEnCurso& u = actual.back();
            u.largo = inicio + largo - u.inicio;
            u.ancho = x + wCon - u.x;
        } else {
            actual.push_back({run, inicio, largo, x, wCon});
        }
        anchoActual = x + wSin;
        x += wCon;
    };

    // The widths of the letters of the piece being cut from a word too wide for any line.
    std::vector<qsizetype> finLetra;
    std::vector<double> anchoLetra;
    Fichas fichas(runs);
    for (Ficha f; !lleno && fichas.siguiente(f);) {
        ultimoRun = f.run;
        if (f.salto) {
            cerrar(f.run);
            continue;
        }
        const Run& r = runs[std::size_t(f.run)];
        const QStringView ficha = QStringView(r.texto).sliced(f.inicio, f.largo);
        const qsizetype largoPalabra = largoSinEspaciosFinales(ficha);
        const QStringView palabra = ficha.first(largoPalabra);
        // Beyond the line's width the width only says that the word does not fit.
        const double limite = ancho + 1;
        double wCon = 0, wSin = 0;
        if (ficha.size() <= Medidor::kTramo) {
            wCon = m.ancho(ficha, r.tam, r.negrita);
            wSin = largoPalabra == f.largo ? wCon : m.ancho(palabra, r.tam, r.negrita);
        } else {
            wSin = m.anchoHasta(palabra, r.tam, r.negrita, limite);
            wCon = wSin + m.anchoHasta(ficha.sliced(largoPalabra), r.tam, r.negrita, limite);
        }
        const double wEspacios = wCon - wSin;
        auto cabe = [&] { return x + wSin <= ancho + kHolgura || (actual.empty() && largoPalabra == 0); };
        if (!cabe() && !actual.empty()) {
            cerrar(f.run);
            if (lleno)
                break;
        }
        if (cabe()) {
            poner(f.run, f.inicio, f.largo, wCon, wSin);
            continue;
        }
        // A word wider than the whole line is cut between letters where it stops fitting, at least one
        // letter a line. Each piece is measured once whole, after its letters measured alone said where
        // it ends; the rest of the word is never measured again.
        Letras letras(palabra);
        qsizetype desde = 0;
        while (!lleno) {
            finLetra.clear();
            anchoLetra.clear();
            double estimado = 0;
            for (qsizetype k = desde; k < largoPalabra;) {
                const qsizetype fin = letras.siguiente(k);
                const double w = m.ancho(palabra.sliced(k, fin - k), r.tam, r.negrita);
                if (!finLetra.empty() && estimado + w > ancho + kHolgura)
                    break;
                estimado += w;
                finLetra.push_back(fin);
                anchoLetra.push_back(w);
                k = fin;
            }
            std::size_t n = finLetra.size();
            double w = m.ancho(palabra.sliced(desde, finLetra[n - 1] - desde), r.tam, r.negrita);
            // Letters measured together can come out wider than apart (kerning): drop as many as the
            // excess takes, and measure again.
            while (w > ancho + kHolgura && n > 1) {
                double exceso = w - ancho;
                do {
                    --n;
                    exceso -= anchoLetra[n];
                } while (n > 1 && exceso > 0);
                w = m.ancho(palabra.sliced(desde, finLetra[n - 1] - desde), r.tam, r.negrita);
            }
            const qsizetype fin = finLetra[n - 1];
            if (fin == largoPalabra) {
                // The word's end stays on its line with the spaces after it, for the words that follow.
                poner(f.run, f.inicio + desde, f.largo - desde, w + wEspacios, w);
                break;
            }
            poner(f.run, f.inicio + desde, fin - desde, w, w);
            cerrar(f.run);
            desde = fin;
        }
    }
    if (!lleno && (!actual.empty() || lineas.empty()))
        cerrar(ultimoRun);
    return lineas;
}

// ---- Nodes -------------------------------------------------------------------------------------------

double Nodo::corte(const Medidor&, double, double alto, double y) const
{
    return y >= alto - kHolgura ? y : 0;
}

namespace {

// The band of heights the painter's clip lets through, when it has a clip.
struct Franja {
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
    template <typename F>
    double operator()(double ancho, F calcular) const
    {
        if (!(_ancho == ancho)) {
            _alto = calcular();
            _ancho = ancho;
        }
        return _alto;
    }

private:
    mutable double _ancho = std::numeric_limits<double>::quiet_NaN();
    mutable double _alto = 0;
};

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

class Texto final : public Nodo {
public:
    Texto(std::vector<Run> runs, Alinear alinear, int maxLineas)
        : _runs(std::move(runs)), _alinear(alinear), _maxLineas(maxLineas)
    {
    }

    double anchoNatural(const Medidor& m) const override
    {
        return std::ceil(libres(m).ancho * 100) / 100 + 0.01;
    }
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
            if (y >= franja.abajo - kBorde)
                break;
            if (y < franja.arriba - kBorde) {
                y += l.alto;
                continue;
            }
            const double x0 = r.left() + xAlineado(_alinear, r.width() - l.ancho);
            for (const Trozo& t : l.trozos) {
                const Run& run = _runs[std::size_t(t.run)];
                p.setFont(m.fuente(run.tam, run.negrita));
                p.setPen(run.color);
                const QPointF base(x0 + t.x, y + l.ascenso);
                p.drawText(base, t.texto);
                if (run.tachado) {
                    const QFontMetricsF& fm = m.metricas(run.tam, run.negrita);
                    const double w = m.ancho(QStringView(t.texto).first(largoSinEspaciosFinales(t.texto)), run.tam, run.negrita);
                    const double g = std::max(0.5, fm.lineWidth());
                    p.fillRect(QRectF(base.x(), base.y() - fm.strikeOutPos() - g / 2, w, g), run.color);
                }
            }
            y += l.alto;
        }
    }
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

class Caja final : public Nodo {
public:
    Caja(NodoP hijo, EstiloCaja e) : _hijo(std::move(hijo)), _e(std::move(e)) {}

    double anchoNatural(const Medidor& m) const override
    {
        if (_e.ancho)
            return *_e.ancho;
        const double w = (_hijo ? _hijo->anchoNatural(m) : 0) + _e.margen.left() + _e.margen.right();
        return _e.anchoMaximo ? std::min(w, *_e.anchoMaximo) : w;
    }
    double alto(const Medidor& m, double ancho) const override
    {
        if (_e.alto)
            return *_e.alto;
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
        if (_e.vertical != Alinear::estirar) {
            const double propio = _hijo->alto(m, w);
            if (propio < h) {
                y += xAlineado(_e.vertical, h - propio);
                h = propio;
            }
        }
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

    double corte(const Medidor& m, double ancho, double alto, double y) const override
    {
        // A box of a fixed height clips what it holds: it is never cut.
        if (_e.alto || !_hijo)
            return Nodo::corte(m, ancho, alto, y);
        const double w = anchoHijo(m, _e.ancho ? std::min(*_e.ancho, ancho) : ancho);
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
        if (y <= arriba + kHolgura)
            return y;
        if (y >= arriba + h - kHolgura) {
            if (alto - y <= _e.margen.bottom() + kHolgura) {
                const double c = arriba + _hijo->corte(m, w, h, h - 2 * kHolgura);
                if (c > _e.margen.top() + kHolgura)
                    return c;
            }
            return y;
        }
        const double c = arriba + _hijo->corte(m, w, h, y - arriba);
        return c <= _e.margen.top() + kHolgura ? 0 : c;
    }

private:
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
            if (y >= franja.abajo)
                break;
            const double w = anchoDe(m, *n, r.width());
            const double h = n->alto(m, w);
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
            if (y < arriba + h - kHolgura)
                return y <= arriba + kHolgura ? y : arriba + n->corte(m, w, h, y - arriba);
            arriba += h;
        }
        return y;
    }
    bool ocupa() const override
    {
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

// The size of a JPEG that a PDF embeds as it is (8-bit baseline or progressive, three YCbCr
// components, no Adobe marker whose colour transform readers interpret apart); none for anything else.
std::optional<QSize> tamanoJpeg(const QByteArray& b)
{
    auto byte = [&](qsizetype i) { return int(uchar(b[i])); };
    if (b.size() < 4 || byte(0) != 0xFF || byte(1) != 0xD8)
        return std::nullopt;
    qsizetype i = 2;
    while (i + 4 <= b.size()) {
        if (byte(i) != 0xFF)
            return std::nullopt;
        const int marca = byte(i + 1);
        if (marca == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        if (marca == 0x01 || (marca >= 0xD0 && marca <= 0xD8))
            continue;
        if (marca == 0xD9 || marca == 0xDA || marca == 0xEE)
            return std::nullopt;
        const int largo = (byte(i) << 8) | byte(i + 1);
        if (largo < 2 || i + largo > b.size())
            return std::nullopt;
        if (marca == 0xC0 || marca == 0xC1 || marca == 0xC2) {
            if (largo < 8)
                return std::nullopt;
            const int alto = (byte(i + 3) << 8) | byte(i + 4);
            const int ancho = (byte(i + 5) << 8) | byte(i + 6);
            if (byte(i + 2) != 8 || byte(i + 7) != 3 || alto == 0 || ancho == 0)
                return std::nullopt;
            return QSize(ancho, alto);
        }
        // Lossless, hierarchical and arithmetic-coded frames.
        if (marca >= 0xC3 && marca <= 0xCF && marca != 0xC4 && marca != 0xC8 && marca != 0xCC)
            return std::nullopt;
        i += largo;
    }
    return std::nullopt;
}

// The writer the documents are painted on. Qt's PDF engine decodes nothing but re-encodes every image
// it is given (JPEG at its own quality), which for a catalogue of prepared photos was most of the
// document's time and size. A prepared JPEG is therefore drawn as a small marked stand-in, written
// losslessly, and once the file is complete each stand-in's image object is replaced by the JPEG's
// own bytes: the same place, size and clip, the photo exactly as it was prepared.
class EscritorPdf final : public QPdfWriter {
public:
    EscritorPdf(QIODevice* dispositivo, bool incrustar) : QPdfWriter(dispositivo), _incrustar(incrustar) {}

    // False when this writer paints images the ordinary way.
    bool dibujarJpeg(QPainter& p, const QRectF& destino, const QByteArray& jpeg)
    {
        if (!_incrustar)
            return false;
        const int n = int(_jpegs.size());
        const QByteArray marca = kMarca + QByteArray(1, char(n >> 16)) + char((n >> 8) & 0xFF) + char(n & 0xFF);
        QImage sustituta(kPixelesMarca, 1, QImage::Format_RGB32);
        for (int x = 0; x < kPixelesMarca; ++x)
            sustituta.setPixel(x, 0, qRgb(uchar(marca[3 * x]), uchar(marca[3 * x + 1]), uchar(marca[3 * x + 2])));
        p.save();
        p.setRenderHint(QPainter::LosslessImageRendering);
        p.drawImage(destino, sustituta);
        p.restore();
        _jpegs.push_back(jpeg);
        return true;
    }
    const std::vector<QByteArray>& jpegs() const { return _jpegs; }

    // Nine bytes of mark and three of index: four pixels.
    static constexpr int kPixelesMarca = 4;
    static inline const QByteArray kMarca = QByteArrayLiteral("tendaliaJ");

private:
    bool _incrustar;
    std::vector<QByteArray> _jpegs;
};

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
            _img = QImage::fromData(bytes);
            _tam = _img.size();
        }
    }

    double anchoNatural(const Medidor&) const override { return _w; }
    double alto(const Medidor&, double) const override { return _h; }
    void pintar(QPainter& p, const Medidor&, const QRectF& r) const override
    {
        if (_tam.width() <= 0 || _tam.height() <= 0 || Franja(p).fuera(r.top(), r.height()))
            return;
        const double w = std::min(_w, r.width());
        const double h = std::min(_h, r.height());
        const double s = std::min(w / _tam.width(), h / _tam.height());
        const QSizeF t(_tam.width() * s, _tam.height() * s);
        const QRectF destino(QPointF(r.left() + (r.width() - t.width()) / 2, r.top() + (r.height() - t.height()) / 2), t);
        if (!_jpeg.isEmpty()) {
            auto* escritor = dynamic_cast<EscritorPdf*>(p.device());
            if (escritor && escritor->dibujarJpeg(p, destino, _jpeg))
                return;
            if (_img.isNull())
                _img = QImage::fromData(_jpeg);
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
    double corte(const Medidor&, double, double, double y) const override { return y; }

private:
    double _alto;
    double _ancho;
};

class Linea final : public Nodo {
public:
    Linea(double grosor, QColor color) : _grosor(grosor), _color(color) {}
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

class Vacio final : public Nodo {
public:
    double anchoNatural(const Medidor&) const override { return 0; }
    double alto(const Medidor&, double) const override { return 0; }
    void pintar(QPainter&, const Medidor&, const QRectF&) const override {}
    bool ocupa() const override { return false; }
};

} // namespace

NodoP texto(std::vector<Run> runs, Alinear alinear, int maxLineas)
{
    return std::make_shared<Texto>(std::move(runs), alinear, maxLineas);
}

NodoP texto(const QString& t, double tam, bool negrita, QColor color, Alinear alinear, int maxLineas)
{
    return texto(std::vector<Run>{Run{t, tam, negrita, color, false}}, alinear, maxLineas);
}

NodoP caja(NodoP hijo, EstiloCaja estilo)
{
    return std::make_shared<Caja>(std::move(hijo), std::move(estilo));
}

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
        w[i] = std::clamp(huecos[i].nodo->anchoNatural(m), 0.0, std::max(0.0, resto));
        resto -= w[i];
    }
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

NodoP imagen(const QByteArray& bytes, double w, double h)
{
    return std::make_shared<Imagen>(bytes, w, h);
}

NodoP espacio(double alto, double ancho)
{
    return std::make_shared<Espacio>(alto, ancho);
}

NodoP linea(double grosor, QColor color)
{
    return std::make_shared<Linea>(grosor, color);
}

NodoP vacio()
{
    static const NodoP v = std::make_shared<Vacio>();
    return v;
}

// ---- Pages -------------------------------------------------------------------------------------------

std::vector<Colocado> paginar(const std::vector<AltoBloque>& b, double altoPrimera, double altoResto)
{
    std::vector<Colocado> r;
    r.reserve(b.size());
    int pagina = 0;
    double y = 0;
    bool vacia = true;
    auto capacidad = [&] { return pagina == 0 ? altoPrimera : altoResto; };
    auto nuevaPagina = [&] {
        ++pagina;
        y = 0;
        vacia = true;
    };
    std::size_t i = 0;
    while (i < b.size()) {
        std::size_t j = i;
        double h = b[i].alto;
        while (b[j].conSiguiente && j + 1 < b.size()) {
            ++j;
            h += b[j].antes + b[j].alto;
        }
        if (!vacia && y + b[i].antes + h > capacidad() + kHolgura && h <= altoResto + kHolgura)
            nuevaPagina();
        for (std::size_t k = i; k <= j; ++k) {
            if (b[k].corte && b[k].alto > altoResto + kHolgura) {
                // Taller than a page: it starts where the flow is and goes on over the pages it needs,
                // each stretch ending where the block may be cut.
                if (!vacia)
                    y += b[k].antes;
                double desde = 0;
                while (true) {
                    const double libre = capacidad() - y;
                    if (b[k].alto - desde <= libre + kHolgura) {
                        r.push_back({int(k), pagina, y, b[k].alto - desde, desde});
                        y += b[k].alto - desde;
                        vacia = false;
                        break;
                    }
                    double hasta = b[k].corte(desde + libre);
                    if (hasta <= desde + kHolgura) {
                        if (!vacia) {
                            nuevaPagina();
                            continue;
                        }
                        // Nothing of it can be cut off within a whole page: cut where the page ends.
                        hasta = desde + libre;
                    }
                    r.push_back({int(k), pagina, y, hasta - desde, desde});
                    desde = hasta;
                    nuevaPagina();
                }
                continue;
            }
            double antes = vacia ? 0 : b[k].antes;
            if (!vacia && y + antes + b[k].alto > capacidad() + kHolgura) {
                nuevaPagina();
                antes = 0;
            }
            r.push_back({int(k), pagina, y + antes, b[k].alto});
            y += antes + b[k].alto;
            vacia = false;
        }
        i = j + 1;
    }
    return r;
}

void agregarTabla(std::vector<Bloque>& flujo, const Tabla& t, double antes)
{
    auto filaDe = [&](const FilaTabla& f) {
        std::vector<Hueco> huecos;
        for (std::size_t c = 0; c < t.columnas.size(); ++c) {
            const NodoP celda = c < f.celdas.size() && f.celdas[c] ? f.celdas[c] : vacio();
            huecos.push_back({caja(celda, {.margen = t.margenCelda, .horizontal = t.columnas[c].alinear}), t.columnas[c].ancho});
        }
        return fila(std::move(huecos), 0, Alinear::estirar);
    };
    flujo.push_back({caja(filaDe(t.cabecera), {.relleno = t.cabecera.relleno}), antes, !t.filas.empty()});
    for (std::size_t i = 0; i < t.filas.size(); ++i) {
        NodoP contenido = filaDe(t.filas[i]);
        if (i + 1 < t.filas.size())
            contenido = columna({contenido, linea(t.grosorSeparador, t.colorSeparador)});
        flujo.push_back({caja(contenido, {.relleno = t.filas[i].relleno}), 0, false});
    }
}

Maquetado maquetar(const Documento& d, const Medidor& m)
{
    Maquetado r;
    const QMarginsF& mg = d.margenes;
    const double ancho = d.pagina.width() - mg.left() - mg.right();
    const double altoPie = m.metricas(d.tamPie, false).height();
    const double separacion = 10;
    const double fondo = d.pagina.height() - mg.bottom() - altoPie - separacion;
    r.yPie = d.pagina.height() - mg.bottom() - altoPie;
    r.contenidoPrimera = QRectF(mg.left(), mg.top(), ancho, fondo - mg.top());
    double arriba = mg.top();
    if (!d.cabecera.isEmpty())
        arriba += m.metricas(d.tamCabecera, false).height() + separacion;
    r.contenidoResto = QRectF(mg.left(), arriba, ancho, fondo - arriba);

    std::vector<AltoBloque> altos;
    altos.reserve(d.bloques.size());
    for (const Bloque& b : d.bloques) {
        AltoBloque a{b.nodo->ocupa() ? b.nodo->alto(m, ancho) : 0, b.antes, b.conSiguiente};
        if (a.alto > r.contenidoResto.height() + kHolgura)
            a.corte = [&m, n = b.nodo.get(), ancho, alto = a.alto](double y) { return n->corte(m, ancho, alto, y); };
        altos.push_back(std::move(a));
    }
    r.colocados = paginar(altos, r.contenidoPrimera.height(), r.contenidoResto.height());
    r.paginas = r.colocados.empty() ? 1 : r.colocados.back().pagina + 1;
    return r;
}

// ---- Fonts -------------------------------------------------------------------------------------------

QByteArray cargarFuente(const QString& nombre, QString* ruta)
{
    for (const QString& carpeta : carpetasFuentes) {
        QFile f(carpeta + nombre);
        if (f.open(QIODevice::ReadOnly)) {
            QByteArray b = f.readAll();
            if (!b.isEmpty()) {
                if (ruta)
                    *ruta = f.fileName();
                return b;
            }
        }
    }
    throw ErrorDocumento("no se pudo cargar la fuente " + nombre.toStdString());
}

std::pair<QString, QString> fuentesDocumento()
{
    // Registered once per font file content: the database keeps every font it is given. A file once
    // registered is not read again while the first folder that has it is still the same one: every
    // document asks, and each file is half a megabyte to read and compare. Documents are written on
    // workers too, hence the lock.
    static QHash<QByteArray, QString> registradas;
    static QHash<QString, QString> porRuta;
    static QMutex cerrojo;
    const QMutexLocker bloqueo(&cerrojo);
    auto familia = [](const QString& nombre) {
        for (const QString& carpeta : carpetasFuentes) {
            const QString ruta = carpeta + nombre;
            if (!QFileInfo::exists(ruta))
                continue;
            const auto conocida = porRuta.constFind(ruta);
            if (conocida != porRuta.constEnd())
                return *conocida;
            break;
        }
        QString ruta;
        const QByteArray bytes = cargarFuente(nombre, &ruta);
        QString registrada = registradas.value(bytes);
        if (registrada.isEmpty()) {
            const int id = QFontDatabase::addApplicationFontFromData(bytes);
            const QStringList familias = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
            if (familias.isEmpty())
                throw ErrorDocumento("la fuente " + nombre.toStdString() + " no se pudo usar");
            registrada = familias.first();
            registradas.insert(bytes, registrada);
        }
        porRuta.insert(ruta, registrada);
        return registrada;
    };
    return {familia(QStringLiteral("Roboto-Regular.ttf")), familia(QStringLiteral("Roboto-Bold.ttf"))};
}

// ---- Writing -----------------------------------------------------------------------------------------

namespace {

// The whole document painted on one writer.
QByteArray pintarPdf(const Documento& d, const QString& regular, const QString& negrita, bool incrustar,
                     std::vector<QByteArray>& jpegs)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        EscritorPdf w(&buffer, incrustar);
        w.setResolution(72);
        w.setPageSize(QPageSize(d.pagina, QPageSize::Point, QString(), QPageSize::FuzzyMatch));
        w.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        w.setTitle(d.titulo);
        w.setCreator(QStringLiteral("Tendalia"));
        const Medidor m(regular, negrita, &w);
        const Maquetado mq = maquetar(d, m);

        QPainter p;
        if (!p.begin(&w))
            throw ErrorDocumento("no se pudo empezar el PDF");
        p.setRenderHint(QPainter::Antialiasing);
        std::size_t k = 0;
        for (int pag = 0; pag < mq.paginas; ++pag) {
            if (pag > 0)
                w.newPage();
            const QRectF& area = pag == 0 ? mq.contenidoPrimera : mq.contenidoResto;
            if (pag > 0 && !d.cabecera.isEmpty())
                texto(d.cabecera, d.tamCabecera, false, d.colorTenue)
                    ->pintar(p, m, QRectF(d.margenes.left(), d.margenes.top(), area.width(), m.metricas(d.tamCabecera, false).height()));
            for (; k < mq.colocados.size() && mq.colocados[k].pagina == pag; ++k) {
                const Colocado& c = mq.colocados[k];
                const Bloque& b = d.bloques[std::size_t(c.bloque)];
                if (!b.nodo->ocupa())
                    continue;
                const bool partido = c.desde > kHolgura
                    || (k + 1 < mq.colocados.size() && mq.colocados[k + 1].bloque == c.bloque);
                if (!partido) {
                    b.nodo->pintar(p, m, QRectF(area.left(), area.top() + c.y, area.width(), c.alto));
                    continue;
                }
                // The stretch of a long block this page shows: the block painted from higher up, clipped
                // to the stretch, and only what shows is put out.
                p.save();
                p.setClipRect(QRectF(0, area.top() + c.y, d.pagina.width(), c.alto));
                const double alto = b.nodo->alto(m, area.width());
                b.nodo->pintar(p, m, QRectF(area.left(), area.top() + c.y - c.desde, area.width(), alto));
                p.restore();
            }
            const NodoP pie = fila({{texto(d.pie, d.tamPie, false, d.colorTenue, Alinear::inicio, 1), Ancho::libre()},
                                    {texto(QString::number(pag + 1) + QStringLiteral(" / ") + QString::number(mq.paginas),
                                           d.tamPie, false, d.colorTenue),
                                     Ancho::natural()}},
                                   12);
            pie->pintar(p, m, QRectF(d.margenes.left(), mq.yPie, area.width(), pie->alto(m, area.width())));
        }
        p.end();
        jpegs = w.jpegs();
    }
    return buffer.data();
}

// The file with every stand-in's image object replaced by its JPEG and the cross-reference table
// written anew; none when the file is not laid out as this writer lays it out or a stand-in is missing.
std::optional<QByteArray> incrustarJpegs(const QByteArray& pdf, const std::vector<QByteArray>& jpegs)
{
    if (jpegs.empty())
        return pdf;
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0)
        return std::nullopt;
    bool ok = false;
    const qsizetype xref = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= sx || !pdf.mid(xref, 5).startsWith("xref\n"))
        return std::nullopt;
    const qsizetype finCabeza = pdf.indexOf('\n', xref + 5);
    const QList<QByteArray> cabeza = pdf.mid(xref + 5, finCabeza - xref - 5).trimmed().split(' ');
    const int total = cabeza.size() == 2 && cabeza[0] == "0" ? cabeza[1].toInt(&ok) : 0;
    constexpr int kEntrada = 20; // "0000000015 00000 n \n"
    const qsizetype entradas = finCabeza + 1;
    if (!ok || total <= 0 || entradas + qsizetype(total) * kEntrada > sx)
        return std::nullopt;
    std::vector<qsizetype> desde(std::size_t(total), -1);
    for (int i = 0; i < total; ++i) {
        const QByteArray e = pdf.mid(entradas + qsizetype(i) * kEntrada, kEntrada);
        if (e.size() != kEntrada || e[10] != ' ' || e[16] != ' ')
            return std::nullopt;
        if (e[17] == 'n') {
            desde[std::size_t(i)] = e.left(10).toLongLong(&ok);
            if (!ok || desde[std::size_t(i)] >= xref)
                return std::nullopt;
        }
    }
    const QByteArray trailer = pdf.mid(entradas + qsizetype(total) * kEntrada, sx - entradas - qsizetype(total) * kEntrada);
    if (!trailer.startsWith("trailer"))
        return std::nullopt;

    // The value of a length object ("8 0 obj\n20\nendobj").
    auto largoEn = [&](int objeto) -> qsizetype {
        if (objeto <= 0 || objeto >= total || desde[std::size_t(objeto)] < 0)
            return -1;
        const QByteArray cab = QByteArray::number(objeto) + " 0 obj\n";
        const qsizetype o = desde[std::size_t(objeto)];
        if (pdf.mid(o, cab.size()) != cab)
            return -1;
        const qsizetype fin = pdf.indexOf('\n', o + cab.size());
        bool bien = false;
        const qsizetype v = pdf.mid(o + cab.size(), fin - o - cab.size()).trimmed().toLongLong(&bien);
        return bien ? v : -1;
    };
    static const QRegularExpression reLargo(QStringLiteral("/Length (\\d+) 0 R"));

    struct Cambio {
        qsizetype desde;
        qsizetype hasta;
        QByteArray por;
    };
    std::vector<Cambio> cambios;
    std::vector<bool> visto(jpegs.size(), false);
    for (int i = 1; i < total; ++i) {
        const qsizetype o = desde[std::size_t(i)];
        if (o < 0)
            continue;
        const QByteArray cab = QByteArray::number(i) + " 0 obj\n";
        if (pdf.mid(o, cab.size()) != cab || pdf.mid(o + cab.size(), 2) != "<<")
            continue;
        const qsizetype finDic = pdf.indexOf(">>\n", o);
        if (finDic < 0)
            continue;
        const QByteArray dic = pdf.mid(o + cab.size(), finDic + 2 - o - cab.size());
        if (!dic.contains("/Subtype /Image") || !dic.contains("/Width " + QByteArray::number(EscritorPdf::kPixelesMarca) + "\n")
            || !dic.contains("/Height 1\n") || !dic.contains("/Filter /FlateDecode") || dic.contains("/SMask"))
            continue;
        const auto m = reLargo.match(QString::fromLatin1(dic));
        if (!m.hasMatch() || pdf.mid(finDic + 3, 7) != "stream\n")
            continue;
        const qsizetype largo = largoEn(m.captured(1).toInt());
        const qsizetype datos = finDic + 10;
        if (largo <= 0 || datos + largo > xref)
            continue;
        constexpr int kBytesMarca = EscritorPdf::kPixelesMarca * 3;
        QByteArray comprimido(4, '\0');
        comprimido[3] = char(kBytesMarca);
        const QByteArray pixeles = qUncompress(comprimido + pdf.mid(datos, largo));
        if (pixeles.size() != kBytesMarca || !pixeles.startsWith(EscritorPdf::kMarca))
            continue;
        const std::size_t n = (std::size_t(uchar(pixeles[9])) << 16) | (std::size_t(uchar(pixeles[10])) << 8) | uchar(pixeles[11]);
        const qsizetype fin = pdf.indexOf("endobj\n", datos + largo);
        if (n >= jpegs.size() || visto[n] || fin < 0)
            return std::nullopt;
        visto[n] = true;
        const QByteArray& jpeg = jpegs[n];
        const QSize tam = tamanoJpeg(jpeg).value_or(QSize());
        cambios.push_back({o, fin + 7,
                           cab + "<<\n/Type /XObject\n/Subtype /Image\n/Width " + QByteArray::number(tam.width()) + "\n/Height "
                               + QByteArray::number(tam.height()) + "\n/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Length "
                               + QByteArray::number(jpeg.size()) + "\n/Filter /DCTDecode\n>>\nstream\n" + jpeg
                               + "\nendstream\nendobj\n"});
    }
    if (cambios.size() != jpegs.size())
        return std::nullopt;
    std::sort(cambios.begin(), cambios.end(), [](const Cambio& a, const Cambio& b) { return a.desde < b.desde; });

    QByteArray r;
    r.reserve(xref + std::accumulate(jpegs.begin(), jpegs.end(), qsizetype(0), [](qsizetype t, const QByteArray& j) { return t + j.size(); })
              + qsizetype(total) * kEntrada + trailer.size() + 64);
    qsizetype copiado = 0;
    for (const Cambio& c : cambios) {
        r += pdf.mid(copiado, c.desde - copiado);
        r += c.por;
        copiado = c.hasta;
    }
    r += pdf.mid(copiado, xref - copiado);
    // Every object after a replaced one moved by what the replacements before it added.
    auto nuevo = [&](qsizetype o) {
        qsizetype d = 0;
        for (const Cambio& c : cambios)
            if (c.desde < o)
                d += c.por.size() - (c.hasta - c.desde);
        return o + d;
    };
    const qsizetype nuevaXref = r.size();
    r += "xref\n0 " + QByteArray::number(total) + "\n";
    for (int i = 0; i < total; ++i) {
        if (desde[std::size_t(i)] < 0)
            r += pdf.mid(entradas + qsizetype(i) * kEntrada, kEntrada);
        else
            r += QByteArray::number(nuevo(desde[std::size_t(i)])).rightJustified(10, '0') + " 00000 n \n";
    }
    r += trailer + "startxref\n" + QByteArray::number(nuevaXref) + "\n%%EOF\n";
    return r;
}

} // namespace

QByteArray escribirPdf(const Documento& d)
{
    sondaMedidas().hiloEscritura = QThread::currentThreadId();
    const auto [regular, negrita] = fuentesDocumento();
    std::vector<QByteArray> jpegs;
    QByteArray salida = pintarPdf(d, regular, negrita, true, jpegs);
    if (std::optional<QByteArray> conFotos = incrustarJpegs(salida, jpegs)) {
        salida = std::move(*conFotos);
    } else {
        // A file this code does not know how to rewrite: painted again, every image the ordinary way.
        qWarning("escribirPdf: las fotos se incrustan de nuevo por la vía lenta");
        salida = pintarPdf(d, regular, negrita, false, jpegs);
    }
    return conAutor(salida, d.titulo, d.autor);
}

namespace {

QByteArray hexUtf16(const QString& t)
{
    QByteArray r = "<FEFF";
    for (QChar c : t)
        r += QByteArray::number(c.unicode() | 0x10000, 16).mid(1).toUpper();
    return r + '>';
}

} // namespace

QByteArray conAutor(const QByteArray& pdf, const QString& titulo, const QString& autor)
{
    const qsizetype sx = pdf.lastIndexOf("startxref");
    const qsizetype tr = pdf.lastIndexOf("trailer", sx);
    if (sx < 0 || tr < 0)
        return pdf;
    bool ok = false;
    const qint64 anterior = pdf.mid(sx + 9, 24).trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok)
        return pdf;
    const QString trailer = QString::fromLatin1(pdf.mid(tr, sx - tr));
    const auto tam = QRegularExpression(QStringLiteral("/Size\\s+(\\d+)")).match(trailer);
    const auto raiz = QRegularExpression(QStringLiteral("/Root\\s+(\\d+\\s+\\d+\\s+R)")).match(trailer);
    const auto info = QRegularExpression(QStringLiteral("/Info\\s+(\\d+)\\s+0\\s+R")).match(trailer);
    if (!tam.hasMatch() || !raiz.hasMatch())
        return pdf;
    int size = tam.captured(1).toInt();
    int numero = size;
    QByteArray cuerpo = "<<\n>>";
    if (info.hasMatch()) {
        numero = info.captured(1).toInt();
        // The old dictionary keeps what the writer put in it (dates, producer); only the title and the
        // author are set again.
        const QByteArray cabeza = QByteArray::number(numero) + " 0 obj";
        qsizetype o = pdf.indexOf("\n" + cabeza);
        if (o >= 0) {
            const qsizetype a = pdf.indexOf("<<", o);
            const qsizetype z = pdf.indexOf("endobj", o);
            if (a >= 0 && z > a)
                cuerpo = pdf.mid(a, z - a).trimmed();
        }
    } else {
        ++size;
    }
    if (!cuerpo.startsWith("<<") || !cuerpo.endsWith(">>"))
        return pdf;
    // The writer puts one key per line; the old title and author lines give way to the new ones.
    QByteArrayList lineas = cuerpo.mid(2, cuerpo.size() - 4).split('\n');
    lineas.removeIf([](const QByteArray& l) { return l.startsWith("/Title") || l.startsWith("/Author"); });
    cuerpo = "<<\n/Title " + hexUtf16(titulo) + "\n/Author " + hexUtf16(autor) + "\n" + lineas.join('\n') + "\n>>";
    QByteArray r = pdf;
    if (!r.endsWith('\n'))
        r += '\n';
    const qint64 desplazamiento = r.size();
    r += QByteArray::number(numero) + " 0 obj\n" + cuerpo + "\nendobj\n";
    const qint64 xref = r.size();
    r += "xref\n" + QByteArray::number(numero) + " 1\n" + QByteArray::number(desplazamiento).rightJustified(10, '0')
        + " 00000 n \ntrailer\n<<\n/Size " + QByteArray::number(size) + "\n/Root " + raiz.captured(1).toLatin1()
        + "\n/Info " + QByteArray::number(numero) + " 0 R\n/Prev " + QByteArray::number(anterior) + "\n>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return r;
}

} // namespace pdf
