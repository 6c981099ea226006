#include "screens/clientes/clientes_detalle.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle_logica.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_pagos.h"
#include "screens/clientes/clientes_piezas.h"
#include "widgets/caja_redondeada.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/documentos/documentos_compartir.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/servicios_shell.h"
#include "vendedor/carrito_logica.h"
#include "widgets/dialogos.h"
#include "widgets/monto.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace {

TEtiqueta* etiqueta(const QString& texto, const TipoTexto& tipo, TColor color, QWidget* parent,
                    TEtiqueta::Modo modo = TEtiqueta::Modo::ajustar, const char* nombre = nullptr)
{
    auto* e = new TEtiqueta(texto, tipo, color, parent);
    e->setModo(modo);
    if (nombre)
        e->setObjectName(QString::fromLatin1(nombre));
    return e;
}

// A heading with an optional element at its right end.
QWidget* encabezado(const QString& texto, QWidget* derecha, QWidget* parent, const char* nombre)
{
    auto* w = new QWidget(parent);
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    fila->addWidget(etiqueta(texto, r::encabezado, &TPalette::texto, w, TEtiqueta::Modo::elidir, nombre), 1);
    if (derecha) {
        derecha->setParent(w);
        fila->addWidget(derecha, 0, Qt::AlignVCenter);
    }
    return w;
}

// One open debt: reason and due text on the left, the amount on the right, the owner's menu at the end.
QWidget* filaDeuda(const Deuda& deuda, bool dueno, DetalleCliente* detalle, QWidget* parent)
{
    const clientes::FilaDeuda d = clientes::filaDeuda(deuda);
    auto* caja = new CajaRedondeada(&TPalette::superficie, m::radioFila, parent);
    caja->setObjectName(QStringLiteral("filaDeuda"));
    caja->setProperty("deudaId", deuda.id);
    caja->setBorde(d.bordePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::borde), d.bordePeligro ? 0.4 : 1.0);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(m::rellenoFila);
    fila->setSpacing(10);
    auto* izq = new QVBoxLayout;
    izq->setSpacing(2);
    izq->addWidget(etiqueta(d.motivo, r::tituloFila, &TPalette::texto, caja, TEtiqueta::Modo::ajustar, "motivo"));
    izq->addWidget(etiqueta(d.vence, r::detalleFila, colorTono(d.tonoVence).fuerte, caja, TEtiqueta::Modo::ajustar, "vence"));
    if (!d.abonado.isEmpty())
        izq->addWidget(etiqueta(d.abonado, r::detalleFila, &TPalette::aviso, caja, TEtiqueta::Modo::ajustar, "abonado"));
    fila->addLayout(izq, 1);
    auto* der = new QVBoxLayout;
    der->setSpacing(2);
    auto* monto = etiqueta(d.monto, r::montoFila, &TPalette::texto, caja, TEtiqueta::Modo::encoger, "monto");
    monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    der->addWidget(monto);
    if (deuda.enBolivares()) {
        auto* usd = etiqueta(d.debajo, r::bajoMonto, &TPalette::textoSuave, caja, TEtiqueta::Modo::encoger, "dolares");
        usd->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        der->addWidget(usd);
    } else {
        der->addWidget(new Bolivares(detalle->servicios().tasa, d.dolares, std::nullopt, r::bajoMonto.px, Qt::AlignRight, caja));
    }
    fila->addLayout(der);
    if (dueno) {
        auto* menu = new QToolButton(caja);
        menu->setObjectName(QStringLiteral("opcionesDeuda"));
        menu->setToolTip(QStringLiteral("Opciones"));
        menu->setAutoRaise(true);
        menu->setCursor(Qt::PointingHandCursor);
        menu->setIcon(icono(QStringLiteral("more_vert"), t(parent).textoSuave, 20));
        menu->setPopupMode(QToolButton::InstantPopup);
        // The dots say there is a menu; the style's arrow beside them would say it twice.
        menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        auto* lista = new QMenu(menu);
        const QString id = deuda.id;
        QPointer<DetalleCliente> yo(detalle);
        lista->addAction(QStringLiteral("Marcar como cobrada"), detalle, [yo, id] { if (yo) yo->menuDeuda(id, QStringLiteral("cobrar")); })
            ->setData(QStringLiteral("cobrar"));
        lista->addAction(QStringLiteral("Eliminar"), detalle, [yo, id] { if (yo) yo->menuDeuda(id, QStringLiteral("eliminar")); })
            ->setData(QStringLiteral("eliminar"));
        menu->setMenu(lista);
        fila->addWidget(menu, 0, Qt::AlignVCenter);
    }
    return caja;
}

