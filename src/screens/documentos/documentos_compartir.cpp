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

// A document that cannot be built ends the operation: the toast already said what was under way, and
// nothing else is said (the reason goes to the log).
void registrarFalla(const char* donde, const std::exception& e) { qWarning("%s: %s", donde, e.what()); }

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
        co_await servicios.sincronizador.sincronizar();
        if (auto actual = servicios.store.pedido(pedido.id))
            pedido = *actual;
    }
    const std::optional<Cuenta> cuenta = servicios.cuenta.cuenta;
    const pdf::NegocioPdf negocio = co_await pdf::negocioPdf(cuenta, servicios.store.negocio, false);
    QByteArray bytes;
    try {
        // A long order, or a client name of any length, takes longer to lay out than a frame lasts: the
        // pages are put together here and laid out and written on a worker.
        bytes = co_await pdf::escribirEnSegundoPlano(documentoNotaEntrega(pedido, servicios.store, negocio,
                                                                          servicios.tasa.verBolivares));
    } catch (const std::exception& e) {
        soltarAviso(aviso);
        registrarFalla("compartirNotaEntrega", e);
        co_return;
    }
    soltarAviso(aviso);
    co_await compartirArchivo().compartir(vista.data(), bytes, nombreArchivoNota(pedido));
}

QCoro::Task<> compartirEstadoCuenta(QWidget* contexto, ServiciosShell servicios, Cliente cliente)
{
    QPointer<QWidget> vista = contexto;
    QPointer<Toast> aviso;
    if (vista)
        aviso = avisoMientras(vista, QStringLiteral("Preparando el estado de cuenta…"));
    const std::optional<Cuenta> cuenta = servicios.cuenta.cuenta;
    const pdf::NegocioPdf negocio = co_await pdf::negocioPdf(cuenta, servicios.store.negocio, false);
    QByteArray bytes;
    try {
        bytes = co_await pdf::escribirEnSegundoPlano(documentoEstadoCuenta(cliente, servicios.store, negocio,
                                                                           FechaHora::ahora()));
    } catch (const std::exception& e) {
        soltarAviso(aviso);
        registrarFalla("compartirEstadoCuenta", e);
        co_return;
    }
    soltarAviso(aviso);
    co_await compartirArchivo().compartir(vista.data(), bytes, nombreArchivoEstado(cliente));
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
    datos.fotos = co_await fotosCatalogo(servicios.store, categoria);
    datos.negocio = co_await pdf::negocioPdf(cuenta, servicios.store.negocio, true);
    if (servicios.cuenta.vendedor)
        datos.vendedor = *servicios.cuenta.vendedor;
    if (servicios.tasa.valor() && servicios.tasa.verBolivares)
        datos.tasa = *servicios.tasa.valor();
    datos.ahora = FechaHora::ahora();
    QByteArray bytes;
    try {
        // Two hundred cards take longer to write than a frame lasts: the pages are put together here,
        // from the store as it is now, and written on a worker, so the window stays responsive.
        bytes = co_await pdf::escribirEnSegundoPlano(documentoCatalogo(servicios.store, datos));
    } catch (const std::exception& e) {
        soltarAviso(aviso);
        registrarFalla("compartirCatalogo", e);
        co_return;
    }
    soltarAviso(aviso);
    const auto cat = categoria ? servicios.store.categoria(*categoria) : nullptr;
    co_await compartirArchivo().compartir(vista.data(), bytes, nombreArchivoCatalogo(cat.get()));
}
