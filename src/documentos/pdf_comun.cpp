/*
 * Builds the parts that several PDF documents share: the business's details and letterhead, the
 * Letter page setup, name and number clean-up, and the background work. The business data is
 * gathered first, its logo fetched and re-encoded on the way, and the letterhead is then laid out
 * from that result. Shrinking pictures and writing the finished document both run on one bounded
 * thread pool, while the calling coroutine waits on a future. A picture that fails becomes an
 * absent one, whereas an error in writing reaches the caller.
 */
#include "documentos/pdf_comun.h"

#include "base/lectura_imagen.h"
#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "nube/imagenes.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QPointer>
#include <QImage>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <QCoro/QCoroFuture>

#include <cmath>
#include <memory>

namespace pdf {

QString nombreNegocio(const Cuenta* cuenta, const Store& store, bool recortado)
{
    // The test always trims, so an account name made only of spaces falls back to the store's.
    // `recortado` affects just the text returned.
    if (cuenta && !cuenta->negocio.trimmed().isEmpty())
        return recortado ? cuenta->negocio.trimmed() : cuenta->negocio;
    return recortado ? store.negocio.trimmed() : store.negocio;
}

// The parameters are taken by value because the coroutine suspends while the logo loads, and
// references could outlive what they point to.
QCoro::Task<NegocioPdf> negocioPdf(NegocioImagenes imagenes, std::optional<Cuenta> cuenta, QString negocioStore,
                                   bool recortado)
{
    NegocioPdf r;
    if (cuenta && !cuenta->negocio.trimmed().isEmpty())
        r.nombre = recortado ? cuenta->negocio.trimmed() : cuenta->negocio;
    else
        r.nombre = recortado ? negocioStore.trimmed() : negocioStore;
    if (cuenta) {
        r.rif = cuenta->rif;
        r.telefono = cuenta->telefono;
        r.direccion = cuenta->direccion;
        // The bound of 300 pixels serves the 58-point box in membrete, about 372 pixels per inch
        // for a square logo. PNG keeps its transparency.
        auto logo = imagenParaPdf(std::move(imagenes), cuenta->logo, 300, true);
        r.logo = co_await std::move(logo);
    }
    co_return r;
}

NodoP dato(const QString& etiqueta, const QString& valor)
{
    // A blank value gives an empty node instead of a label with nothing after it.
    if (valor.trimmed().isEmpty())
        return vacio();
    return texto({Run{etiqueta + QStringLiteral(": "), letra::cuerpo, false, pdfTenue}, Run{valor, letra::cuerpo}});
}

NodoP membrete(const NegocioPdf& negocio, std::vector<NodoP> titulo)
{
    std::vector<Hueco> huecos;
    // Without a logo its column is left out altogether, so no gap is reserved for it.
    if (negocio.logo)
        huecos.push_back({caja(imagen(*negocio.logo, 58, 58), {.ancho = 58, .alto = 58}), Ancho::fijo(58)});
    huecos.push_back({columna({texto(negocio.nombre, letra::negocio, true), espacio(2),
                               dato(QStringLiteral("RIF"), negocio.rif),
                               dato(QStringLiteral("Teléfono"), negocio.telefono),
                               dato(QStringLiteral("Dirección"), negocio.direccion)},
                              2),
                      Ancho::libre()});
    huecos.push_back({caja(columna(std::move(titulo), 3, Alinear::fin),
                           {.relleno = pdfOscuro, .radio = 4, .margen = QMarginsF(14, 10, 14, 10)}),
                      Ancho::natural()});
    return fila(std::move(huecos), 14);
}

Documento documentoCarta(const QString& titulo, const QString& autor, const QString& pie)
{
    Documento d;
    d.titulo = titulo;
    d.autor = autor;
    // US Letter in points; the side margins leave 612 - 36 - 36 = 540 for the content.
    d.pagina = QSizeF(612, 792);
    d.margenes = QMarginsF(36, 32, 36, 32);
    d.pie = pie;
    d.tamPie = letra::menuda;
    d.tamCabecera = letra::etiqueta;
    d.colorTenue = pdfTenue;
    return d;
}

// Anything that rounds to zero hundredths becomes plain zero, so -0.004 does not print as "-0.00".
// Other values, such as -0.006, come back unrounded.
double sinCeroNegativo(double x) { return std::round(std::abs(x) * 100) == 0 ? 0.0 : x; }

QString slugCuenta(const QString& nombre)
{
    // Each run of characters outside a-z and 0-9 becomes one hyphen, accented letters included,
    // and hyphens at the ends stay: "Café & Té" gives "caf-t-".
    QString r;
    bool guion = false;
    for (QChar c : nombre.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            r += c;
            guion = false;
        } else if (!guion) {
            r += u'-';
            guion = true;
        }
    }
    return r;
}

