#pragma once

// The charts painted onto any QPainter — a widget, a gallery picture or a PDF page alike — from their
// geometry and a style of plain colours and fonts. Nothing here knows a widget or the theme: the host
// hands the colours of its palette and the way it writes a line of text.

#include "graficos/graficos_barras.h"
#include "graficos/graficos_geometria.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <vector>

class QPainter;

namespace graficos {

// How a chart measures and writes one line of text. Views hand the app's own line box; left empty, the
// font's own metrics are used (on the painter's device, so a PDF measures as it prints).
struct Letras {
    double (*alto)(const QFont&) = nullptr;
    void (*linea)(QPainter&, const QRectF&, Qt::Alignment, const QString&) = nullptr;
};

struct Estilo {
    QColor texto;
    QColor textoSuave;
    QColor borde;
    QColor superficie;
    QColor acento;
    QColor barra; // the figure's bubble
    QFont eje;    // the axes' labels
    QFont globo;  // the figure in the bubble
    QFont total;  // the donut's total
    QFont pie;    // the word under it
    Letras letras;
};

// The width of `texto` in `f` (the screen's metrics: layouts are computed before there is a painter).
double anchoTexto(const QFont& f, const QString& texto);
double altoTexto(const Estilo& e, const QFont& f);
void escribir(QPainter& p, const Estilo& e, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);

// A figure's bubble: `texto` in white on `barra`, over `punta`, kept within 0…anchoLienzo.
void pintarGlobo(QPainter& p, const Estilo& e, const QPointF& punta, const QString& texto, double anchoLienzo);

// ---- Line ----------------------------------------------------------------------------------------------

// The daily line: the grid, the filled area and the curve (what costs most and changes least: a view
// keeps it as a layer), then the axes' labels and the hovered day's guide, dot and figure (`bajo`, or -1).
void pintarCapaLinea(QPainter& p, const GeometriaLinea& g, const Estilo& e);
void pintarRotulosLinea(QPainter& p, const GeometriaLinea& g, const std::vector<QString>& fechas,
                        const std::vector<double>& valores, const Estilo& e, int bajo);
void pintar(QPainter& p, const GeometriaLinea& g, const std::vector<QString>& fechas,
            const std::vector<double>& valores, const Estilo& e, int bajo = -1);

// ---- Donut ---------------------------------------------------------------------------------------------

struct Dona {
    std::vector<double> montos;
    std::vector<QColor> colores;
    QString total;
    double hueco = 48;
    double grosor = 22;
    double separacion = 3; // pixels along the ring between sections
};
// Centred in `caja`, the total in the hole.
void pintar(QPainter& p, const QRectF& caja, const Dona& d, const Estilo& e);

// ---- Bars ----------------------------------------------------------------------------------------------

struct Barras {
    std::vector<std::vector<double>> grupos; // grupos[g][s]
    std::vector<QString> etiquetas;          // one under each group
    MedidasBarras medidas;
    double alto = 200;     // the bars' area, without the label band
    double anchoEje = 0;   // the left labels' column (0: none); wider when a label needs it
    bool rejilla = false;  // dashed lines at each quarter of the range
    double sobreBanda = 6; // between the 0 line and the label band
    double altoBanda = 22;
    QFont fuenteEtiquetas;
    std::vector<QColor> colores; // one per series
    // With `resaltarMejor`, the best bars fill with a gradient from mejorAbajo to mejorArriba and the
    // others with `comun`, whatever their series.
    bool resaltarMejor = false;
    QColor mejorAbajo;
    QColor mejorArriba;
    QColor comun;
};

// Where the bars, the labels and the pointer's bar lie at a width.
struct GeometriaBarrasVista {
    GeometriaBarras barras;
    std::vector<int> etiquetas; // the groups whose label is drawn (never two overlapping)
    double anchoEtiqueta = 0;
    double alto = 0;     // the whole chart: bars, gap and band
    double anchoEje = 0; // the left labels' column as drawn
};
// `eje` is the font of the left labels (the style's), which the column must hold.
GeometriaBarrasVista geometria(const Barras& b, double ancho, const QFont& eje = QFont());
// `bajo` is an index into the bars, or -1.
void pintar(QPainter& p, const Barras& b, const GeometriaBarrasVista& g, const Estilo& e, int bajo = -1);

// One horizontal bar across `caja`, rounded by `radio` as a whole, split into segments by weight (see
// apilar), segment i in colores[i mod their number].
void pintarBarraApilada(QPainter& p, const QRectF& caja, const std::vector<double>& pesos,
                        const std::vector<QColor>& colores, double radio);

} // namespace graficos
