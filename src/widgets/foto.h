#pragma once

// A product's photo, or while it has none a tile with its first letter in its category's colour, so that
// lists of products always show a recognisable square.

#include <QImage>
#include <QWidget>

struct Producto;
class QPainter;

class FotoProducto : public QWidget {
    Q_OBJECT
public:
    // `radius`: corner radius; `fontSize`: size of the placeholder letter; `cacheSize`: the width in
    // pixels at which the photo is decoded.
    explicit FotoProducto(const Producto& producto, double radius = 12, double fontSize = 18, int cacheSize = 200,
                          QWidget* parent = nullptr);

    void setProducto(const Producto& producto);

    // The placeholder's letter: the first user-perceived character of the name in upper case, "?" for none.
    static QString inicial(const QString& nombre);
    // The tile colour: the colour of the product's category, #0B97A9 without one.
    static QColor colorDe(const Producto& producto);
    static QColor colorDeCategoria(const QString& categoriaId);
    // The local picture a reference points to, decoded at `ancho` pixels wide; null when there is none,
    // when it cannot be read, or when it lives in backend storage ("http…").
    static QImage imagenLocal(const QString& referencia, int ancho);
    // The whole view in `area`, for list delegates that paint rows themselves.
    static void pintar(QPainter& p, const QRectF& area, const Producto& producto, double radius, double fontSize,
                       int cacheSize);

    bool muestraFoto() const { return !_imagen.isNull(); }

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void pintarCon(QPainter& p, const QRectF& area, const QImage& imagen, const QString& nombre,
                          const QColor& color, double radius, double fontSize);

    QString _nombre;
    QString _cat;
    QString _referencia;
    QImage _imagen;
    double _radio;
    double _letra;
    int _ancho;
};
