#pragma once

// The dashboard's two charts, painted from the palette over the geometry of graficos_logica: the daily
// sales line with its hover figure, and the categories' donut with the total in its hole.

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QPainter;
struct TPalette;

class GraficoVentas : public QWidget {
    Q_OBJECT
public:
    explicit GraficoVentas(QWidget* parent = nullptr);

    // One value per day, oldest first, each with its date label ("16 dic").
    void setSerie(std::vector<double> valores, std::vector<QString> fechas, int dias);

    // Where the line runs (the chart without its label strips) and what is drawn there now.
    QRectF areaLinea() const;
    std::vector<QPointF> puntosActuales() const;
    std::vector<int> etiquetasActuales() const;
    double topeActual() const;
    // The day under the pointer, or -1; and the text its figure shows.
    int indiceBajo() const { return _bajo; }
    QString textoGlobo() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void _seguir(const QPointF& p);
    double _izquierdaEtiquetas() const;
    void _pintarLineas(QPainter& p, const TPalette& pal, const std::vector<QPointF>& pts) const;

    std::vector<double> _valores;
    std::vector<QString> _fechas;
    int _dias = 0;
    int _bajo = -1;
    // The grid, the filled area and the curve, antialiased paths that cost most of a paint: drawn once per
    // series, size and palette, and copied on every other paint (the section shown again, the pointer).
    QPixmap _lineas;
    std::array<QRgb, 2> _coloresLineas{};
};

class GraficoDona : public QWidget {
    Q_OBJECT
public:
    explicit GraficoDona(QWidget* parent = nullptr);
    void setEntradas(std::vector<double> montos, std::vector<QColor> colores, QString total);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<double> _montos;
    std::vector<QColor> _colores;
    QString _total;
};
