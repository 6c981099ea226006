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
// pintarAjustado.
class TextoPintado {
public:
    TextoPintado();
    ~TextoPintado();
    TextoPintado(const TextoPintado&) = delete;
    TextoPintado& operator=(const TextoPintado&) = delete;

    // The width of `texto` on one line.
    double avance(const QFont& f, const QString& texto);
    // The height of `texto` wrapped into `ancho`.
    double alto(const QFont& f, const QString& texto, double ancho);
    // As pintarLinea and pintarAjustado, in the painter's font and pen.
    void pintarLinea(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
    void pintarAjustado(QPainter& p, const QRectF& caja, Qt::Alignment alineacion, const QString& texto);
    // How many times the text was shaped or broken into lines again (for tests of what is kept).
    int disposiciones() const { return _disposiciones; }

private:
    struct Capa {
        std::unique_ptr<QTextLayout> capa;
        QString texto;
        QFont fuente;
        double ancho = -1; // the width its lines were broken at (wrapped text)
        double avance = -1;
    };
    QTextLayout& linea(const QFont& f, const QString& texto);
    QTextLayout& ajustado(const QFont& f, const QString& texto, double ancho);

    Capa _linea;
    Capa _ajustado;
    int _disposiciones = 0;
};
