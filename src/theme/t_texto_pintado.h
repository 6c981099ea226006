#pragma once

// Text shaped once and painted many times, for the views that repaint the same texts with their window.

#include <QFont>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QTextLayout;

// A text that is measured and painted again and again (a label repainted with its window): shaped once,
// and laid out again only when its text, its font or its width changes. It measures what QFontMetricsF
// and altoAjustado measure, and draws the same glyphs at the same places as pintarLinea and
// pintarAjustado. The shaped texts are shared by every one of them on the UI thread: a form opened again,
// or a row made anew, finds its texts in the type the last one shaped.
class TextoPintado {
public:
    TextoPintado();
    ~TextoPintado();
    TextoPintado(const TextoPintado&) = delete;
    TextoPintado& operator=(const TextoPintado&) = delete;

    // The width of `texto` on one line.
    double avance(const QFont& f, const QString& texto);
    // The width of the longest word of `texto`, each measured on its own: what a wrapped text cannot
    // get narrower than without cutting a word.
    double palabraMasLarga(const QFont& f, const QString& texto);
    // The height of `texto` wrapped into `ancho`.
    double alto(const QFont& f, const QString& texto, double ancho);
    // As pintarLinea and pintarAjustado, in the painter's font and pen.
    void pintarLinea(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
    void pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
    // As pintarLinea, the whole line drawn `escala` times its size (a label's shrink to fit; 1 or more
    // draws it as it is), centred on the box's height so that the alignment still holds.
    void pintarEncogido(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto, double escala);
    // How many times the text was shaped or broken into lines again (for tests of what is kept).
    int disposiciones() const { return _disposiciones; }

private:
public:
    // One shaped text, and the width its lines were last broken at (wrapped text).
    struct Compartida;

private:
    struct Capa {
        std::shared_ptr<Compartida> capa;
        QString texto;
        QFont fuente;
    };
    QTextLayout& linea(const QFont& f, const QString& texto);
    QTextLayout& ajustado(const QFont& f, const QString& texto, double ancho);
    // Takes the shared wrapped text of `texto` in `f` (true when it is another than the one held).
    bool tomarAjustado(const QFont& f, const QString& texto);
    // The held wrapped text broken at `ancho`.
    QTextLayout& partir(double ancho, bool otra);

    Capa _linea;
    Capa _ajustado;
    int _disposiciones = 0;
};

// One line cut to its width with an ellipsis, and shaped: cut again only when its text or its width
// changes, for the painted cards and rows that repaint the same lines at the same widths. Copyable, so
// that a card's lines can be kept in a hash by record.
struct LineaCortada {
    QString texto;
    double ancho = -1;
    // The font it was cut in: another one cuts the same text elsewhere.
    QFont fuente;
    QString visible;
    std::shared_ptr<TextoPintado> pintado = std::make_shared<TextoPintado>();

    // What of `texto` fits `ancho` in `f`, as QFontMetricsF::elidedText cuts it on the right.
    const QString& cortar(const QFont& f, const QString& texto, double ancho);
    // The cut line in the painter's font and pen.
    void pintar(QPainter& p, const QRectF& caja, Qt::Alignment alineacion) const
    {
        pintado->pintarLinea(p, caja, alineacion, visible);
    }
};
