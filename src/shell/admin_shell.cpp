#include "shell/admin_shell.h"

#include "cuenta/cuenta_service.h"
#include "data/reloj_app.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "screens/dashboard/dashboard_metricas.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedidos_metricas.h"
#include "shell/admin_shell_partes.h"
#include "shell/notificaciones_hoja.h"
#include "shell/secciones.h"
#include "shell/shell_metricas.h"
#include "widgets/refresco.h"

#include <QCoro/QCoroTask>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <QAbstractScrollArea>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace m = metrica::shell;

namespace {
constexpr double kSubidaCambio = 0.015;
} // namespace

void prepararPrimerCuadro(const std::function<bool()>& seguir)
{
    namespace r = rampa::shell;
    // The sidebar, the top bar and the home screen's type, roughly in the order the first frame needs it.
    const TipoTexto* tipos[] = {
        &rampa::cuerpo,
        &r::filaIdle,
        &r::filaActiva,
        &r::encabezadoGrupo,
        &r::insigniaFila,
        &rampa::palabraMarca,
        &rampa::lemaMarca,
        &r::migaGrupo,
        &r::migaTitulo,
        &r::nombreAvatar,
        &r::lineaAvatar,
        &r::letraAvatar,
        &r::insigniaBoton,
        &rampa::saludoHero,
        &rampa::ventasHero,
        &rampa::lineaHero,
        &rampa::dashboard::valorChip,
        &rampa::dashboard::etiquetaChip,
        &rampa::etiquetaCifra,
        &rampa::valorCifra,
        &rampa::pistaCifra,
        &rampa::insignia,
        &rampa::tituloTarjeta,
        &rampa::subtituloTarjeta,
        &rampa::segmento,
        &rampa::ejeGrafico,
        &rampa::totalDona,
        &rampa::pieDona,
        &rampa::dashboard::leyenda,
        &rampa::dashboard::leyendaParte,
        &rampa::mensaje,
        &rampa::accionToast,
        // The home screen's lists: the products to restock, the best sellers, the latest orders' rows.
        &rampa::nombreLista,
        &rampa::montoLista,
        &rampa::pieLista,
        &rampa::dashboard::cifraLista,
        &rampa::dashboard::puesto,
        &rampa::pedidos::nombre,
        &rampa::pedidos::linea,
        &rampa::pedidos::bolivares,
        &rampa::pedidos::estadoBajo,
    };
    // Each size of a face is a font engine of its own, set up from the system's font configuration the
    // first time it is measured or drawn: a few tenths of a millisecond each.
    auto preparar = [](const QFont& f) {
        (void)QFontMetricsF(f).horizontalAdvance(QStringLiteral("0"));
        (void)altoLinea(f);
    };
    for (const TipoTexto* t : tipos) {
        if (!seguir())
            return;
        preparar(fuente(*t));
    }
    if (!seguir())
        return;
    // The latest orders' initials.
    preparar(fuente(rampa::letraIniciales * metrica::pedidos::iniciales, rampa::pesoLetraIniciales));
    for (const Seccion& s : seccionesDueno()) {
        if (!seguir())
            return;
        (void)hayIcono(s.icono);
        (void)hayIcono(s.iconoActivo);
    }
    // The icons' sizes: the sidebar's rows, the breadcrumb's arrow, the top bar's buttons, the key figures,
    // the greeting card's chips and arrows, a figure's change.
    for (const double px :
         {m::iconoFila, m::iconoMiga, m::iconoAlertas, m::iconoNube, m::iconoTema, metrica::iconoCifra,
          metrica::dashboard::iconoChipHero, metrica::dashboard::flechaChipHero, metrica::iconoInsignia}) {
        if (!seguir())
            return;
        preparar(fuenteIconos(px));
    }
}

namespace {

// The screens go elsewhere through the current section that this shell shows.
ServiciosShell conNavegacion(ServiciosShell s)
{
    if (!s.navegacion.ir)
        s.navegacion.ir = [](IdSeccion id) { irA(id); };
    return s;
}

} // namespace