QString slugArchivo(const QString& nombre)
{
    // Replaces one character by one hyphen, without joining them, and keeps accents: "A: B" gives
    // "a--b".
    QString r = nombre.toLower();
    for (QChar& c : r) {
        if (c == u' ' || c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<'
            || c == u'>' || c == u'|' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u'-';
    }
    return r;
}

// ---- Pictures ----------------------------------------------------------------------------------------

SondaImagenes& sondaImagenes()
{
    static SondaImagenes s;
    return s;
}

namespace {

// Owned by the application object, so its threads are joined when the application ends rather than
// left running past it.
QThreadPool& poolImagenes()
{
    // The QPointer turns null when the application object deletes the pool, so a later application
    // gets a new one instead of a dangling pointer.
    static QPointer<QThreadPool> pool;
    if (!pool) {
        if (!QCoreApplication::instance())
            return *QThreadPool::globalInstance();
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    }
    return *pool;
}

} // namespace

std::optional<QByteArray> _paraPdf(const QByteArray& bytes, int lado, bool png)
{
    if (bytes.isEmpty())
        return std::nullopt;
    // The longer side meets the bound exactly; a JPEG is decoded already shrunk (the decoder skips most of
    // a 1200 px photo's work) and only the rest is scaled smoothly. The orientation tag is not applied: the
    // stored pictures were turned upright when they were made.
    const QImage img = leerImagen({.bytes = bytes, .maximo = QSize(lado, lado), .orientar = false});
    if (img.isNull())
        return std::nullopt;
    QByteArray salida;
    QBuffer b(&salida);
    b.open(QIODevice::WriteOnly);
    if (png) {
        if (!img.save(&b, "PNG"))
            return std::nullopt;
        return salida;
    }
    // JPEG has no transparency, so the picture is painted over white. The fill is needed in any
    // case, since a new QImage starts with undefined pixels.
    QImage lienzo(img.size(), QImage::Format_RGB32);
    lienzo.fill(Qt::white);
    {
        // The inner scope ends the painter before the canvas is saved.
        QPainter p(&lienzo);
        p.drawImage(0, 0, img);
    }
    if (!lienzo.save(&b, "JPEG", 78))
        return std::nullopt;
    return salida;
}

QCoro::Task<std::optional<QByteArray>> prepararEnSegundoPlano(QByteArray bytes, int lado, bool png)
{
    // Shared because QPromise can only be moved, while the pool's task has to be copyable.
    auto promesa = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> futuro = promesa->future();
    promesa->start();
    poolImagenes().start([promesa, bytes = std::move(bytes), lado, png] {
        SondaImagenes& s = sondaImagenes();
        const int ahora = ++s.enCurso;
        int visto = s.maximo.load();
        // Raises the recorded maximum without a lock. If `ahora` is 3 and another thread stores 4
        // first, the failed exchange reloads `visto` as 4 and the loop ends.
        while (ahora > visto && !s.maximo.compare_exchange_weak(visto, ahora)) {
        }
        std::optional<QByteArray> r;
        // An exception leaving a pool thread would end the program, so here it counts as no
        // picture.
        try {
            r = _paraPdf(bytes, lado, png);
        } catch (...) {
            r.reset();
        }
        --s.enCurso;
        promesa->addResult(std::move(r));
        promesa->finish();
    });
    co_await futuro;
    // A task discarded before it runs destroys its promise, which cancels the future with no
    // result to read.
    if (futuro.resultCount() == 0)
        co_return std::nullopt;
    co_return futuro.result();
}

QCoro::Task<QByteArray> escribirEnSegundoPlano(Documento d)
{
    auto promesa = std::make_shared<QPromise<QByteArray>>();
    // Carries the exception from the pool thread to the coroutine. It is set before the promise
    // finishes and read only after the wait, so the two threads never touch it at once.
    auto error = std::make_shared<std::exception_ptr>();
    QFuture<QByteArray> futuro = promesa->future();
    promesa->start();
    poolImagenes().start([promesa, error, d = std::move(d)] {
        QByteArray r;
        try {
            r = escribirPdf(d);
        } catch (...) {
            *error = std::current_exception();
        }
        // Always a result: waiting on the future reads one.
        promesa->addResult(std::move(r));
        promesa->finish();
    });
    QByteArray r = co_await futuro;
    if (*error)
        std::rethrow_exception(*error);
    co_return r;
}

QCoro::Task<std::optional<QByteArray>> imagenParaPdf(NegocioImagenes negocio, QString referencia, int lado, bool png)
{
    if (referencia.isEmpty())
        co_return std::nullopt;
    // The bytes are fetched first, and only a successful fetch takes up a pool thread.
    const std::optional<QByteArray> bytes = co_await Imagenes::bytes(std::move(negocio), referencia);
    if (!bytes)
        co_return std::nullopt;
    co_return co_await prepararEnSegundoPlano(*bytes, lado, png);
}

} // namespace pdf
