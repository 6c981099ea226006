#include "screens/documentos/documentos_compartir.h"

#include "cuenta/cuenta_service.h"
#include "data/models.h"
#include "data/store.h"
#include "documentos/catalogo_pdf.h"
#include "documentos/estado_cuenta.h"
#include "documentos/nota_entrega.h"
#include "moneda/tasa.h"
#include "nube/sincronizador.h"
#include "screens/documentos/compartir_archivo.h"
#include "screens/documentos/documentos_metricas.h"
#include "screens/servicios_shell.h"
#include "theme/t_theme.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kDuracionVentaMs = 8000;

// One option of the catalogue sheet: a tinted square with its icon, a bold title and a subtitle.
class OpcionCatalogo : public QWidget {
public:
    OpcionCatalogo(const QString& icono, QColor color, const QString& titulo, const QString& subtitulo,
                   std::function<void()> elegir, QWidget* parent = nullptr)
        : QWidget(parent), _icono(icono), _color(color), _elegir(std::move(elegir))
    {
        setCursor(Qt::PointingHandCursor);
        setMinimumHeight(56);
        auto* capa = new QHBoxLayout(this);
        capa->setContentsMargins(56, 8, 8, 8);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* t = new QLabel(titulo);
        t->setObjectName(QStringLiteral("opcionTitulo"));
        t->setFont(fuente(rampa::documentos::tituloOpcion));
        t->setWordWrap(true);
        auto* s = new QLabel(subtitulo);
        s->setObjectName(QStringLiteral("opcionSubtitulo"));
        s->setFont(fuente(rampa::documentos::subtituloOpcion));
        QPalette pal = s->palette();
        pal.setColor(QPalette::WindowText, ::t(this).textoSuave);
        s->setPalette(pal);
        textos->addWidget(t);
        textos->addWidget(s);
        capa->addLayout(textos);
        setAccessibleName(titulo);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF cuadro(8, (height() - 40) / 2.0, 40, 40);
        QColor fondo = _color;
        fondo.setAlphaF(0.14f);
        QPainterPath camino;
        camino.addRoundedRect(cuadro, 10, 10);
        p.fillPath(camino, fondo);
        pintarIcono(p, cuadro, _icono, _color, 22);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _elegir)
            _elegir();
    }

private:
    QString _icono;
    QColor _color;
    std::function<void()> _elegir;
};

// The newest snack bar of the window (the one it replaced may still await its deletion).
Toast* ultimaBarra(QWidget* contexto)
{
    const QList<Toast*> barras = contexto->window()->findChildren<Toast*>(QStringLiteral("toast"));
    return barras.isEmpty() ? nullptr : barras.last();
}

// "Preparando…" stays on screen while the document is made, however long that takes; soltarAviso lets
// it go away by itself again, unless something has replaced it meanwhile.
QPointer<Toast> avisoMientras(QWidget* vista, const QString& mensaje)
{
    toast(vista, mensaje);
    QPointer<Toast> barra = ultimaBarra(vista);
    if (barra)
        barra->temporizador().stop();
    return barra;
}
void soltarAviso(const QPointer<Toast>& aviso)
{
    if (aviso && aviso->isVisible())
        aviso->temporizador().start();
}

QString productos(int n) { return QString::number(n) + QStringLiteral(" productos"); }

QWidget* hojaCatalogo(Formulario* form, const Store& store)
{
    auto* cuerpo = new QWidget;
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto agregar = [&](const QString& icono, QColor color, const QString& titulo, int n, const QString& valor) {
        auto* o = new OpcionCatalogo(icono, color, titulo, productos(n), [form, valor] { form->cerrar(valor); });
        o->setObjectName(QStringLiteral("opcionCatalogo"));
        o->setProperty("valor", valor);
        col->addWidget(o);
    };
    agregar(QStringLiteral("menu_book"), t(form).acento, QStringLiteral("Catálogo completo"),
            productosEnCatalogo(store, std::nullopt), QString());
    auto* divisor = new QWidget;
    divisor->setObjectName(QStringLiteral("divisorCatalogo"));
    divisor->setFixedHeight(1);
    divisor->setAutoFillBackground(true);
    QPalette pal = divisor->palette();
    pal.setColor(QPalette::Window, t(form).borde);
    divisor->setPalette(pal);
    col->addWidget(divisor);
    for (const auto& c : store.categorias)
        agregar(QStringLiteral("label"), QColor::fromRgba(QRgb(std::uint32_t(c->color))), c->nombre,
                productosEnCatalogo(store, c->id), c->id);
    return cuerpo;
}

// The document put together here (from the Store as it is now) and laid out and written on a worker.
QCoro::Task<QByteArray> escribir(std::function<pdf::Documento()> armar)
{
    pdf::Documento documento = armar();
    co_return co_await pdf::escribirEnSegundoPlano(std::move(documento));
}

// Writes the document and hands it to the share-or-save function. It all goes on when the view that
// asked is closed meanwhile; the share then starts from the window alone. A document that cannot be
// built ends the operation: the toast already said what was under way, and nothing else is said (the
// reason goes to the log, after `donde`).
QCoro::Task<> escribirYCompartir(QPointer<QWidget> vista, QPointer<Toast> aviso, std::function<pdf::Documento()> armar,
                                 QString nombre, QString donde)
{
    auto escritura = escribir(std::move(armar));
    auto espera = esperarAunSinVista(vista.data(), std::move(escritura), AvisoDeFallo::registro(donde));
    const AunSinVista<QByteArray> bytes = co_await std::move(espera);
    soltarAviso(aviso);
    if (!bytes)
        co_return;
    auto compartir = compartirArchivo().compartir(vista.data(), *bytes, std::move(nombre));
    co_await std::move(compartir);
}

} // namespace

