#include "widgets/foto.h"

#include "base/lectura_imagen.h"
#include "data/models.h"
#include "data/store.h"
#include "nube/imagenes.h"
#include "theme/t_theme.h"
#include "widgets/cache_vistas.h"
#include "widgets/imagen_guardada.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The whole picture scaled to cover `area`, centred, cut where it overflows.
QRectF origenCubriendo(const QSizeF& imagen, const QSizeF& area)
{
    if (imagen.isEmpty() || area.isEmpty())
        return {};
    const double escala = std::max(area.width() / imagen.width(), area.height() / imagen.height());
    const QSizeF visible(area.width() / escala, area.height() / escala);
    return {(imagen.width() - visible.width()) / 2, (imagen.height() - visible.height()) / 2, visible.width(),
            visible.height()};
}

} // namespace

FotoProducto::ColorCategoria FotoProducto::coloresDe(const Store& store)
{
    return [&store](const QString& id) -> std::optional<std::int64_t> {
        if (auto c = store.categoria(id))
            return c->color;
        return std::nullopt;
    };
}

FotoProducto::FotoProducto(const Producto& producto, ColorCategoria colores, double radius, double fontSize,
                           int cacheSize, QWidget* parent)
    : QWidget(parent), _colores(std::move(colores)), _radio(radius), _letra(fontSize), _ancho(cacheSize)
{
    setObjectName(QStringLiteral("fotoProducto"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setProducto(producto);
    connect(&CargaImagenes::i(), &CargaImagenes::lista, this, [this](const QString& referencia, int ancho) {
        if (referencia == _referencia && ancho == _ancho) {
            _imagen = imagenLocal(_referencia, _ancho);
            update();
        }
    });
}

void FotoProducto::setProducto(const Producto& producto)
{
    _nombre = producto.nombre;
    _cat = producto.cat;
    if (_referencia != producto.imagen || _imagen.isNull()) {
        _referencia = producto.imagen;
        _imagen = imagenLocal(_referencia, _ancho);
    }
    update();
}

QString FotoProducto::inicial(const QString& nombre)
{
    const QString limpio = nombre.trimmed();
    if (limpio.isEmpty())
        return QStringLiteral("?");
    QTextBoundaryFinder grafemas(QTextBoundaryFinder::Grapheme, limpio);
    const qsizetype fin = grafemas.toNextBoundary();
    return limpio.left(fin > 0 ? fin : 1).toUpper();
}

QColor FotoProducto::colorDe(const Producto& producto, const ColorCategoria& colores)
{
    return colorDeCategoria(producto.cat, colores);
}

QColor FotoProducto::colorDeCategoria(const QString& cat, const ColorCategoria& colores)
{
    std::int64_t argb = Categoria::colorPorDefecto;
    if (!cat.isEmpty() && colores)
        if (auto c = colores(cat))
            argb = *c;
    return QColor::fromRgba(static_cast<QRgb>(static_cast<std::uint32_t>(argb)));
}

QImage FotoProducto::imagenLocal(const QString& referencia, int ancho)
{
    if (referencia.isEmpty())
        return {};
    // Bucket pictures load in the background; until they arrive (and when they cannot) the placeholder
    // shows, and CargaImagenes::lista() tells the views to look again.
    if (referencia.startsWith(u"http"))
        return CargaImagenes::i().pedir(referencia, ancho);
    // Only the app's own pictures: a path from a data file or a cloud row may point anywhere.
    const std::optional<QString> propio = Imagenes::archivoPropio(referencia);
    if (!propio)
        return {};
    // The modification time goes into the key, so that an edited file is read again. Cached references
    // are absolute paths or addresses, so a key that starts with the time is never one of theirs.
    const QFileInfo info(*propio);
    const QString clave = CacheVistas::clave(
        QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' + referencia, ancho);
    if (QImage guardada = CacheVistas::buscar(clave); !guardada.isNull())
        return guardada;

    QFile archivo(*propio);
    if (!archivo.open(QIODevice::ReadOnly))
        return {};
    QImage imagen = leerImagen({.bytes = archivo.readAll(), .maximo = QSize(ancho, 0), .reescalarDespues = false});
    if (imagen.isNull())
        return {};
    CacheVistas::guardar(clave, imagen);
    return imagen;
}

void FotoProducto::pintar(QPainter& p, const QRectF& area, const Producto& producto, const ColorCategoria& colores,
                          double radius, double fontSize, int cacheSize)
{
    pintarCon(p, area, imagenLocal(producto.imagen, cacheSize), producto.nombre, colorDe(producto, colores), radius,
              fontSize);
}

void FotoProducto::pintarImagen(QPainter& p, const QRectF& area, const QImage& imagen, double radio)
{
    pintarCon(p, area, imagen, QString(), QColor(), radio, 0);
}

void FotoProducto::pintarCon(QPainter& p, const QRectF& area, const QImage& imagen, const QString& nombre,
                             const QColor& color, double radius, double fontSize)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath forma;
    forma.addRoundedRect(area, radius, radius);
    p.setClipPath(forma);
    if (!imagen.isNull()) {
        p.drawImage(area, imagen, origenCubriendo(QSizeF(imagen.size()), area.size()));
    } else {
        QColor tinte = color;
        tinte.setAlphaF(0.13);
        p.fillRect(area, tinte);
        p.setPen(color);
        p.setFont(fuente(fontSize, rampa::pesoLetraFoto));
        pintarLinea(p, area, Qt::AlignCenter, inicial(nombre));
    }
    p.restore();
}

void FotoProducto::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Looked up on every paint, so that a new category colour shows at the next repaint.
    pintarCon(p, QRectF(rect()), _imagen, _nombre, colorDeCategoria(_cat, _colores), _radio, _letra);
}