AdminShell::AdminShell(const ServiciosShell& servicios, AccionesShell acciones, QWidget* parent)
    : QWidget(parent), _store(servicios.store), _cuenta(servicios.cuenta), _sincronizador(servicios.sincronizador),
      _acciones(std::move(acciones)), _servicios(conNavegacion(servicios)), _fabricas(pantallasDeSecciones(_servicios))
{
    setObjectName(QStringLiteral("AdminShell"));
    seccionActual().instalarEsVendedor(this, [this] { return _esVendedor(); });

    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(0);
    _sidebar = new ShellSidebar(false, this);
    fila->addWidget(_sidebar);

    auto* derecha = new QWidget(this);
    auto* col = new QVBoxLayout(derecha);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _barra = new ShellBarra(derecha);
    _barraMovil = new ShellBarraMovil(derecha);
    col->addWidget(_barra);
    col->addWidget(_barraMovil);

    _marco = new QWidget(derecha);
    auto* marco = new QHBoxLayout(_marco);
    marco->setSpacing(0);
    _pila = new QStackedWidget(_marco);
    _pila->setObjectName(QStringLiteral("pantallas"));
    _pila->setMaximumWidth(m::anchoContenido);
    // Beyond its widest the box stays centred: the two stretches take what the screen cannot.
    marco->addStretch(0);
    marco->addWidget(_pila, 1);
    marco->addStretch(0);
    col->addWidget(_marco, 1);
    fila->addWidget(derecha, 1);

    auto conectarBotones = [this](const BotonesBarra& b) {
        connect(b.alertas, &BotonIcono::pulsado, this, &AdminShell::abrirNotificaciones);
        connect(b.tema, &BotonIcono::pulsado, this, [] { temaOscuro().fijar(!temaOscuro().valor()); });
        connect(b.nube, &BotonIcono::pulsado, this, [this, nube = b.nube] {
            abrirAvisoNube(nube, avisoNube(_sincronizador.estado()), [this] {
                // Fire and forget: the notice follows the status the sync job leaves behind.
                auto tarea = _sincronizador.sincronizar();
                Q_UNUSED(tarea);
            });
        });
    };
    conectarBotones(_barra->botones);
    conectarBotones(_barraMovil->botones);
    connect(_barraMovil->menu, &BotonIcono::pulsado, this, &AdminShell::abrirCajon);
    connect(_sidebar, &ShellSidebar::filaTocada, this, &AdminShell::_tocarFila);

    connect(&seccionActual(), &SeccionActual::cambio, this, &AdminShell::_mostrarSeccion);
    connect(&_sincronizador, &Sincronizador::estadoCambiado, this, &AdminShell::_refrescarBotones);
    connect(&temaOscuro(), &TemaOscuro::cambio, this, &AdminShell::_refrescarBotones);
    connect(&_cuenta, &CuentaService::cambio, this, [this] {
        _refrescarBarras();
        _mostrarSeccion();
    });

    // The sidebar's badges and the notifications count follow every Store notice, once per turn, and
    // the app clock's minute, which alone raises the alerts of an order's age or of a new day.
    _refresco = new Refresco(this, [this] { _refrescarBarras(); });
    _refresco->seguir(_store, kTodosLosTipos);
    _refresco->seguirMinuto(_servicios.reloj);

    _compacto = esCompacto(width());
    _aplicarCompacto(_compacto);
    _refrescarBarras();
    _mostrarSeccion();
}

AdminShell::~AdminShell()
{
    cerrarCajon();
    seccionActual().soltarEsVendedor(this);
}

void AdminShell::registrarPantalla(IdSeccion id, Fabrica fabrica)
{
    _fabricas[id] = std::move(fabrica);
    const auto it = _pantallas.find(id);
    if (it == _pantallas.end())
        return;
    QWidget* vieja = it->second;
    _pantallas.erase(it);
    const bool mostrada = vieja && _pila->currentWidget() == vieja;
    delete vieja;
    if (mostrada)
        _mostrarSeccion();
}

const std::vector<Seccion>& AdminShell::seccionesEnVigor() const
{
    return _esVendedor() ? seccionesVendedor() : seccionesDueno();
}