void ventaRegistrada(QWidget* contexto, ServiciosShell servicios, const Pedido& pedido)
{
    QPointer<QWidget> vista = contexto;
    const Pedido copia = pedido;
    // The snack bar outlives the form that registered the sale: it keeps its own copy of the services.
    toast(contexto,
          QStringLiteral("Venta #") + QString::number(pedido.numero) + QStringLiteral(" registrada para ")
              + pedido.cliente,
          AccionToast{QStringLiteral("Nota de entrega"),
                      [vista, servicios, copia] { compartirNotaEntrega(vista.data(), servicios, copia); }},
          kDuracionVentaMs);
    // Persistent: it stays until its action is used, it is dismissed or another message replaces it.
    if (contexto)
        if (Toast* barra = ultimaBarra(contexto))
            barra->temporizador().stop();
}

QCoro::Task<> compartirNotaEntrega(QWidget* contexto, ServiciosShell servicios, Pedido pedido)
{
    QPointer<QWidget> vista = contexto;
    QPointer<Toast> aviso;
    if (vista && vista->isVisible())
        aviso = avisoMientras(vista, QStringLiteral("Preparando la nota de entrega…"));
    if (servicios.sincronizador.negocio()) {
        // The backend's sale notice may give a seller's new order another number during this sync.
        auto sync = servicios.sincronizador.sincronizar();
        auto espera = esperarAunSinVista(vista.data(), std::move(sync),
                                         AvisoDeFallo::registro(QStringLiteral("compartirNotaEntrega")));
        const AunSinVista<void> sincronizado = co_await std::move(espera);
        if (!sincronizado) {
            soltarAviso(aviso);
            co_return;
        }
        if (auto actual = servicios.store.pedido(pedido.id))
            pedido = *actual;
    }
    const std::optional<Cuenta> cuenta = servicios.cuenta.cuenta;
    auto datos = pdf::negocioPdf(servicios.cuenta.negocioImagenes(), cuenta, servicios.store.negocio, false);
    const pdf::NegocioPdf negocio = co_await std::move(datos);
    // A long order, or a client name of any length, takes longer to lay out than a frame lasts.
    const Store* store = &servicios.store;
    auto armar = [store, pedido, negocio, bolivares = servicios.tasa.verBolivares] {
        return documentoNotaEntrega(pedido, *store, negocio, bolivares);
    };
    auto compartir = escribirYCompartir(vista, aviso, std::move(armar), nombreArchivoNota(pedido),
                                        QStringLiteral("compartirNotaEntrega"));
    co_await std::move(compartir);
}

QCoro::Task<> compartirEstadoCuenta(QWidget* contexto, ServiciosShell servicios, Cliente cliente)
{
    QPointer<QWidget> vista = contexto;
    QPointer<Toast> aviso;
    if (vista)
        aviso = avisoMientras(vista, QStringLiteral("Preparando el estado de cuenta…"));
    const std::optional<Cuenta> cuenta = servicios.cuenta.cuenta;
    auto datos = pdf::negocioPdf(servicios.cuenta.negocioImagenes(), cuenta, servicios.store.negocio, false);
    const pdf::NegocioPdf negocio = co_await std::move(datos);
    const Store* store = &servicios.store;
    auto armar = [store, cliente, negocio] {
        return documentoEstadoCuenta(cliente, *store, negocio, FechaHora::ahora());
    };
    auto compartir = escribirYCompartir(vista, aviso, std::move(armar), nombreArchivoEstado(cliente),
                                        QStringLiteral("compartirEstadoCuenta"));
    co_await std::move(compartir);
}

QCoro::Task<> compartirCatalogo(QWidget* contexto, ServiciosShell servicios)
{
    QPointer<QWidget> vista = contexto;
    Store* store = &servicios.store;
    const std::optional<QString> eleccion = co_await abrirFormulario<QString>(
        contexto, [store](Formulario* f) { return hojaCatalogo(f, *store); }, QStringLiteral("Catálogo en PDF"));
    if (!eleccion || !vista || !vista->isVisible())
        co_return;
    const QPointer<Toast> aviso = avisoMientras(vista, QStringLiteral("Generando PDF…"));
    const std::optional<QString> categoria = eleccion->isEmpty() ? std::nullopt : eleccion;
    DatosCatalogo datos;
    datos.categoriaId = categoria;
    const std::optional<Cuenta> cuenta = servicios.cuenta.cuenta;
    const NegocioImagenes imagenes = servicios.cuenta.negocioImagenes();
    auto fotos = fotosCatalogo(imagenes, servicios.store, categoria);
    datos.fotos = co_await std::move(fotos);
    auto negocio = pdf::negocioPdf(imagenes, cuenta, servicios.store.negocio, true);
    datos.negocio = co_await std::move(negocio);
    if (servicios.cuenta.vendedor)
        datos.vendedor = *servicios.cuenta.vendedor;
    if (servicios.tasa.valor() && servicios.tasa.verBolivares)
        datos.tasa = *servicios.tasa.valor();
    datos.ahora = FechaHora::ahora();
    // Two hundred cards take longer to write than a frame lasts: the window stays responsive.
    auto armar = [store, datos] { return documentoCatalogo(*store, datos); };
    const auto cat = categoria ? servicios.store.categoria(*categoria) : nullptr;
    auto compartir = escribirYCompartir(vista, aviso, std::move(armar), nombreArchivoCatalogo(cat.get()),
                                        QStringLiteral("compartirCatalogo"));
    co_await std::move(compartir);
}
