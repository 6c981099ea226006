#pragma once

// Cards painted in one widget instead of a widget per card, for the lists that grow with the business:
// a column of cards, or a grid of equal-width cards in as many columns as the painter says fit. It sits
// in a screen's scrolling page like any other child, so the header, the tiles and the cards still scroll
// as one; it is as tall as all its cards and paints only those in the part the page exposes, so opening a
// screen and refreshing it after a notice cost what is seen, not what exists. Each card's height comes
// from a plain measure (no layout pass per record); the cards of one grid row take the tallest one's.
//
// A card may be tapped as a whole and may hold painted buttons. The view gives them what the widgets
// gave: the hover shade and pointing cursor, the pressed look and ripple, a click only when press and
// release land on the same thing, and the keyboard (Enter and Space press, the focused one drawn with the
// focus ring and brought into sight). In a column Tab, Shift+Tab and the up and down arrows walk the
// tappable cards and the buttons; in a grid the four arrows walk the cards and Tab leaves, so that two
// thousand cards are not two thousand stops. Because nothing is hidden or rebuilt when the rows change,
// hover and focus stay on their record, focus never jumps to another widget and the page stays where the
// user was.

#include "theme/t_theme.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <utility>
#include <vector>

class TextoPintado;

class QScrollArea;
class QVariantAnimation;

class ColumnaTarjetas : public QWidget {
    Q_OBJECT
public:
    // What the painter of a card is told about it.
    // `pulsada` and `foco` are the card's own (not one of its buttons'); the ripple is a tappable card's.
    struct Estado : AspectoTarjeta {
        explicit Estado(const TPalette& p) : paleta(p) {}
        const TPalette& paleta;
        int botonEncima = -1;
        int botonPulsado = -1;
        int botonFoco = -1;
    };

    // One kind of card. Rectangles are in the card's own coordinates (its top left at 0, 0).
    class Pintor {
    public:
        virtual ~Pintor() = default;
        virtual int cantidad() const = 0;
        // What identifies the record: hover and focus follow it when the rows change.
        virtual QString clave(int fila) const = 0;
        // How many cards side by side in `ancho` (the gap between them is the view's).
        virtual int columnas(int /*ancho*/) const { return 1; }
        // `ancho` is the card's own width.
        virtual int alto(int fila, int ancho) const = 0;
        // While the column is not shown yet, a layout asks for heights at widths it will never have; a
        // kind whose exact height is dear (wrapped text) may answer with an estimate there.
        virtual int altoEstimado(int fila, int ancho) const { return alto(fila, ancho); }
        virtual bool tocable(int /*fila*/) const { return false; }
        virtual std::vector<QRectF> botones(int /*fila*/, int /*ancho*/) const { return {}; }
        virtual void pintar(QPainter& p, int fila, const QRectF& caja, const Estado& estado) const = 0;
        // What the pointer at `donde` of card `fila` (`ancho` wide) is told: the whole of a text painted cut
        // with "…" there, or a painted control's help; empty for nothing (see textos_cortados.h).
        virtual QString ayuda(int /*fila*/, const QPointF& /*donde*/, int /*ancho*/) const { return {}; }
    };

    // `pintor` must outlive the column; `espacio` is the gap between cards.
    ColumnaTarjetas(const Pintor* pintor, int espacio, QWidget* parent = nullptr);

    // The rows changed: measured again and repainted, hover and focus kept by record.
    void recalcular();
    // A grid: the arrows walk the cards in two dimensions and Tab leaves the view.
    void setRejilla(bool rejilla) { _rejilla = rejilla; }
    // Made taller than its cards (a card that shares its height with a taller page), the view spreads
    // them over its height as a box layout spreads rows that do not grow.
    void setRepartir(bool repartir) { _repartir = repartir; }
    // Only the look changed (same rows, same heights).
    void repintar() { update(); }

    int cantidad() const;
    // The columns at the present width.
    int columnas() const;
    QRect rectFila(int fila) const;
    QRect rectBoton(int fila, int boton) const;
    // The row at a point of the column, or -1 (also in the gaps).
    int filaEn(const QPoint& punto) const;
    // Scrolls the page the least needed to show the card (or as much of it as fits).
    void mostrarFila(int fila);
    // What the card at `punto` says there as its tooltip (the painter's `ayuda`), or empty.
    QString ayudaEn(const QPoint& punto) const;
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
    bool event(QEvent* e) override;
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
    // Card `fila`'s left edge and width in a row of `columnas` at `ancho`.
    std::pair<int, int> horizontal(int fila, int columnas, int ancho) const;
    // Card `fila`'s width at the present width, without measuring the heights.
    int anchoTarjeta(int fila) const;
    // The gap added before each grid row when spread, and the top of grid row `filaRejilla`.
    int sobrante() const;
    int arriba(int filaRejilla) const;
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
    bool _rejilla = false;
    bool _repartir = false;
    mutable int _anchoMedido = -1;
    mutable int _columnas = 1;
    mutable std::vector<int> _y; // top of each grid row, and the total height last
    // A layout asks for the height at a handful of widths (with and without the scroll bar) on every
    // pass: the last few are kept until the rows change.
    struct Medida {
        int ancho;
        bool estimada;
        int columnas;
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
// With `pintado`, a card that paints the same pill or initials again keeps their text shaped there.
QSize tamanoPill(const QString& texto, bool punto, TextoPintado* pintado = nullptr);
void pintarPill(QPainter& p, const QRectF& caja, const QString& texto, const QColor& color, const QColor& fondo,
                bool punto, TextoPintado* pintado = nullptr);
void pintarIniciales(QPainter& p, const QRectF& caja, const QString& nombre, const TPalette& paleta,
                     TextoPintado* pintado = nullptr);
// Items of these sizes laid left to right and wrapped into rows `ancho` wide, as FlujoLayout places them:
// their rectangles from (0, 0), and the height taken.
struct Flujo {
    std::vector<QRect> cajas;
    int alto = 0;
};
Flujo colocarEnFlujo(const std::vector<QSize>& tamanos, int ancho, int espacioH, int espacioV);
