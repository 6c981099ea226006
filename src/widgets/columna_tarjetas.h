#pragma once

// A column of cards painted in one widget instead of a widget per card, for the lists that grow with the
// business. It sits in a screen's scrolling page like any other child, so the header, the tiles and the
// cards still scroll as one; it is as tall as all its cards and paints only those in the part the page
// exposes, so opening a screen and refreshing it after a notice cost what is seen, not what exists.
// Each card's height comes from a plain measure (no layout pass per record).
//
// A card may be tapped as a whole and may hold painted buttons. The column gives them what the widgets
// gave: the hover shade and pointing cursor, the pressed look, a click only when press and release land
// on the same thing, and the keyboard (Tab and Shift+Tab walk the tappable cards and the buttons, Enter
// and Space press, the focused one drawn with the focus ring and brought into sight). Because nothing is
// hidden or rebuilt when the rows change, focus never jumps to another widget and the page stays where
// the user was.

#include "theme/t_theme.h"

#include <QWidget>

#include <vector>

class QScrollArea;
class QVariantAnimation;

class ColumnaTarjetas : public QWidget {
    Q_OBJECT
public:
    // What the painter of a card is told about it.
    struct Estado {
        explicit Estado(const TPalette& p) : paleta(p) {}
        const TPalette& paleta;
        bool encima = false;  // the pointer is over the card
        bool pulsada = false; // pressed on the card itself (not on a button)
        bool foco = false;    // the card itself has the keyboard focus
        int botonEncima = -1;
        int botonPulsado = -1;
        int botonFoco = -1;
        // The tap ripple of a tappable card: its centre in the card, radius and opacity (0: none).
        QPointF origenOnda;
        double radioOnda = 0;
        double opacidadOnda = 0;
    };

    // One kind of card. Rectangles are in the card's own coordinates (its top left at 0, 0).
    class Pintor {
    public:
        virtual ~Pintor() = default;
        virtual int cantidad() const = 0;
        // What identifies the record: hover and focus follow it when the rows change.
        virtual QString clave(int fila) const = 0;
        virtual int alto(int fila, int ancho) const = 0;
        // While the column is not shown yet, a layout asks for heights at widths it will never have; a
        // kind whose exact height is dear (wrapped text) may answer with an estimate there.
        virtual int altoEstimado(int fila, int ancho) const { return alto(fila, ancho); }
        virtual bool tocable(int /*fila*/) const { return false; }
        virtual std::vector<QRectF> botones(int /*fila*/, int /*ancho*/) const { return {}; }
        virtual void pintar(QPainter& p, int fila, const QRectF& caja, const Estado& estado) const = 0;
    };

    // `pintor` must outlive the column; `espacio` is the gap between cards.
    ColumnaTarjetas(const Pintor* pintor, int espacio, QWidget* parent = nullptr);

    // The rows changed: measured again and repainted, hover and focus kept by record.
    void recalcular();
    // Only the look changed (same rows, same heights).
    void repintar() { update(); }

    int cantidad() const;
    QRect rectFila(int fila) const;
    QRect rectBoton(int fila, int boton) const;
    // The row at a point of the column, or -1 (also in the gaps).
    int filaEn(const QPoint& punto) const;
    // Scrolls the page the least needed to show the card (or as much of it as fits).
    void mostrarFila(int fila);
    // The card and button that have the keyboard focus while the column has it (-1 for the card).
    int filaFoco() const { return _foco.fila; }
    int botonFoco() const { return _foco.boton; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int ancho) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void tocada(int fila);
    void pulsado(int fila, int boton);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool siguiente) override;

private:
    struct Punto {
        int fila = -1;
        int boton = -1; // -1: the card itself
        bool operator==(const Punto&) const = default;
    };
    void medir(int ancho) const;
    Punto puntoEn(const QPointF& p) const;
    void ponerEncima(Punto p);
    void actualizarFila(int fila);
    bool enfocable(Punto p) const;
    // The next (or previous) card or button that takes the focus after `desde`; fila -1 when none.
    Punto vecino(Punto desde, bool siguiente) const;
    // With `traer`, the page scrolls the least needed to show it.
    void enfocar(Punto p, bool traer = true);
    void empezarOnda(int fila, const QPointF& origen);
    QScrollArea* pagina() const;

    const Pintor* _pintor;
    int _espacio;
    mutable int _anchoMedido = -1;
    mutable std::vector<int> _y; // top of each row, and the total height last
    // A layout asks for the height at a handful of widths (with and without the scroll bar) on every
    // pass: the last few are kept until the rows change.
    struct Medida {
        int ancho;
        bool estimada;
        std::vector<int> y;
    };
    mutable std::vector<Medida> _medidas;
    mutable bool _estimada = false;
    Punto _encima, _pulsado, _foco;
    QVariantAnimation* _onda = nullptr;
    int _filaOnda = -1;
    QPointF _origenOnda;
    double _progresoOnda = 0;
    double _opacidadOnda = 0;
    QString _claveEncima, _claveFoco;
};

// What painted cards draw where the widget cards had a Pill, an Initials and a flow row: the same
// measures and painting as those widgets, for a card painted in one piece.
QSize tamanoPill(const QString& texto, bool punto);
void pintarPill(QPainter& p, const QRectF& caja, const QString& texto, const QColor& color, const QColor& fondo,
                bool punto);
void pintarIniciales(QPainter& p, const QRectF& caja, const QString& nombre, const TPalette& paleta);
// Items of these sizes laid left to right and wrapped into rows `ancho` wide, as FlujoLayout places them:
// their rectangles from (0, 0), and the height taken.
struct Flujo {
    std::vector<QRect> cajas;
    int alto = 0;
};
Flujo colocarEnFlujo(const std::vector<QSize>& tamanos, int ancho, int espacioH, int espacioV);
