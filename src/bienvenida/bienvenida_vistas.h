#pragma once

// The parts of the welcome carousel: the page view (pages side by side, dragged or animated between),
// the page dots, the "Saltar" button that fades out on the last page, and the bottom area that
// cross-fades between "Siguiente" and the two buttons of the last page.

#include "bienvenida/bienvenida_logica.h"

#include <QAbstractButton>
#include <QRectF>
#include <QWidget>

#include <optional>
#include <vector>

class QGraphicsOpacityEffect;
class QPushButton;
class QVariantAnimation;

// Where the parts of one page go, in the page's own coordinates.
struct DisposicionPagina {
    QRectF telefono;
    QRectF titulo;
    std::optional<QRectF> texto;
    std::optional<QRectF> consejo;
};
DisposicionPagina disponerPagina(const bienvenida::Pagina& pagina, const QSizeF& tamano);

class VistaPaginas : public QWidget {
    Q_OBJECT
public:
    explicit VistaPaginas(QWidget* parent = nullptr);

    int cuantas() const { return int(bienvenida::paginas().size()); }
    // The scroll position in pages (2.5 is halfway between the third and the fourth).
    double posicion() const { return _posicion; }
    // The page nearest the position: the one the view reports as current.
    int actual() const { return _actual; }
    // True once the view has been laid out on screen; until then it cannot move.
    bool adjunta() const { return _adjunta; }
    bool animando() const;
    QVariantAnimation* animacion() const { return _animacion; }

    // Moves to `pagina` over the page animation (at once while views do not animate).
    void irA(int pagina);

Q_SIGNALS:
    // A pointer went down on the view (a click, a touch, the start of a drag).
    void pulsado();
    void paginaCambiada(int pagina);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void fijarPosicion(double posicion);
    void pintarPagina(QPainter& p, const bienvenida::Pagina& pagina, const QSizeF& tamano) const;

    double _posicion = 0;
    int _actual = 0;
    bool _adjunta = false;
    QVariantAnimation* _animacion = nullptr;
    std::optional<double> _arrastreX;
    double _arrastreDesde = 0;
    double _ultimaX = 0;
    quint64 _ultimoMs = 0;
    double _velocidad = 0;
};

// One dot per page; the current one wide and in `acento`. A click on a dot reports its index.
class PuntosPagina : public QWidget {
    Q_OBJECT
public:
    explicit PuntosPagina(int cuantas, QWidget* parent = nullptr);
    void setActual(int actual);
    int actual() const { return _actual; }
    // Where dot `i` is drawn now.
    QRectF rectPunto(int i) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void puntoTocado(int i);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    double anchoPunto(int i) const;

    int _cuantas;
    int _actual = 0;
    int _anterior = 0;
    double _avance = 1;
    QVariantAnimation* _animacion = nullptr;
};

// A text button in `textoSuave` that fades away (and stops taking clicks) when hidden.
class BotonDesvanecible : public QAbstractButton {
    Q_OBJECT
public:
    explicit BotonDesvanecible(const QString& texto, QWidget* parent = nullptr);
    void setMostrado(bool mostrado);
    bool mostrado() const { return _mostrado; }
    double opacidad() const { return _opacidad; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool _mostrado = true;
    double _opacidad = 1;
    QVariantAnimation* _animacion = nullptr;
};

// "Siguiente" on every page but the last; "Crear mi cuenta gratis" and "Ya tengo cuenta" on it.
class PieBienvenida : public QWidget {
    Q_OBJECT
public:
    explicit PieBienvenida(QWidget* parent = nullptr);
    void setUltima(bool ultima);
    bool ultima() const { return _ultima; }
    QPushButton* siguiente() const { return _siguiente; }
    QPushButton* crear() const { return _crear; }
    QPushButton* yaTengo() const { return _yaTengo; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void colocar();
    void fundir(double f);

    bool _ultima = false;
    QWidget* _formaSiguiente = nullptr;
    QWidget* _formaFinal = nullptr;
    QPushButton* _siguiente = nullptr;
    QPushButton* _crear = nullptr;
    QPushButton* _yaTengo = nullptr;
    QGraphicsOpacityEffect* _opSiguiente = nullptr;
    QGraphicsOpacityEffect* _opFinal = nullptr;
    QVariantAnimation* _animacion = nullptr;
};
