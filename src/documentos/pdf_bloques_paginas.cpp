// The block layout's pages: the flow of blocks cut into pages, tables that go on over the next one.

#include "documentos/pdf_bloques.h"
#include "documentos/pdf_bloques_interno.h"

#include <algorithm>

namespace pdf {

// ---- Pages -------------------------------------------------------------------------------------------

std::vector<Colocado> paginar(const std::vector<AltoBloque>& b, double altoPrimera, double altoResto)
{
    // `y` is the bottom of what the current page holds, and `vacia` says nothing stands on it yet,
    // in which case a block drops its `antes`. Pieces come out in block order and their page
    // numbers never go down, which maquetar relies on to count pages.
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
        // Blocks i to j are chained by `conSiguiente`. `h` leaves out the first one's `antes`,
        // because that gap disappears at the top of a page.
        std::size_t j = i;
        double h = b[i].alto;
        while (b[j].conSiguiente && j + 1 < b.size()) {
            ++j;
            h += b[j].antes + b[j].alto;
        }
        // The chain moves whole only if a later page can hold it. With 700 per page, y = 600, a
        // gap of 10 and h = 120, the sum of 730 moves it; a chain of 900 stays and is placed block
        // by block from here.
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
                    // With 700 per page, a block of 1500 starting at y = 200 has 500 free. If the
                    // cuts fall at 480 and then at 1180, the pieces measure 480, 700 and a last
                    // 320.
                    double hasta = b[k].corte(desde + libre);
                    if (hasta <= desde + kHolgura) {
                        // The same stretch is tried again on a fresh page. Without the `vacia`
                        // test a block that cannot be cut would open pages forever.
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
            // A missing or null cell becomes an empty one, so the cells after it keep to their own
            // columns.
            const NodoP celda = c < f.celdas.size() && f.celdas[c] ? f.celdas[c] : vacio();
            huecos.push_back({caja(celda, {.margen = t.margenCelda, .horizontal = t.columnas[c].alinear}),
                              t.columnas[c].ancho});
        }
        return fila(std::move(huecos), 0, Alinear::estirar);
    };
    // The header is chained to the first row. With no rows it must not be, or it would cling to
    // whatever block is added to the flow next.
    flujo.push_back({caja(filaDe(t.cabecera), {.relleno = t.cabecera.relleno}), antes, !t.filas.empty()});
    for (std::size_t i = 0; i < t.filas.size(); ++i) {
        NodoP contenido = filaDe(t.filas[i]);
        // The separator is part of the row's own block, so a page break between rows leaves it
        // under the upper one.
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
    // The header takes room only from the pages after the first.
    double arriba = mg.top();
    if (!d.cabecera.isEmpty())
        arriba += m.metricas(d.tamCabecera, false).height() + separacion;
    r.contenidoResto = QRectF(mg.left(), arriba, ancho, fondo - arriba);

    std::vector<AltoBloque> altos;
    altos.reserve(d.bloques.size());
    for (const Bloque& b : d.bloques) {
        AltoBloque a{b.nodo->ocupa() ? b.nodo->alto(m, ancho) : 0, b.antes, b.conSiguiente};
        // This is the same test paginar makes before it cuts. The lambda keeps a bare node pointer
        // and a reference to `m`, so it must not outlive `d` or `m`.
        if (a.alto > r.contenidoResto.height() + kHolgura)
            a.corte = [&m, n = b.nodo.get(), ancho, alto = a.alto](double y) { return n->corte(m, ancho, alto, y); };
        altos.push_back(std::move(a));
    }
    r.colocados = paginar(altos, r.contenidoPrimera.height(), r.contenidoResto.height());
    r.paginas = r.colocados.empty() ? 1 : r.colocados.back().pagina + 1;
    return r;
}

} // namespace pdf