int AdminShell::indiceEnVigor() const { return ::indiceEnVigor(seccionActual().valor(), seccionesEnVigor()); }

QWidget* AdminShell::pantallaActual()
{
    const Seccion& s = seccionesEnVigor()[std::size_t(indiceEnVigor())];
    auto it = _pantallas.find(s.id);
    if (it != _pantallas.end() && it->second)
        return it->second;
    QWidget* w = _construir(s);
    _pantallas[s.id] = w;
    _pila->addWidget(w);
    return w;
}

QWidget* AdminShell::pantallaConstruida(IdSeccion id) const
{
    const auto it = _pantallas.find(id);
    return it == _pantallas.end() ? nullptr : it->second.data();
}

QWidget* AdminShell::_construir(const Seccion& seccion)
{
    const auto it = _fabricas.find(seccion.id);
    QWidget* w = it != _fabricas.end() && it->second ? it->second(_pila) : nullptr;
    return w ? w : pantallaPendiente(seccion, _pila);
}

ShellSidebar* AdminShell::sidebarCajon() const { return _cajon ? _cajon->sidebar() : nullptr; }

void AdminShell::abrirCajon()
{
    if (_cajon)
        return;
    _cajon = new ShellCajon(window());
    _cajon->sidebar()->mostrar(contenidoSidebar());
    connect(_cajon->sidebar(), &ShellSidebar::filaTocada, this, &AdminShell::_tocarFila);
    _cajon->show();
    _cajon->raise();
}

void AdminShell::cerrarCajon()
{
    if (!_cajon)
        return;
    // The drawer may be closing from inside one of its own rows' taps.
    _cajon->hide();
    _cajon->deleteLater();
    _cajon.clear();
}

ContenidoSidebar AdminShell::contenidoSidebar() const
{
    const Insignias& n = _insignias;
    DatosSidebar d;
    d.vendedor = _esVendedor();
    if (d.vendedor)
        d.nombreVendedor = _cuenta.vendedor->nombre;
    d.mostrarCatalogo = _mostrarCatalogo();
    d.puedeReportar = _puedeReportar();
    d.indice = indiceEnVigor();
    d.pedidosPendientes = n.pedidosPendientes;
    d.alertas = n.alertas;
    return ::contenidoSidebar(d);
}

Insignias AdminShell::insignias() const
{
    if (_esVendedor())
        return {};
    return insigniasDe(_store);
}

void AdminShell::abrirNotificaciones()
{
    AbrirPedido abrir = _acciones.abrirPedido;
    if (!abrir)
        abrir = [this](QWidget* contexto, const Pedido& pedido) { ::abrirPedido(contexto, _servicios, pedido); };
    ::abrirNotificaciones(this, _store, _servicios.reloj, std::move(abrir));
}

void AdminShell::resizeEvent(QResizeEvent* evento)
{
    QWidget::resizeEvent(evento);
    const bool c = esCompacto(evento->size().width());
    if (c != _compacto)
        _aplicarCompacto(c);
}

void AdminShell::_aplicarCompacto(bool c)
{
    _compacto = c;
    _sidebar->setVisible(!c);
    _barra->setVisible(!c);
    _barraMovil->setVisible(c);
    if (c) {
        _marco->layout()->setContentsMargins(m::rellenoContenidoCompacto, 0, m::rellenoContenidoCompacto, 0);
    } else {
        _marco->layout()->setContentsMargins(m::rellenoContenido);
        cerrarCajon();
    }
}