// One account line: the kind's circle, the headline and its line, the signed amount and the balance after it.
QWidget* filaMovimiento(const MovimientoCuenta& mov, QWidget* parent)
{
    const clientes::FilaMovimiento f = clientes::filaMovimiento(mov);
    auto* w = new QWidget(parent);
    w->setObjectName(QStringLiteral("filaMovimiento"));
    auto* fila = new QHBoxLayout(w);
    fila->setContentsMargins(0, 4, 0, 4);
    fila->setSpacing(12);
    const TColor fuerte = f.ingreso ? TColor(&TPalette::exito) : TColor(&TPalette::aviso);
    const TColor suave = f.ingreso ? TColor(&TPalette::exitoSuave) : TColor(&TPalette::avisoSuave);
    auto* circulo = new TIcono(f.ingreso ? QStringLiteral("south_west") : QStringLiteral("north_east"), m::iconoMovimiento,
                               fuerte, suave, m::circuloMovimiento, m::circuloMovimiento / 2, w);
    circulo->setToolTip(f.ingreso ? QStringLiteral("Ingreso") : QStringLiteral("Salida"));
    fila->addWidget(circulo, 0, Qt::AlignTop);
    auto* medio = new QVBoxLayout;
    medio->setSpacing(2);
    medio->addWidget(etiqueta(f.concepto, r::tituloFila, &TPalette::texto, w, TEtiqueta::Modo::elidir, "concepto"));
    auto* linea = etiqueta(f.linea, r::detalleFila, &TPalette::textoSuave, w, TEtiqueta::Modo::ajustar, "linea");
    // A long detail (an order's lines) keeps the row to two muted lines.
    linea->setMaximoLineas(m::lineasMovimiento);
    medio->addWidget(linea);
    fila->addLayout(medio, 1);
    auto* der = new QVBoxLayout;
    der->setSpacing(2);
    auto* monto = etiqueta(f.monto, r::montoFila, fuerte, w, TEtiqueta::Modo::encoger, "monto");
    monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    der->addWidget(monto);
    auto* saldo = etiqueta(f.saldo, r::bajoMonto, &TPalette::textoSuave, w, TEtiqueta::Modo::encoger, "saldo");
    saldo->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
    der->addWidget(saldo);
    der->addStretch(1);
    fila->addLayout(der);
    return w;
}

// A text button in `peligro`, its icon too, following the theme as the stock buttons do.
void enPeligro(QPushButton* b, const QString& nombreIcono)
{
    const int lado = int(metrica::iconoBoton);
    b->setIconSize(QSize(lado, lado));
    auto pintar = [b, nombreIcono] {
        const QColor c = TemaOscuro::i().paleta().peligro;
        b->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(c.name(QColor::HexArgb)));
        b->setIcon(icono(nombreIcono, c, metrica::iconoBoton));
    };
    pintar();
    QObject::connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, b, pintar);
}

} // namespace

DetalleCliente::DetalleCliente(const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente, QWidget* contexto,
                               QWidget* parent)
    : QWidget(parent), _servicios(servicios), _id(cliente ? cliente->id : QString()), _contexto(contexto)
{
    setObjectName(QStringLiteral("detalleCliente"));
    _columna = new QVBoxLayout(this);
    _columna->setContentsMargins(0, 0, 0, 0);
    _columna->setSpacing(m::entreBloques);
    _refresco = new Refresco(this, [this] { recalcular(); });
    _refresco->seguir(_servicios.store, kTodosLosTipos);
    // "Debe …" of a debt in bolívares follows the rate.
    _refresco->seguirTasa(_servicios.tasa);
    recalcular();
}

std::shared_ptr<Cliente> DetalleCliente::cliente() const { return _servicios.store.cliente(_id); }

bool DetalleCliente::dueno() const { return !_servicios.cuenta.vendedor; }

void DetalleCliente::cerrar()
{
    _cerrado = true;
    cerrarFormulario(this);
}

