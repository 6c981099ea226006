#pragma once

// A text painted from the palette, in the app's type and on its natural line box: wrapped over several
// lines, cut with an ellipsis on one line, or shrunk to fit its width (never enlarged). It follows the theme and never takes mouse input,
// so a tappable card under it still gets the click.

#include "theme/t_texto_pintado.h"
#include "theme/t_theme.h"

#include <QHash>
#include <QSizePolicy>
#include <QWidget>

#include <memory>

// What a label is and how it measures and paints, without a widget: the label widget below and the
// painted text of a card (widgets/pieza) share it, so both lay out and draw the same text identically.
class TextoEtiqueta {
public:
    enum class Modo { ajustar, elidir, encoger };
    // What a change asks of whoever shows the text: nothing, a repaint, or a new layout and a repaint.
    enum class Cambio { ninguno, aspecto, medida };

    TextoEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color = &TPalette::texto);
    TextoEtiqueta(const QString& texto, double px, int peso, TColor color);
    TextoEtiqueta(const TextoEtiqueta&) = delete;
    TextoEtiqueta& operator=(const TextoEtiqueta&) = delete;
    ~TextoEtiqueta();

    const QString& texto() const { return _texto; }
    Cambio setTexto(const QString& texto);
    void setFuente(double px, int peso, double espaciado = 0.0);
    const QFont& fuente() const { return _fuente; }
    void setColor(TColor color) { _color = color; }
    TColor color() const { return _color; }
    void setModo(Modo modo);
    Modo modo() const { return _modo; }
    void setAlineacion(Qt::Alignment a) { _alineacion = a; }
    // A wrapped text takes at most this many lines, the last cut with an ellipsis (0: no limit).
    void setMaximoLineas(int lineas);
    int maximoLineas() const { return _maxLineas; }

    // The text as shown at `ancho` (elided, or whole; a wrapped one cut to its line limit).
    QString textoVisible(int ancho) const;
    // The scale the text is drawn at `ancho` in the shrink mode (1 when it fits).
    double escala(int ancho) const;

    QSizePolicy politica() const;
    QSize sizeHint() const;
    QSize minimumSizeHint() const;
    bool ajusta() const { return _modo == Modo::ajustar; }
    int heightForWidth(int ancho) const;

    // Paints into `caja`, the label's whole rectangle.
    void pintar(QPainter& p, const QRectF& caja, const TPalette& paleta) const;
    // How many times measuring and painting shaped the text or broke it into lines (for tests of what is
    // kept).
    int disposiciones() const { return _pintado.disposiciones(); }

private:
    double anchoTexto() const;
    // One line on the font's natural line box (see altoLinea in the theme).
    int alturaLinea() const;

    // The layouts ask for the same measures many times while a screen is built and shown: they are
    // kept until the text or the font changes.
    void olvidarMedidas();

    QString _texto;
    QFont _fuente;
    mutable double _ancho = -1;
    mutable int _linea = -1;
    mutable QSize _sugerido;
    mutable QSize _minimo;
    mutable QHash<int, int> _alturas;
    // A label is repainted with its window far more often than its text changes: its text is shaped
    // once, for measuring and painting alike.
    mutable TextoPintado _pintado;
    mutable QString _visible;
    mutable int _anchoVisible = -1;
    TColor _color;
    Modo _modo = Modo::ajustar;
    int _maxLineas = 0;
    Qt::Alignment _alineacion = Qt::AlignLeft | Qt::AlignVCenter;
};

class TEtiqueta : public QWidget {
    Q_OBJECT
public:
    using Modo = TextoEtiqueta::Modo;

    TEtiqueta(const QString& texto, double px, int peso = 400, TColor color = &TPalette::texto,
              QWidget* parent = nullptr);
    TEtiqueta(const QString& texto, const TipoTexto& tipo, TColor color = &TPalette::texto, QWidget* parent = nullptr);

    QString texto() const { return _t.texto(); }
    void setTexto(const QString& texto);
    void setFuente(double px, int peso, double espaciado = 0.0);
    void setFuente(const TipoTexto& tipo);
    QFont fuenteTexto() const { return _t.fuente(); }
    void setColor(TColor color);
    void setModo(Modo modo);
    Modo modo() const { return _t.modo(); }
    void setAlineacion(Qt::Alignment a);
    void setMaximoLineas(int lineas);

    // The text as shown at the current width (elided, or whole; a wrapped one cut to its line limit).
    QString textoVisible() const { return _t.textoVisible(width()); }
    // The scale the text is drawn at in the shrink mode (1 when it fits).
    double escala() const { return _t.escala(width()); }

    QSize sizeHint() const override { return _t.sizeHint(); }
    QSize minimumSizeHint() const override { return _t.minimumSizeHint(); }
    bool hasHeightForWidth() const override { return _t.ajusta(); }
    int heightForWidth(int ancho) const override { return _t.heightForWidth(ancho); }
    int disposiciones() const { return _t.disposiciones(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TextoEtiqueta _t;
};
