#pragma once

// A product's photo, or while it has none a tile with its first letter in its category's colour, so that
// lists of products always show a recognisable square.

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

struct Producto;
class QPainter;
class Store;

class FotoProducto : public QWidget {
    Q_OBJECT
public:
    // A category's colour (32-bit ARGB) by its id; none when there is no such category. The view asks it
    // at every paint, so a category that gets its colour later shows it at the next repaint.
    using ColorCategoria = std::function<std::optional<std::int64_t>(const QString& categoriaId)>;
    // The look-up over a Store's categories, for as long as that Store lives.
    static ColorCategoria coloresDe(const Store& store);

    // `radius`: corner radius; `fontSize`: size of the placeholder letter; `cacheSize`: the width in
    // pixels at which the photo is decoded. Without a look-up every tile is the default colour.
    explicit FotoProducto(const Producto& producto, ColorCategoria colores = {}, double radius = 12,
                          double fontSize = 18, int cacheSize = 200, QWidget* parent = nullptr);

    void setProducto(const Producto& producto);

    // The placeholder's letter: the first user-perceived character of the name in upper case, "?" for none.
    static QString inicial(const QString& nombre);
    // The tile colour: the colour of the product's category, #0B97A9 without one.
    static QColor colorDe(const Producto& producto, const ColorCategoria& colores);
    static QColor colorDeCategoria(const QString& categoriaId, const ColorCategoria& colores);
    // The local picture a reference points to, decoded at `ancho` pixels wide; null when there is none,
    // when it cannot be read, or when it is not one of the app's own pictures. A bucket picture ("http…") is
    // null until its background load ends; CargaImagenes::lista() then says so.
    static QImage imagenLocal(const QString& referencia, int ancho);
    // The whole view in `area`, for list delegates that paint rows themselves.
    static void pintar(QPainter& p, const QRectF& area, const Producto& producto, const ColorCategoria& colores,
                       double radius, double fontSize, int cacheSize);
    // A decoded picture covering `area`, centred and cut to its rounded corners, as the view shows it.
    static void pintarImagen(QPainter& p, const QRectF& area, const QImage& imagen, double radio);

    bool muestraFoto() const { return !_imagen.isNull(); }

    QSize sizeHint() const override { return {56, 56}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    static void pintarCon(QPainter& p, const QRectF& area, const QImage& imagen, const QString& nombre,
                          const QColor& color, double radius, double fontSize);

    ColorCategoria _colores;
    QString _nombre;
    QString _cat;
    QString _referencia;
    QImage _imagen;
    double _radio;
    double _letra;
    int _ancho;
};
