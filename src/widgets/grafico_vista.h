#pragma once

// The charts' widgets: thin hosts over the painters of graficos/, sharing one base that follows the
// pointer, shows the hovered figure's bubble, repaints with the theme and plays a change of data over
// 150 ms (linearly) instead of jumping to it.

#include "graficos/graficos_pintar.h"
#include "theme/t_theme.h"

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QVariantAnimation;

// The charts' style from a palette: its colours, the app's type and its line box.
graficos::Estilo estiloGrafico(const TPalette& pal);

class GraficoVista : public QWidget {
    Q_OBJECT
public:
    explicit GraficoVista(QWidget* parent = nullptr);

    // What the pointer is over (a point, a bar), or -1; and the text its bubble shows.
    int indiceBajo() const { return _bajo; }
    virtual QString textoGlobo() const { return {}; }

    // How far the change of data being played has come: 0 at its start, 1 when the new data shows.
    double progreso() const { return _progreso; }
    QVariantAnimation* animacion() const { return _animacion; }

    static constexpr int kDuracionCambioMs = 150;

protected:
    // The index under `p`, or -1 (no figure to show).
    virtual int _indiceEn(const QPointF& p) const;
    // Called on each step of a change (and once when it ends): the host recomputes what it draws.
    virtual void _alAvanzar() { update(); }
    // Plays a change from what shows now to the new data; at once while views do not animate, or while
    // the chart is not on screen.
    void _animarCambio(bool animar);
    void _seguir(const QPointF& p);

    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;

    int _bajo = -1;

private:
    QVariantAnimation* _animacion = nullptr;
    double _progreso = 1;
};

class GraficoVentas : public GraficoVista {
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
    std::vector<double> valoresActuales() const;
    QString textoGlobo() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    int _indiceEn(const QPointF& p) const override;
    void _alAvanzar() override;

private:
    graficos::GeometriaLinea _geometria() const;
    void _adelantarCapa();

    std::vector<double> _desde;
    std::vector<double> _valores;
    std::vector<QString> _fechas;
    // The widest date label, measured once per series: every paint and every pointer move asks for the
    // chart's geometry, and 90 labels were measured again for each.
    mutable double _anchoFechas = -1;
    int _dias = 0;
    // The grid, the filled area and the curve, antialiased paths that cost most of a paint: drawn once per
    // series, size and palette, and copied on every other paint (the section shown again, the pointer).
    QImage _lineas;
    std::array<QRgb, 2> _coloresLineas{};
    // What a layer of lines was drawn for: one drawn for the same is the same picture.
    struct ClaveCapa {
        QSize px;
        qreal dpr = 0;
        std::array<QRgb, 2> colores{};
        QRectF area;
        double tope = 0;
        std::vector<QPointF> puntos;
        bool operator==(const ClaveCapa&) const = default;
    };
    ClaveCapa _claveCapa(const graficos::Estilo& estilo, const graficos::GeometriaLinea& g) const;
    // A home screen built again over the same figures (another account's session, the window's layout
    // changed back) finds the layer the last chart drew: stroking the curve is most of the chart's paint.
    struct UltimaCapa {
        ClaveCapa clave;
        QImage capa; // not a pixmap: it outlives the application, and it may be drawn on a pool thread
    };
    static UltimaCapa& _ultimaCapa();
    // The layer started on a pool thread once the chart's size is known, so that the layout and the paint
    // of the rest of the screen hide it; the paint waits for it only if it is still running.
    struct CapaAdelantada {
        ClaveCapa clave;
        QFuture<QImage> imagen;
    } _adelantada;
};

class GraficoDona : public GraficoVista {
    Q_OBJECT
public:
    explicit GraficoDona(QWidget* parent = nullptr);
    void setEntradas(std::vector<double> montos, std::vector<QColor> colores, QString total);
    std::vector<double> montosActuales() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::vector<double> _desde;
    std::vector<double> _montos;
    std::vector<QColor> _colores;
    QString _total;
};

// A bar chart of groups of bars (side by side or stacked), its labels under the groups and the touched
// bar's figure in a bubble.
class GraficoBarras : public GraficoVista {
    Q_OBJECT
public:
    explicit GraficoBarras(QWidget* parent = nullptr);
    // The chart's values, labels, measures and colours; the values' change plays as an animation when
    // the shape (groups and series) stays the same.
    void setBarras(graficos::Barras barras);
    // The colours as palette roles, read at each paint so that they follow the theme: one per series,
    // or, for a chart that highlights its best bars, the gradient's two ends and the other bars' colour.
    void setRoles(std::vector<TRol> series, TRol mejorAbajo = nullptr, TRol mejorArriba = nullptr,
                  TRol comun = nullptr);
    const graficos::Barras& barras() const { return _barras; }
    // The geometry drawn now (mid-change, the in-between values).
    graficos::GeometriaBarrasVista geometriaActual() const;
    QString textoGlobo() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    int _indiceEn(const QPointF& p) const override;

private:
    std::vector<double> _valoresActuales() const;

    graficos::Barras _barras;
    std::vector<TRol> _roles;
    std::array<TRol, 3> _rolesMejor{};
    std::vector<double> _desde; // the values drawn when the change began, group by group
};
