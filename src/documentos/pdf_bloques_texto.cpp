// The block layout's text: fonts measured against the writer, and paragraphs broken into lines.

#include "documentos/pdf_bloques.h"
#include "documentos/pdf_bloques_interno.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pdf {

namespace {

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

const QFont& Medidor::fuente(double tam, bool negrita) const { return estilo(tam, negrita).fuente; }

const QFontMetricsF& Medidor::metricas(double tam, bool negrita) const { return estilo(tam, negrita).metricas; }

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

qsizetype largoSinEspaciosFinales(QStringView t)
{
    qsizetype n = t.size();
    while (n > 0 && t[n - 1] == u' ')
        --n;
    return n;
}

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

} // namespace pdf