void AdminShell::_mostrarSeccion()
{
    const Seccion& s = seccionesEnVigor()[std::size_t(indiceEnVigor())];
    if (QWidget* vieja = pantallaConstruida(s.id);
        vieja && _pila->currentWidget() != vieja && dynamic_cast<PantallaDeUnaVisita*>(vieja)) {
        // A new visit: a new screen. The old one may still await a save it started; it goes once
        // control is back in the event loop, and its await sees it gone.
        _pantallas.erase(s.id);
        _pila->removeWidget(vieja);
        vieja->hide();
        vieja->deleteLater();
    }
    const bool construida = pantallaConstruida(s.id);
    QWidget* w = pantallaActual();
    _barra->mostrarSeccion(s);
    _barraMovil->mostrarSeccion(s);
    if (_pila->currentWidget() != w) {
        if (construida)
            _volverAlInicio(w);
        _pila->setCurrentWidget(w);
        if (duracionCambioMs > 0 && animarVistas) {
            // The incoming screen fades in while it rises from 1.5 % of its height below its place.
            auto* efecto = new QGraphicsOpacityEffect(w);
            efecto->setOpacity(0.0);
            w->setGraphicsEffect(efecto);
            auto* anim = new QVariantAnimation(w);
            anim->setDuration(duracionCambioMs);
            anim->setStartValue(0.0);
            anim->setEndValue(1.0);
            anim->setEasingCurve(QEasingCurve::OutCubic);
            const QPoint lugar = w->pos();
            connect(anim, &QVariantAnimation::valueChanged, efecto, [w, efecto, lugar](const QVariant& v) {
                const double f = v.toDouble();
                efecto->setOpacity(f);
                w->move(lugar.x(), lugar.y() + int(std::lround(w->height() * kSubidaCambio * (1.0 - f))));
            });
            // The effect renders the screen off-screen on every paint: gone once it is in place.
            connect(anim, &QVariantAnimation::finished, w, [w, lugar] {
                w->move(lugar);
                w->setGraphicsEffect(nullptr);
            });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    // The selected row follows the section without waiting for a Store notice.
    _sidebar->mostrar(contenidoSidebar());
    if (_cajon)
        _cajon->sidebar()->mostrar(contenidoSidebar());
}

void AdminShell::_volverAlInicio(QWidget* pantalla)
{
    if (auto* r = dynamic_cast<PantallaReiniciable*>(pantalla))
        r->reiniciar();
    for (QAbstractScrollArea* area : pantalla->findChildren<QAbstractScrollArea*>()) {
        for (QScrollBar* barra : {area->verticalScrollBar(), area->horizontalScrollBar()})
            barra->setValue(barra->minimum());
    }
}

void AdminShell::_refrescarBarras()
{
    _insignias = insignias();
    const ContenidoSidebar c = contenidoSidebar();
    _sidebar->mostrar(c);
    if (_cajon)
        _cajon->sidebar()->mostrar(c);
    _barra->avatar->mostrar(_store.usuario, segundaLineaAvatar(_store.negocio, _esVendedor()));
    _refrescarBotones();
}

void AdminShell::_refrescarBotones()
{
    const bool vendedor = _esVendedor();
    const int nuevas = vendedor ? 0 : _insignias.notificacionesNuevas;
    actualizarBotones(_barra->botones, vendedor, nuevas, _sincronizador.estado());
    actualizarBotones(_barraMovil->botones, vendedor, nuevas, _sincronizador.estado());
}

bool AdminShell::_esVendedor() const { return bool(_cuenta.vendedor); }

bool AdminShell::_mostrarCatalogo() const
{
    if (_acciones.mostrarCatalogoEnLinea)
        return _acciones.mostrarCatalogoEnLinea();
    return ::mostrarCatalogoEnLinea(_cuenta, Nube::lista());
}

bool AdminShell::_puedeReportar() const { return _acciones.puedeReportar && _acciones.puedeReportar(); }

void AdminShell::_tocarFila(const FilaSidebar& tocada)
{
    // The row is refilled while the section changes; keep what was tapped.
    const FilaSidebar fila = tocada;
    QWidget* raiz = window();
    cerrarCajon();
    switch (fila.tipo) {
    case FilaSidebar::Tipo::seccion:
        seccionActual().fijar(fila.indice);
        break;
    case FilaSidebar::Tipo::reportar:
        if (_acciones.reportarProblema)
            _acciones.reportarProblema(raiz);
        break;
    case FilaSidebar::Tipo::salir:
        if (_acciones.cerrarSesion)
            _acciones.cerrarSesion();
        break;
    }
}
