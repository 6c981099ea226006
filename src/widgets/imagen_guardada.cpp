/*
 * Loads pictures for any number of views and shows one scaled to its widget. A view asks pedir,
 * which answers from the cache or starts a load; the bytes are awaited, decoded on a pool thread
 * and handed back to _terminar, which records the outcome and emits lista. Each view listens to
 * that signal and asks again when the reference and width are its own.
 */
#include "widgets/imagen_guardada.h"

#include "base/lectura_imagen.h"
#include "nube/imagenes.h"
#include "widgets/cache_vistas.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QThreadPool>

#include <algorithm>

namespace {

// The part of a picture of size `imagen` that covers `area`, centred.
QRectF cubriendo(const QSizeF& imagen, const QSizeF& area)
{
    // The larger ratio leaves no gap. A 400 × 200 picture over 100 × 100 has ratios 0.25 and 0.5;
    // 0.5 makes the visible part 200 × 200, starting at x = 100.
    const double escala = std::max(area.width() / imagen.width(), area.height() / imagen.height());
    const QSizeF visible(area.width() / escala, area.height() / escala);
    return {(imagen.width() - visible.width()) / 2, (imagen.height() - visible.height()) / 2, visible.width(),
            visible.height()};
}

// Where a picture of size `imagen` goes inside `area` when all of it must show, centred.
QRectF conteniendo(const QSizeF& imagen, const QRectF& area)
{
    // The smaller ratio lets everything fit: 400 × 200 in 100 × 100 scales by 0.25 to 100 × 50,
    // with 25 free above and below.
    const double escala = std::min(area.width() / imagen.width(), area.height() / imagen.height());
    const QSizeF tam(imagen.width() * escala, imagen.height() * escala);
    return {area.x() + (area.width() - tam.width()) / 2, area.y() + (area.height() - tam.height()) / 2, tam.width(),
            tam.height()};
}

} // namespace

CargaImagenes& CargaImagenes::i()
{
    static CargaImagenes* unica = new CargaImagenes(QCoreApplication::instance());
    return *unica;
}

CargaImagenes::CargaImagenes(QObject* parent) : QObject(parent) {}

QImage CargaImagenes::pedir(const QString& referencia, int ancho)
{
    if (referencia.isEmpty())
        return {};
    const QString clave = CacheVistas::clave(referencia, ancho);
    if (QImage hecha = CacheVistas::buscar(clave); !hecha.isNull())
        return hecha;
    if (_enCurso.contains(clave))
        return {};
    // A recent failure answers null without a new load. Views ask again as soon as lista arrives,
    // so without this pause a broken reference would load in an endless loop.
    if (const auto it = _fallidas.constFind(clave); it != _fallidas.cend()) {
        if (QDateTime::currentMSecsSinceEpoch() - it.value() < reintentoMs)
            return {};
        _fallidas.remove(clave);
    }
    // Marked before the load starts, so further requests for the same key do not start a second
    // one.
    _enCurso.insert(clave);
    _cargar(referencia, ancho);
    return {};
}

QCoro::Task<> CargaImagenes::_cargar(QString referencia, int ancho)
{
    const QString clave = CacheVistas::clave(referencia, ancho);
    auto lectura = Imagenes::bytes(negocio ? negocio() : NegocioImagenes{}, referencia);
    const std::optional<QByteArray> bytes = co_await std::move(lectura);
    if (!bytes) {
        _terminar(clave, referencia, ancho, {});
        co_return;
    }
    QPointer<CargaImagenes> yo(this);
    QThreadPool::globalInstance()->start([yo, clave, referencia, ancho, datos = *bytes] {
        // Width bounds the decoding, and the 0 leaves the height open.
        const QImage imagen = leerImagen({.bytes = datos, .maximo = QSize(ancho, 0), .reescalarDespues = false});
        // Queued back to this object's thread, since the sets, the cache and the signal are used
        // there.
        QMetaObject::invokeMethod(
            yo.data(),
            [yo, clave, referencia, ancho, imagen] {
                if (yo)
                    yo->_terminar(clave, referencia, ancho, imagen);
            },
            Qt::QueuedConnection);
    });
}

// The outcome is stored before the signal goes out, because listeners call pedir from inside it
// and must find either the picture or the failure.
void CargaImagenes::_terminar(const QString& clave, const QString& referencia, int ancho, const QImage& imagen)
{
    _enCurso.remove(clave);
    if (imagen.isNull())
        _fallidas.insert(clave, QDateTime::currentMSecsSinceEpoch());
    else
        CacheVistas::guardar(clave, imagen);
    Q_EMIT lista(referencia, ancho);
}

// --- ImagenGuardada --------------------------------------------------------------------------------

ImagenGuardada::ImagenGuardada(const QString& ruta, QWidget* respaldo, AjusteImagen ajuste, int cacheSize,
                               QWidget* parent)
    : QWidget(parent), _respaldo(respaldo), _ajuste(ajuste), _ancho(cacheSize)
{
    setObjectName(QStringLiteral("imagenGuardada"));
    if (_respaldo)
        _respaldo->setParent(this);
    connect(&CargaImagenes::i(), &CargaImagenes::lista, this, [this](const QString& referencia, int ancho) {
        if (referencia == _ruta && ancho == _ancho)
            _actualizar();
    });
    setRuta(ruta);
}

void ImagenGuardada::setRuta(const QString& ruta)
{
    _ruta = ruta;
    // Drops the former picture, so that it cannot stand in for the new reference.
    _imagen = QImage();
    _actualizar();
}

void ImagenGuardada::_actualizar()
{
    _imagen = CargaImagenes::i().pedir(_ruta, _ancho);
    if (_respaldo) {
        _respaldo->setGeometry(rect());
        _respaldo->setVisible(_imagen.isNull());
    }
    update();
}

void ImagenGuardada::resizeEvent(QResizeEvent*)
{
    if (_respaldo)
        _respaldo->setGeometry(rect());
}

void ImagenGuardada::paintEvent(QPaintEvent*)
{
    // Besides having nothing to draw, an empty picture or area would put a zero into the scale
    // divisions.
    if (_imagen.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF tam(_imagen.size());
    if (_ajuste == AjusteImagen::cubrir)
        p.drawImage(QRectF(rect()), _imagen, cubriendo(tam, QSizeF(size())));
    else
        p.drawImage(conteniendo(tam, QRectF(rect())), _imagen);
}