void DetalleCliente::recalcular()
{
    if (_cerrado)
        return;
    const auto c = cliente();
    if (!c) {
        // Gone by sync (or from another view): nothing here may act on him any more.
        if (!_eliminadoAqui)
            toast(_contexto ? _contexto.data() : window(), clienteYaNoEsta());
        cerrar();
        return;
    }
    Store& store = _servicios.store;
    const bool esDueno = dueno();

    while (QLayoutItem* item = _columna->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto* cuerpo = new QWidget(this);
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::entreBloques);
    _columna->addWidget(cuerpo);

    // 1–2. Wholesale pill and contact lines.
    auto* datos = new QVBoxLayout;
    datos->setSpacing(m::entreFilas);
    if (c->mayorista) {
        auto* pill = new Pill(QStringLiteral("Mayorista"), &TPalette::acento, &TPalette::acentoSuave, false, cuerpo);
        pill->setObjectName(QStringLiteral("mayorista"));
        datos->addWidget(pill, 0, Qt::AlignLeft);
    }
    for (const auto& l : clientes::lineasContacto(store, *c, esDueno)) {
        auto* fila = new QHBoxLayout;
        fila->setSpacing(m::iconoTexto);
        fila->addWidget(new TIcono(l.icono, m::iconoContacto, &TPalette::textoSuave, {}, 0, 0, cuerpo), 0, Qt::AlignTop);
        fila->addWidget(etiqueta(l.texto, r::contacto, &TPalette::texto, cuerpo, TEtiqueta::Modo::ajustar, "contacto"), 1);
        datos->addLayout(fila);
    }
    if (datos->count() > 0)
        col->addLayout(datos);
    else
        delete datos;

    // 3. The balance box.
    const clientes::CajaSaldo saldo = clientes::cajaSaldo(store, *c);
    _debe = saldo.debe;
    if (saldo.tipo == clientes::CajaSaldo::Tipo::debe) {
        auto* caja = new CajaRedondeada(&TPalette::avisoSuave, m::radioCaja, cuerpo);
        caja->setMargen(0.5);
        caja->setObjectName(QStringLiteral("cajaDebe"));
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(m::rellenoCaja);
        fila->setSpacing(12);
        fila->addWidget(new TIcono(QStringLiteral("receipt_long"), m::iconoCaja, &TPalette::aviso, {}, 0, 0, caja), 0,
                        Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(etiqueta(saldo.titulo, r::saldo, &TPalette::aviso, caja, TEtiqueta::Modo::encoger, "debe"));
        if (!saldo.partes.isEmpty())
            textos->addWidget(etiqueta(saldo.partes, r::partesSaldo, &TPalette::aviso, caja, TEtiqueta::Modo::ajustar, "partes"));
        textos->addWidget(new Bolivares(_servicios.tasa, saldo.debe, std::nullopt, 12, Qt::AlignLeft, caja));
        fila->addLayout(textos, 1);
        if (esDueno) {
            auto* cobrar = botonTexto(QStringLiteral("Cobrar todo"), caja);
            cobrar->setObjectName(QStringLiteral("cobrarTodo"));
            connect(cobrar, &QPushButton::clicked, this, &DetalleCliente::cobrarTodo);
            fila->addWidget(cobrar, 0, Qt::AlignVCenter);
        }
        col->addWidget(caja);
    } else if (saldo.tipo == clientes::CajaSaldo::Tipo::favor) {
        auto* caja = new CajaRedondeada(&TPalette::exitoSuave, m::radioCaja, cuerpo);
        caja->setMargen(0.5);
        caja->setObjectName(QStringLiteral("cajaFavor"));
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(m::rellenoCaja);
        fila->addWidget(etiqueta(saldo.titulo, r::favor, &TPalette::exito, caja, TEtiqueta::Modo::ajustar, "favor"), 1);
        col->addWidget(caja);
    }

    // 4. Open debts.
    const Lista<Deuda> deudas = store.deudasDe(c->id);
    if (!deudas.empty()) {
        auto* bloque = new QVBoxLayout;
        bloque->setSpacing(m::entreFilas);
        bloque->addWidget(encabezado(QStringLiteral("Deudas por cobrar"), nullptr, cuerpo, "tituloDeudas"));
        for (const auto& d : deudas)
            bloque->addWidget(filaDeuda(*d, esDueno, this, cuerpo));
        col->addLayout(bloque);
    }

    // 5. The actions.
    auto* botones = new QWidget(cuerpo);
    botones->setObjectName(QStringLiteral("acciones"));
    auto* flujo = new FlujoLayout(botones, metrica::entreBotones, metrica::entreBotones);
    flujo->setContentsMargins(0, 0, 0, 0);
    for (const clientes::Accion a : clientes::acciones(store, saldo.debe, esDueno)) {
        QPushButton* b = nullptr;
        switch (a) {
        case clientes::Accion::registrarAbono:
            b = botonLleno(QStringLiteral("Registrar abono"), botones, QStringLiteral("payments"));
            b->setObjectName(QStringLiteral("registrarAbono"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::registrarAbono);
            break;
        case clientes::Accion::deuda:
            b = botonContorno(QStringLiteral("Deuda por cobrar"), botones, QStringLiteral("add"));
            b->setObjectName(QStringLiteral("deudaPorCobrar"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::anotarDeuda);
            break;
        case clientes::Accion::nuevaOrden:
            b = botonContorno(QStringLiteral("Nueva orden"), botones, QStringLiteral("add"));
            b->setObjectName(QStringLiteral("nuevaOrden"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::nuevaOrden);
            break;
        case clientes::Accion::nuevaVenta:
            b = botonLleno(QStringLiteral("Nueva venta"), botones, QStringLiteral("shopping_cart"));
            b->setObjectName(QStringLiteral("nuevaVenta"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::nuevaVenta);
            break;
        case clientes::Accion::editar:
            b = botonContorno(QStringLiteral("Editar"), botones, QStringLiteral("edit"));
            b->setObjectName(QStringLiteral("editar"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::editar);
            break;
        case clientes::Accion::cambiarVendedor:
            b = botonContorno(QStringLiteral("Cambiar vendedor"), botones, QStringLiteral("swap_horiz"));
            b->setObjectName(QStringLiteral("cambiarVendedor"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::cambiarVendedor);
            break;
        case clientes::Accion::eliminar:
            b = botonTexto(QStringLiteral("Eliminar"), botones);
            b->setObjectName(QStringLiteral("eliminar"));
            enPeligro(b, QStringLiteral("delete_outline"));
            connect(b, &QPushButton::clicked, this, &DetalleCliente::eliminar);
            break;
        }
        flujo->addWidget(b);
    }
    col->addWidget(botones);

    // 6. The account's newest lines.
    // Only the newest lines are shown: the rest of a long account is counted, never written out.
    const UltimosMovimientos libro = ultimosMovimientosCuenta(store, *c, FechaHora::ahora().aQDateTime(),
                                                              std::size_t(clientes::movimientosVisibles));
    if (libro.total > 0) {
        auto* bloque = new QVBoxLayout;
        bloque->setSpacing(m::entreFilas);
        auto* descargar = new QToolButton;
        descargar->setObjectName(QStringLiteral("descargarEstado"));
        descargar->setToolTip(QStringLiteral("Descargar estado de cuenta"));
        descargar->setCursor(Qt::PointingHandCursor);
        // A tonal button: the accent on its soft partner, following the theme.
        auto pintar = [descargar] {
            const TPalette& pal = TemaOscuro::i().paleta();
            descargar->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 10px; padding: 6px; }")
                                         .arg(pal.acentoSuave.name(QColor::HexArgb)));
            descargar->setIcon(icono(QStringLiteral("download"), pal.acento, m::iconoDescarga));
        };
        pintar();
        connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, descargar, pintar);
        connect(descargar, &QToolButton::clicked, this, &DetalleCliente::estadoDeCuenta);
        bloque->addWidget(encabezado(clientes::tituloHistorial(libro.total), descargar, cuerpo, "tituloHistorial"));
        for (const auto& mov : clientes::ultimosMovimientos(libro.lineas))
            bloque->addWidget(filaMovimiento(mov, cuerpo));
        if (const QString nota = clientes::notaHistorial(libro.total); !nota.isEmpty())
            bloque->addWidget(etiqueta(nota, r::nota, &TPalette::textoSuave, cuerpo, TEtiqueta::Modo::ajustar, "notaHistorial"));
        col->addLayout(bloque);
    }

    // 7. The orders.
    const Lista<Pedido> ordenes = store.ordenesDe(c->id);
    auto* bloque = new QVBoxLayout;
    bloque->setSpacing(m::entreFilas);
    bloque->addWidget(encabezado(clientes::tituloOrdenes(ordenes.size()), nullptr, cuerpo, "tituloOrdenes"));
    if (ordenes.empty()) {
        bloque->addWidget(etiqueta(QStringLiteral("Todavía no tiene órdenes."), r::nota, &TPalette::textoSuave, cuerpo,
                                   TEtiqueta::Modo::ajustar, "sinOrdenes"));
    } else {
        for (std::size_t i = 0; i < ordenes.size() && i < std::size_t(clientes::ordenesVisibles); ++i) {
            auto* fila = new PedidoFila(_servicios, *ordenes[i], true, cuerpo);
            fila->setObjectName(QStringLiteral("pedidoFila"));
            bloque->addWidget(fila);
        }
    }
    col->addLayout(bloque);
}

void DetalleCliente::registrarAbono() { abrirAbono(this, _servicios, cliente()); }

void DetalleCliente::anotarDeuda() { nuevaDeuda(this, _servicios, cliente()); }

void DetalleCliente::nuevaOrden()
{
    if (const auto c = cliente())
        ::nuevaOrden(this, _servicios, *c);
}

void DetalleCliente::nuevaVenta()
{
    const auto c = cliente();
    if (!c)
        return;
    // Only the cart's client changes: its lines stay, and the cart is not told to notify.
    _servicios.carrito.cliente = c;
    const Navegacion navegacion = _servicios.navegacion;
    cerrar();
    navegacion.irA(IdSeccion::catalogo);
}

void DetalleCliente::editar()
{
    const Empleado* s = _servicios.cuenta.vendedor.get();
    editarCliente(this, _servicios.store, cliente(), s ? std::optional<Empleado>(*s) : std::nullopt);
}

void DetalleCliente::cambiarVendedor() { ::cambiarVendedor(this, _servicios, cliente()); }

void DetalleCliente::menuDeuda(const QString& deudaId, const QString& valor)
{
    accionDeuda(this, _servicios.store, deudaId, valor);
}

QCoro::Task<> DetalleCliente::estadoDeCuenta()
{
    const auto c = cliente();
    if (!c || _estadoEnCurso)
        co_return;
    _estadoEnCurso = true;
    QPointer<DetalleCliente> yo(this);
    // The services in this task's own frame: the detail may close while the statement is on its way.
    ServiciosShell s = _servicios;
    co_await compartirEstadoCuenta(this, s, *c);
    if (yo)
        yo->_estadoEnCurso = false;
}

namespace {

QCoro::Task<> preguntarCobrarTodo(QPointer<DetalleCliente> yo, Store& store, QString id, double debe, bool* preguntando)
{
    const auto c = store.cliente(id);
    if (!c)
        co_return;
    *preguntando = true;
    const bool si = co_await confirmar(yo, QStringLiteral("Cobrar todo"), clientes::preguntaCobrarTodo(*c, debe),
                                       QStringLiteral("Cobrar"));
    if (!yo)
        co_return;
    *preguntando = false;
    // What he owes now: a payment recorded elsewhere while the question was open must not be taken twice
    // and left as credit he never paid.
    const auto ahora = store.cliente(id);
    if (!si || !ahora)
        co_return;
    if (const double resto = std::min(debe, store.debeCliente(*ahora)); resto > 0)
        store.registrarAbono(*ahora, QStringLiteral("Cobro total"), resto);
}

QCoro::Task<> preguntarEliminar(QPointer<DetalleCliente> yo, Store& store, QString id, bool* preguntando,
                                bool* eliminadoAqui)
{
    const auto c = store.cliente(id);
    if (!c)
        co_return;
    *preguntando = true;
    const bool si = co_await confirmar(yo, QStringLiteral("Eliminar cliente"), clientes::preguntaEliminar(store, *c),
                                       QStringLiteral("Eliminar"));
    if (!yo)
        co_return;
    *preguntando = false;
    if (!si || !store.cliente(id))
        co_return;
    *eliminadoAqui = true;
    std::erase_if(store.clientes, [&](const auto& x) { return x->id == id; });
    store.notifyListeners(TipoRegistro::clientes);
    cerrarFormulario(yo);
}

} // namespace

void DetalleCliente::cobrarTodo()
{
    if (_preguntando || !(_debe > 0))
        return;
    preguntarCobrarTodo(this, _servicios.store, _id, _debe, &_preguntando);
}

void DetalleCliente::eliminar()
{
    if (_preguntando)
        return;
    preguntarEliminar(this, _servicios.store, _id, &_preguntando, &_eliminadoAqui);
}

void abrirCliente(QWidget* contexto, const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente)
{
    if (!cliente)
        return;
    QPointer<QWidget> donde(contexto);
    auto constructor = [servicios, cliente, donde](Formulario*) -> QWidget* {
        return new DetalleCliente(servicios, cliente, donde);
    };
    // Nothing waits for the sheet: it gives no result.
    abrirFormularioVariante(contexto, std::move(constructor), cliente->nombre);
}
