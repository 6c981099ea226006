#pragma once

// Painted layout items: a text or an icon that takes its place in a widget's layout like a child widget
// would (same size hints, policy, alignment and height for width), but is painted by that widget, its
// host, instead of being a widget of its own. A screen that shows hundreds of static labels and icons
// builds, polishes, lays out and paints them far faster this way. They never take input: a tap lands
// on the host, as it did through the transparent label widgets they replace.
//
// An item is owned by the layout it is added to (see `poner`). The host paints its items from its
// paintEvent with `pintarPiezas`, after its own background, where child widgets would be painted; `TLienzo`
// is a plain host and `TCard` paints the items of its layout too.

#include "theme/t_theme.h"
#include "widgets/etiqueta.h"
#include "widgets/ui_insignias.h"
#include "widgets/ui_tarjeta.h"

#include <QLayoutItem>
#include <QWidget>

#include <utility>

class QBoxLayout;

class Pieza : public QLayoutItem {
public:
    explicit Pieza(QWidget* anfitrion);

    QWidget* anfitrion() const { return _anfitrion; }
    // A name to find the item by (see `buscarPieza`), as an object name finds a widget.
    void setNombre(const QString& nombre) { _nombre = nombre; }
    const QString& nombre() const { return _nombre; }

    // A hidden item takes no room, as a hidden widget in a layout.
    void setVisible(bool visible);
    bool isVisible() const { return !_oculta; }
    void setMinimumWidth(int ancho);
    void setFixedWidth(int ancho);
    void setFixedSize(QSize tamano);

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override { return _oculta; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int ancho) const override;
    void setGeometry(const QRect& r) override;
    QRect geometry() const override { return _geometria; }

    // Paints the item into (0, 0, width, height) of a painter already placed and clipped on it.
    virtual void pintar(QPainter& p, const TPalette& paleta) const = 0;

protected:
    // What a widget's sizeHint(), minimumSizeHint(), sizePolicy() and heightForWidth() would say.
    virtual QSize medida() const = 0;
    virtual QSize medidaMinima() const { return {}; }
    virtual QSizePolicy politica() const = 0;
    virtual int altoPara(int) const { return -1; }

    // Repaints the item's rectangle on its host.
    void repintar() const;
    // The item measures differently: its host lays out again (and repaints).
    void remedir() const;

private:
    friend void ponerPieza(QBoxLayout*, Pieza*, int, Qt::Alignment);

    QWidget* _anfitrion;
    // The row or column it was put in (see `poner`).
    QBoxLayout* _caja = nullptr;
    QString _nombre;
    QRect _geometria;
    QSize _minimo{0, 0};
    QSize _maximo{QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    bool _oculta = false;
};

// A label's text as an item: it measures, elides, wraps, shrinks and paints exactly as `TEtiqueta`.
class PiezaTexto : public Pieza {
public:
    using Modo = TextoEtiqueta::Modo;

    PiezaTexto(QWidget* anfitrion, const QString& texto, const TipoTexto& tipo, TColor color = &TPalette::texto);

    QString texto() const { return _t.texto(); }
    void setTexto(const QString& texto);
    void setFuente(const TipoTexto& tipo);
    QFont fuenteTexto() const { return _t.fuente(); }
    void setColor(TColor color);
    TColor color() const { return _t.color(); }
    void setModo(Modo modo);
    Modo modo() const { return _t.modo(); }
    void setAlineacion(Qt::Alignment a);
    void setMaximoLineas(int lineas);

    // As TEtiqueta's: at the item's current width.
    QString textoVisible() const { return _t.textoVisible(geometry().width()); }
    double escala() const { return _t.escala(geometry().width()); }

    void pintar(QPainter& p, const TPalette& paleta) const override;

protected:
    QSize medida() const override { return _t.sizeHint(); }
    QSize medidaMinima() const override { return _t.minimumSizeHint(); }
    QSizePolicy politica() const override { return _t.politica(); }
    int altoPara(int ancho) const override { return _t.heightForWidth(ancho); }

private:
    TextoEtiqueta _t;
};

// An icon as an item: it measures and paints exactly as `TIcono`.
class PiezaIcono : public Pieza {
public:
    PiezaIcono(QWidget* anfitrion, const QString& nombre, double px, TColor color, TColor fondo = {}, double lado = 0,
               double radio = 0);

    void setIcono(const QString& nombre);
    void setColores(TColor color, TColor fondo = {});
    QString icono() const { return _d.nombre; }

    void pintar(QPainter& p, const TPalette& paleta) const override;

protected:
    QSize medida() const override { return _d.medida(); }
    QSizePolicy politica() const override { return {QSizePolicy::Fixed, QSizePolicy::Fixed}; }

private:
    DibujoIcono _d;
};

// A pill as an item: it measures and paints exactly as `Pill`.
class PiezaPildora : public Pieza {
public:
    PiezaPildora(QWidget* anfitrion, const QString& texto, TColor color, TColor fondo, bool punto = false);

    void setTexto(const QString& texto);
    void setColores(TColor color, TColor fondo);
    QString texto() const { return _d.texto; }

    void pintar(QPainter& p, const TPalette& paleta) const override;

protected:
    QSize medida() const override { return _d.medida(); }
    QSize medidaMinima() const override { return _d.medida(); }
    QSizePolicy politica() const override { return {QSizePolicy::Fixed, QSizePolicy::Fixed}; }

private:
    DibujoPildora _d;
};

// A name's initials as an item: it measures and paints exactly as `Initials`.
class PiezaIniciales : public Pieza {
public:
    PiezaIniciales(QWidget* anfitrion, const QString& nombre, double lado);

    void setNombre(const QString& nombre);
    QString letras() const { return letrasIniciales(_nombre); }

    void pintar(QPainter& p, const TPalette& paleta) const override;

protected:
    QSize medida() const override;
    QSize medidaMinima() const override { return medida(); }
    QSizePolicy politica() const override { return {QSizePolicy::Fixed, QSizePolicy::Fixed}; }

private:
    QString _nombre;
    double _lado;
};

// A small square or dot of one colour, `lado` wide with `radio` corners: the legends' marks.
class PiezaMarca : public Pieza {
public:
    PiezaMarca(QWidget* anfitrion, TColor color, double lado, double radio);

    void setColor(TColor color);

    void pintar(QPainter& p, const TPalette& paleta) const override;

protected:
    // A widget of a fixed size and no hint of its own.
    QSize medida() const override { return {-1, -1}; }
    QSizePolicy politica() const override { return {QSizePolicy::Preferred, QSizePolicy::Preferred}; }

private:
    TColor _color;
    double _lado;
    double _radio;
};

// Adds `pieza` to `fila` as addWidget would add a widget, with its stretch and alignment; returns it.
void ponerPieza(QBoxLayout* fila, Pieza* pieza, int estirar, Qt::Alignment alineacion);
template<class P>
P* poner(QBoxLayout* fila, P* pieza, int estirar = 0, Qt::Alignment alineacion = {})
{
    ponerPieza(fila, pieza, estirar, alineacion);
    return pieza;
}

// A row's title over a line of detail in the soft colour, both cut with "…": the middle column, taking the
// row's free width, of a row that leads with a badge and ends in a figure (an expense, a client, a seller).
// Returns the title's and the detail's items, named for the tests.
struct TituloDetalle {
    TipoTexto titulo;
    TipoTexto detalle;
    int entre;
    QString nombreTitulo;
    QString nombreDetalle = QStringLiteral("detalle");
};
std::pair<PiezaTexto*, PiezaTexto*> ponerTituloDetalle(QBoxLayout* fila, QWidget* anfitrion, const TituloDetalle& t);

// Paints the visible items of `anfitrion`'s layout that meet `zona`, each clipped to its rectangle as
// a child widget is. Call it at the end of the host's paintEvent, with no other painter open on it.
void pintarPiezas(QWidget* anfitrion, const QRect& zona);

// The item named `nombre` in the layouts of `raiz` or of any widget inside it, or null.
Pieza* buscarPiezaNombrada(const QWidget* raiz, const QString& nombre);
template<class P>
P* buscarPieza(const QWidget* raiz, const QString& nombre)
{
    return dynamic_cast<P*>(buscarPiezaNombrada(raiz, nombre));
}
// Every item of `raiz`'s own layout, in layout order.
QList<Pieza*> piezasDe(const QWidget* raiz);

// A plain widget that paints the items of its layout: the host of a row or a box of static texts.
class TLienzo : public QWidget {
    Q_OBJECT
public:
    explicit TLienzo(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};
