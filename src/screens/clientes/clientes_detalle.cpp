/*
 * Builds a client's detail sheet once and refills it from the store afterwards. construir() lays
 * out the blocks and wires the buttons; recalcular() looks the client up again by id, gets
 * display-ready data from the clientes functions, pours it into the rows and shows or hides each
 * block. Notices and rate changes reach recalcular() through Refresco, so the actions do not
 * redraw the sheet themselves. The questions before collecting or deleting are coroutines that
 * look at the sheet and the store again after the answer, since either may have changed. A client
 * who is gone closes the sheet, and _cerrado stops later refills.
 */
#include "screens/clientes/clientes_detalle.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_detalle_logica.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_pagos.h"
#include "screens/clientes/clientes_piezas.h"
#include "screens/clientes_formulario/clientes_formulario.h"
#include "screens/documentos/documentos_compartir.h"
#include "screens/pedidos/pedido_detalle.h"
#include "screens/pedidos/pedido_fila.h"
#include "screens/pedidos/pedido_formulario.h"
#include "screens/servicios_shell.h"
#include "vendedor/carrito_logica.h"
#include "widgets/caja_redondeada.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/monto.h"
#include "widgets/pieza.h"
#include "widgets/refresco.h"
#include "widgets/tono.h"
#include "widgets/menu_en_ventana.h"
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

// Adds an empty text piece whose content comes later from mostrar() or recalcular(). `anfitrion`
// is the widget that hosts the piece and `fila` only the layout that places it, so nested layouts
// inside one row all share the same host.
PiezaTexto* pieza(QBoxLayout* fila, QWidget* anfitrion, const TipoTexto& tipo, TColor color, PiezaTexto::Modo modo,
                  const char* nombre, int estirar = 0)
{
    auto* p = poner(fila, new PiezaTexto(anfitrion, QString(), tipo, color), estirar);
    p->setModo(modo);
    p->setNombre(QString::fromLatin1(nombre));
    return p;
}

// A heading with an optional element at its right end.
class Encabezado : public QWidget {
public:
    // `derecha` may be created without a parent, as the download button is: it is adopted here.
    // The title takes all the spare width and elides, so a long one gives way to the element and
    // does not push it out.
    Encabezado(QWidget* derecha, QWidget* parent, const char* nombre) : QWidget(parent)
    {
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(8);
        _texto = etiqueta(QString(), r::encabezado, &TPalette::texto, this, TEtiqueta::Modo::elidir, nombre);
        fila->addWidget(_texto, 1);
        if (derecha) {
            derecha->setParent(this);
            fila->addWidget(derecha, 0, Qt::AlignVCenter);
        }
    }
    void mostrar(const QString& texto) { _texto->setTexto(texto); }

private:
    TEtiqueta* _texto;
};

// One line of his contact data: its icon and its text.
class FilaContacto : public TLienzo {
public:
    explicit FilaContacto(QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaContacto"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 0, 0, 0);
        fila->setSpacing(m::iconoTexto);
        // Aligned to the top so that the icon stays beside the first line when the text wraps.
        _icono = poner(fila, new PiezaIcono(this, QString(), m::iconoContacto, &TPalette::textoSuave), 0, Qt::AlignTop);
        _texto = pieza(fila, this, r::contacto, &TPalette::texto, PiezaTexto::Modo::ajustar, "contacto", 1);
    }
    void mostrar(const clientes::LineaContacto& l)
    {
        _icono->setIcono(l.icono);
        _texto->setTexto(l.texto);
    }

private:
    PiezaIcono* _icono;
    PiezaTexto* _texto;
};

// One open debt: reason and due text on the left, the amount on the right, the owner's menu at the end.
class FilaDeudaVista : public CajaRedondeada {
public:
    // `dueno` decides here, once, whether the row has a menu; mostrar() never adds or removes it.
    // A change of viewer therefore needs new rows, which recalcular() makes.
    FilaDeudaVista(DetalleCliente* detalle, bool dueno, QWidget* parent)
        : CajaRedondeada(&TPalette::superficie, m::radioFila, parent), _detalle(detalle)
    {
        setObjectName(QStringLiteral("filaDeuda"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(m::rellenoFila);
        fila->setSpacing(10);
        auto* izq = new QVBoxLayout;
        izq->setSpacing(2);
        _motivo = pieza(izq, this, r::tituloFila, &TPalette::texto, PiezaTexto::Modo::ajustar, "motivo");
        _vence = pieza(izq, this, r::detalleFila, &TPalette::textoSuave, PiezaTexto::Modo::ajustar, "vence");
        _abonado = pieza(izq, this, r::detalleFila, &TPalette::aviso, PiezaTexto::Modo::ajustar, "abonado");
        fila->addLayout(izq, 1);
        _derecha = new QVBoxLayout;
        _derecha->setSpacing(2);
        _monto = pieza(_derecha, this, r::montoFila, &TPalette::texto, PiezaTexto::Modo::encoger, "monto");
        _monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        fila->addLayout(_derecha);
        if (dueno) {
            auto* menu = new QToolButton(this);
            menu->setObjectName(QStringLiteral("opcionesDeuda"));
            menu->setToolTip(QStringLiteral("Opciones"));
            menu->setAutoRaise(true);
            menu->setCursor(Qt::PointingHandCursor);
            menu->setIcon(icono(QStringLiteral("more_vert"), t(parent).textoSuave, 20));
            menu->setPopupMode(QToolButton::InstantPopup);
            // The dots say there is a menu; the style's arrow beside them would say it twice.
            menu->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
            auto* lista = new QMenu(menu);
            mantenerEnVentana(lista);
            // The debt of the moment: the row is refilled with another one when the list moves.
            lista->addAction(QStringLiteral("Marcar como cobrada"), this, [this] { elegir(QStringLiteral("cobrar")); })
                ->setData(QStringLiteral("cobrar"));
            lista->addAction(QStringLiteral("Eliminar"), this, [this] { elegir(QStringLiteral("eliminar")); })
                ->setData(QStringLiteral("eliminar"));
            menu->setMenu(lista);
            fila->addWidget(menu, 0, Qt::AlignVCenter);
        }
    }

    void mostrar(const std::shared_ptr<Deuda>& deuda)
    {
        const clientes::FilaDeuda d = clientes::filaDeuda(*deuda);
        // The id is what the menu later passes on. Each refill replaces it together with the
        // texts, so a choice applies to the debt on display.
        _id = deuda->id;
        setProperty("deudaId", deuda->id);
        setBorde(d.bordePeligro ? TColor(&TPalette::peligro) : TColor(&TPalette::borde), d.bordePeligro ? 0.4 : 1.0);
        _motivo->setTexto(d.motivo);
        _vence->setTexto(d.vence);
        _vence->setColor(colorTono(d.tonoVence).fuerte);
        _abonado->setTexto(d.abonado);
        _abonado->setVisible(!d.abonado.isEmpty());
        _monto->setTexto(d.monto);
        // Under the amount: a bolívar debt's dollars, or a dollar debt's bolívars (shown once a rate is known).
        const bool enBolivares = deuda->enBolivares();
        // Rebuilds the piece under the amount on the first fill, when neither exists yet, or when
        // the currency changes. The first test matters for dollar debts: _enBolivares starts
        // false, so the comparison alone would find nothing to do and leave _bolivares null. A
        // refill with the same currency skips all this and only changes the value below.
        if (!(_dolares || _bolivares) || enBolivares != _enBolivares) {
            if (_dolares) {
                // This piece is a layout item painted on the row, not a widget. It has to leave
                // the layout before it is deleted, or the layout would keep a dangling pointer,
                // and the row has to repaint the area where it stood.
                _derecha->removeItem(_dolares);
                update(_dolares->geometry());
                delete _dolares;
                _dolares = nullptr;
            }
            // A widget leaves its layout by itself when destroyed, and the QPointer then reads
            // null, so no further steps are needed. Deleting null does nothing.
            delete _bolivares;
            if (enBolivares) {
                _dolares = pieza(_derecha, this, r::bajoMonto, &TPalette::textoSuave, PiezaTexto::Modo::encoger,
                                 "dolares");
                _dolares->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
            } else {
                _bolivares = new Bolivares(_detalle->servicios().tasa, d.dolares, std::nullopt, r::bajoMonto.px,
                                           Qt::AlignRight, this);
                _derecha->addWidget(_bolivares);
            }
            _enBolivares = enBolivares;
        }
        // Exactly one of the two exists by now, and it is the one for this currency, so neither
        // branch checks for null.
        if (enBolivares)
            _dolares->setTexto(d.debajo);
        else
            _bolivares->setAmountUsd(d.dolares);
    }

private:
    void elegir(const QString& valor)
    {
        if (_detalle)
            _detalle->menuDeuda(_id, valor);
    }

    QPointer<DetalleCliente> _detalle;
    QString _id;
    PiezaTexto* _motivo;
    PiezaTexto* _vence;
    PiezaTexto* _abonado;
    PiezaTexto* _monto;
    QVBoxLayout* _derecha;
    // Under the amount, one or the other.
    PiezaTexto* _dolares = nullptr;
    QPointer<Bolivares> _bolivares;
    bool _enBolivares = false;
};

// One account line: the kind's circle, the headline and its line, the signed amount and the balance after it.
class FilaMovimientoVista : public TLienzo {
public:
    explicit FilaMovimientoVista(QWidget* parent) : TLienzo(parent)
    {
        setObjectName(QStringLiteral("filaMovimiento"));
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(0, 4, 0, 4);
        fila->setSpacing(12);
        _circulo = new TIcono(QString(), m::iconoMovimiento, &TPalette::exito, &TPalette::exitoSuave,
                              m::circuloMovimiento, m::circuloMovimiento / 2, this);
        fila->addWidget(_circulo, 0, Qt::AlignTop);
        auto* medio = new QVBoxLayout;
        medio->setSpacing(2);
        _concepto = pieza(medio, this, r::tituloFila, &TPalette::texto, PiezaTexto::Modo::elidir, "concepto");
        _linea = pieza(medio, this, r::detalleFila, &TPalette::textoSuave, PiezaTexto::Modo::ajustar, "linea");
        // A long detail (an order's lines) keeps the row to two muted lines.
        _linea->setMaximoLineas(m::lineasMovimiento);
        fila->addLayout(medio, 1);
        auto* der = new QVBoxLayout;
        der->setSpacing(2);
        _monto = pieza(der, this, r::montoFila, &TPalette::exito, PiezaTexto::Modo::encoger, "monto");
        _monto->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        _saldo = pieza(der, this, r::bajoMonto, &TPalette::textoSuave, PiezaTexto::Modo::encoger, "saldo");
        _saldo->setAlineacion(Qt::AlignRight | Qt::AlignVCenter);
        // Keeps the amount and the balance at the top, level with the headline, when the left
        // column grows to more lines.
        der->addStretch(1);
        fila->addLayout(der);
    }

    void mostrar(const MovimientoCuenta& mov)
    {
        const clientes::FilaMovimiento f = clientes::filaMovimiento(mov);
        // One flag picks the colours, the arrow and the tooltip, and the amount takes the same
        // strong tone as the circle, so a row never mixes the signs of money in and money out.
        const TColor fuerte = f.ingreso ? TColor(&TPalette::exito) : TColor(&TPalette::aviso);
        const TColor suave = f.ingreso ? TColor(&TPalette::exitoSuave) : TColor(&TPalette::avisoSuave);
        _circulo->setIcono(f.ingreso ? QStringLiteral("south_west") : QStringLiteral("north_east"));
        _circulo->setColores(fuerte, suave);
        _circulo->setToolTip(f.ingreso ? QStringLiteral("Ingreso") : QStringLiteral("Salida"));
        _concepto->setTexto(f.concepto);
        _linea->setTexto(f.linea);
        _monto->setTexto(f.monto);
        _monto->setColor(fuerte);
        _saldo->setTexto(f.saldo);
    }

private:
    // A widget, for its own tooltip.
    TIcono* _circulo;
    PiezaTexto* _concepto;
    PiezaTexto* _linea;
    PiezaTexto* _monto;
    PiezaTexto* _saldo;
};

} // namespace

// What the sheet shows, built once and refilled on every notice: the focus and the scroll position stay
// where the user left them.
struct DetalleCliente::Partes {
    QWidget* cuerpo = nullptr;
    QVBoxLayout* datos = nullptr;
    Pill* mayorista = nullptr;
    std::vector<FilaContacto*> contactos;
    CajaRedondeada* cajaDebe = nullptr;
    PiezaTexto* debe = nullptr;
    PiezaTexto* partes = nullptr;
    Bolivares* bolivaresDebe = nullptr;
    QPushButton* cobrar = nullptr;
    CajaRedondeada* cajaFavor = nullptr;
    TEtiqueta* favor = nullptr;
    QVBoxLayout* deudas = nullptr;
    Encabezado* tituloDeudas = nullptr;
    std::vector<FilaDeudaVista*> filasDeuda;
    // The kind of viewer that filasDeuda was built for. recalcular() compares it with the present
    // one to know whether the rows still fit.
    bool duenoEnFilas = false;
    // Each button with the action it stands for, in screen order. recalcular() goes through this
    // list to show or hide them.
    std::vector<std::pair<clientes::Accion, QPushButton*>> acciones;
    Encabezado* tituloHistorial = nullptr;
    QVBoxLayout* movimientos = nullptr;
    std::vector<FilaMovimientoVista*> filasMovimiento;
    TEtiqueta* notaHistorial = nullptr;
    Encabezado* tituloOrdenes = nullptr;
    TEtiqueta* sinOrdenes = nullptr;
    // The orders on display, already cut to the visible number. A tapped row's index points into
    // this list, so its order must match the rows.
    Lista<Pedido> pedidos;
    std::unique_ptr<PedidosPintor> pintorPedidos;
    ColumnaTarjetas* ordenes = nullptr;
};

// Only the client's id is kept, so each refill reads whatever the store holds for him at that
// moment. A null client gives an empty id. The blocks are built before the first recalcular(),
// which writes into them without checking that they exist.
DetalleCliente::DetalleCliente(const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente,
                               QWidget* contexto, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _id(cliente ? cliente->id : QString()), _contexto(contexto),
      _p(std::make_unique<Partes>())
{
    setObjectName(QStringLiteral("detalleCliente"));
    _columna = new QVBoxLayout(this);
    _columna->setContentsMargins(0, 0, 0, 0);
    _columna->setSpacing(m::entreBloques);
    construir();
    _refresco = new Refresco(this, [this] { recalcular(); });
    // The sheet mixes contact data, debts, account lines and orders, so it follows every type of
    // record instead of a selection.
    _refresco->seguir(_servicios.store, kTodosLosTipos);
    // "Debe …" of a debt in bolívares follows the rate.
    _refresco->seguirTasa(_servicios.tasa);
    recalcular();
}

// Members are destroyed before QWidget's own destructor deletes the child widgets. Left to the
// widget tree, the column would outlive _p and with it the painter it draws from. Deleting a child
// here also takes it out of its parent, so it is not deleted twice.
DetalleCliente::~DetalleCliente()
{
    // The orders paint from their painter: they go first.
    delete _p->ordenes;
}

// Creates each block once, in the order it has on screen, and leaves texts and visibility to
// recalcular(). Pointers that the refill needs go into Partes; the rest belongs to the widget
// tree.
void DetalleCliente::construir()
{
    Partes& p = *_p;
    auto* cuerpo = new QWidget(this);
    p.cuerpo = cuerpo;
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(m::entreBloques);
    _columna->addWidget(cuerpo);

    // 1–2. Wholesale pill and contact lines.
    p.datos = new QVBoxLayout;
    p.datos->setSpacing(m::entreFilas);
    p.mayorista = new Pill(QStringLiteral("Mayorista"), &TPalette::acento, &TPalette::acentoSuave, false, cuerpo);
    p.mayorista->setObjectName(QStringLiteral("mayorista"));
    // The pill sits in the same layout that later receives the contact rows, and it is added first
    // so that it stays above them.
    p.datos->addWidget(p.mayorista, 0, Qt::AlignLeft);
    col->addLayout(p.datos);

    // 3. The balance box: what he owes, or his credit.
    {
        auto* caja = new CajaRedondeada(&TPalette::avisoSuave, m::radioCaja, cuerpo);
        caja->setMargen(0.5);
        caja->setObjectName(QStringLiteral("cajaDebe"));
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(m::rellenoCaja);
        fila->setSpacing(12);
        poner(fila, new PiezaIcono(caja, QStringLiteral("receipt_long"), m::iconoCaja, &TPalette::aviso), 0,
              Qt::AlignTop);
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        p.debe = pieza(textos, caja, r::saldo, &TPalette::aviso, PiezaTexto::Modo::encoger, "debe");
        p.partes = pieza(textos, caja, r::partesSaldo, &TPalette::aviso, PiezaTexto::Modo::ajustar, "partes");
        // The 0 is only a starting value: recalcular() sets the debt whenever it shows this box.
        p.bolivaresDebe = new Bolivares(_servicios.tasa, 0, std::nullopt, 12, Qt::AlignLeft, caja);
        textos->addWidget(p.bolivaresDebe);
        fila->addLayout(textos, 1);
        p.cobrar = botonTexto(QStringLiteral("Cobrar todo"), caja);
        p.cobrar->setObjectName(QStringLiteral("cobrarTodo"));
        connect(p.cobrar, &QPushButton::clicked, this, &DetalleCliente::cobrarTodo);
        fila->addWidget(p.cobrar, 0, Qt::AlignVCenter);
        col->addWidget(caja);
        p.cajaDebe = caja;
    }
    {
        auto* caja = new CajaRedondeada(&TPalette::exitoSuave, m::radioCaja, cuerpo);
        caja->setMargen(0.5);
        caja->setObjectName(QStringLiteral("cajaFavor"));
        auto* fila = new QHBoxLayout(caja);
        fila->setContentsMargins(m::rellenoCaja);
        p.favor = etiqueta(QString(), r::favor, &TPalette::exito, caja, TEtiqueta::Modo::ajustar, "favor");
        fila->addWidget(p.favor, 1);
        col->addWidget(caja);
        p.cajaFavor = caja;
    }

    // 4. Open debts.
    p.deudas = new QVBoxLayout;
    p.deudas->setSpacing(m::entreFilas);
    p.tituloDeudas = new Encabezado(nullptr, cuerpo, "tituloDeudas");
    p.tituloDeudas->mostrar(QStringLiteral("Deudas por cobrar"));
    // The heading shares its layout with the debt rows, which are added below it during the
    // refills.
    p.deudas->addWidget(p.tituloDeudas);
    col->addLayout(p.deudas);

    // 5. The actions, in the one order they ever show in; those that do not apply are hidden.
    auto* botones = new QWidget(cuerpo);
    botones->setObjectName(QStringLiteral("acciones"));
    auto* flujo = new FlujoLayout(botones, metrica::entreBotones, metrica::entreBotones);
    flujo->setContentsMargins(0, 0, 0, 0);
    // Names a button, connects it, adds it to the flow and records its action. The order of the
    // calls below is the order on screen. A new action needs a call here and also has to be
    // returned by clientes::acciones, or recalcular() will keep its button hidden.
    auto accion = [&](clientes::Accion a, QPushButton* b, const char* nombre, void (DetalleCliente::*hacer)()) {
        b->setObjectName(QString::fromLatin1(nombre));
        connect(b, &QPushButton::clicked, this, hacer);
        flujo->addWidget(b);
        p.acciones.emplace_back(a, b);
    };
    accion(clientes::Accion::registrarAbono,
           botonLleno(QStringLiteral("Registrar abono"), botones, QStringLiteral("payments")), "registrarAbono",
           &DetalleCliente::registrarAbono);
    accion(clientes::Accion::deuda, botonContorno(QStringLiteral("Deuda por cobrar"), botones, QStringLiteral("add")),
           "deudaPorCobrar", &DetalleCliente::anotarDeuda);
    accion(clientes::Accion::nuevaOrden, botonContorno(QStringLiteral("Nueva orden"), botones, QStringLiteral("add")),
           "nuevaOrden", &DetalleCliente::nuevaOrden);
    accion(clientes::Accion::nuevaVenta,
           botonLleno(QStringLiteral("Nueva venta"), botones, QStringLiteral("shopping_cart")), "nuevaVenta",
           &DetalleCliente::nuevaVenta);
    accion(clientes::Accion::editar, botonContorno(QStringLiteral("Editar"), botones, QStringLiteral("edit")), "editar",
           &DetalleCliente::editar);
    accion(clientes::Accion::cambiarVendedor,
           botonContorno(QStringLiteral("Cambiar vendedor"), botones, QStringLiteral("swap_horiz")), "cambiarVendedor",
           &DetalleCliente::cambiarVendedor);
    {
        // Made apart from the others because the danger style has to be applied to the button
        // before it is registered.
        QPushButton* b = botonTexto(QStringLiteral("Eliminar"), botones);
        enPeligro(b, {.borde = false, .icono = QStringLiteral("delete_outline"), .conLaMezcla = true});
        accion(clientes::Accion::eliminar, b, "eliminar", &DetalleCliente::eliminar);
    }
    col->addWidget(botones);

    // 6. The account's newest lines.
    {
        auto* bloque = new QVBoxLayout;
        bloque->setSpacing(m::entreFilas);
        auto* descargar = new QToolButton;
        descargar->setObjectName(QStringLiteral("descargarEstado"));
        descargar->setToolTip(QStringLiteral("Descargar estado de cuenta"));
        descargar->setCursor(Qt::PointingHandCursor);
        // A tonal button: the accent on its soft partner, following the theme.
        auto pintar = [descargar] {
            const TPalette& pal = TemaOscuro::i().paleta();
            // HexArgb writes the alpha into the colour name, while the default #RRGGBB form would
            // lose it and paint a translucent tone as solid.
            descargar->setStyleSheet(
                QStringLiteral("QToolButton { background: %1; border-radius: 10px; padding: 6px; }")
                    .arg(pal.acentoSuave.name(QColor::HexArgb)));
            descargar->setIcon(icono(QStringLiteral("download"), pal.acento, m::iconoDescarga));
        };
        // Painted once now and again at each palette change, reading the palette afresh each time.
        // The button is also the connection's context object, so the connection ends with it and
        // the captured pointer is not used after its death.
        pintar();
        connect(&TemaOscuro::i(), &TemaOscuro::paletaCambio, descargar, pintar);
        connect(descargar, &QToolButton::clicked, this, &DetalleCliente::estadoDeCuenta);
        p.tituloHistorial = new Encabezado(descargar, cuerpo, "tituloHistorial");
        bloque->addWidget(p.tituloHistorial);
        // The lines in a column of their own, so that the note stays under them however many there are.
        auto* lineas = new QWidget(cuerpo);
        // This container also lets recalcular() hide all the lines at once, through the layout's
        // parentWidget().
        p.movimientos = new QVBoxLayout(lineas);
        p.movimientos->setContentsMargins(0, 0, 0, 0);
        p.movimientos->setSpacing(m::entreFilas);
        bloque->addWidget(lineas);
        p.notaHistorial = etiqueta(QString(), r::nota, &TPalette::textoSuave, cuerpo, TEtiqueta::Modo::ajustar,
                                   "notaHistorial");
        bloque->addWidget(p.notaHistorial);
        col->addLayout(bloque);
    }

    // 7. The orders.
    {
        auto* bloque = new QVBoxLayout;
        bloque->setSpacing(m::entreFilas);
        p.tituloOrdenes = new Encabezado(nullptr, cuerpo, "tituloOrdenes");
        bloque->addWidget(p.tituloOrdenes);
        p.sinOrdenes = etiqueta(QStringLiteral("Todavía no tiene órdenes."), r::nota, &TPalette::textoSuave, cuerpo,
                                TEtiqueta::Modo::ajustar, "sinOrdenes");
        bloque->addWidget(p.sinOrdenes);
        // The compact state is passed as a function, not as a fixed value, so it can be asked for
        // again later. The hook further down repaints the rows when that state changes.
        p.pintorPedidos = std::make_unique<PedidosPintor>(
            p.pedidos, _servicios.tasa, true, [this] { return compacto(this); }, false);
        p.ordenes = new ColumnaTarjetas(p.pintorPedidos.get(), m::entreFilas, cuerpo);
        p.ordenes->setObjectName(QStringLiteral("ordenes"));
        // The rows take their own height and no more, whatever room is left around them.
        {
            QSizePolicy pol = p.ordenes->sizePolicy();
            pol.setVerticalPolicy(QSizePolicy::Fixed);
            p.ordenes->setSizePolicy(pol);
        }
        // The signal brings only a row number, which _p->pedidos turns into an order. The bounds
        // are checked against the list as it is at the moment of the tap, since a refill may have
        // shortened it.
        connect(p.ordenes, &ColumnaTarjetas::tocada, this, [this](int fila) {
            if (fila >= 0 && std::size_t(fila) < _p->pedidos.size())
                abrirPedido(this, _servicios, *_p->pedidos[std::size_t(fila)]);
        });
        alCambiarCompacto(this, [this](bool) { _p->ordenes->repintar(); });
        bloque->addWidget(p.ordenes);
        col->addLayout(bloque);
    }
}

// Looked up on each call and never cached. The result is null once he has been deleted, so a
// caller that dereferences it has to check first.
std::shared_ptr<Cliente> DetalleCliente::cliente() const { return _servicios.store.cliente(_id); }

// An account without a seller is the owner's. It is asked again at each refill, because the answer
// decides the debt menus, the collect button and the set of actions.
bool DetalleCliente::dueno() const { return !_servicios.cuenta.vendedor; }

void DetalleCliente::cerrar()
{
    // Raised before the form closes, so a notice that arrives while the sheet is going away finds
    // recalcular() returning at once and does not close it a second time.
    _cerrado = true;
    cerrarFormulario(this);
}

// Refills the blocks from top to bottom with what the store holds now. It can be called at any
// time: after closing it does nothing, and without a client it closes the sheet. Existing widgets
// are reused; only the debt rows are thrown away, when the kind of viewer changes.
void DetalleCliente::recalcular()
{
    if (_cerrado)
        return;
    const auto c = cliente();
    // The toast appears on the widget that opened the sheet if it still exists, otherwise on the
    // sheet's own window. A deletion made from this sheet gives no toast, since the user has just
    // confirmed it.
    if (!c) {
        // Gone by sync (or from another view): nothing here may act on him any more.
        if (!_eliminadoAqui)
            toast(_contexto ? _contexto.data() : window(), clienteYaNoEsta());
        cerrar();
        return;
    }
    Store& store = _servicios.store;
    const bool esDueno = dueno();
    Partes& p = *_p;
    QWidget* cuerpo = p.cuerpo;

    // 1–2. Wholesale pill and contact lines.
    p.mayorista->setVisible(c->mayorista);
    // The factory captures `cuerpo` by value, so new rows get the same parent as the rest of the
    // sheet.
    llenarColumna(p.datos, p.contactos, clientes::lineasContacto(store, *c, esDueno),
                  [cuerpo] { return new FilaContacto(cuerpo); });

    // 3. The balance box.
    const clientes::CajaSaldo saldo = clientes::cajaSaldo(store, *c);
    // Kept for cobrarTodo(), which names this amount in its question. It is the figure the user
    // sees on the box at that moment.
    _debe = saldo.debe;
    // The two boxes exclude each other, and when the balance is of neither type both stay hidden.
    const bool debe = saldo.tipo == clientes::CajaSaldo::Tipo::debe;
    p.cajaDebe->setVisible(debe);
    p.cajaFavor->setVisible(saldo.tipo == clientes::CajaSaldo::Tipo::favor);
    if (debe) {
        p.debe->setTexto(saldo.titulo);
        p.partes->setTexto(saldo.partes);
        p.partes->setVisible(!saldo.partes.isEmpty());
        p.bolivaresDebe->setAmountUsd(saldo.debe);
        p.cobrar->setVisible(esDueno);
    } else if (saldo.tipo == clientes::CajaSaldo::Tipo::favor) {
        p.favor->setTexto(saldo.titulo);
    }

    // 4. Open debts. The owner's rows carry a menu: a change of who looks makes them again.
    const Lista<Deuda> deudas = store.deudasDe(c->id);
    // The vector is cleared along with the rows so that llenarColumna finds no dangling pointers
    // and makes new rows with the right menu. For the owner this also runs on the first refill,
    // with an empty list, because duenoEnFilas starts as false.
    if (esDueno != p.duenoEnFilas) {
        for (FilaDeudaVista* f : p.filasDeuda)
            delete f;
        p.filasDeuda.clear();
        p.duenoEnFilas = esDueno;
    }
    p.tituloDeudas->setVisible(!deudas.empty());
    llenarColumna(p.deudas, p.filasDeuda, deudas,
                  [this, esDueno, cuerpo] { return new FilaDeudaVista(this, esDueno, cuerpo); });

    // 5. The actions.
    const std::vector<clientes::Accion> acciones = clientes::acciones(store, saldo.debe, esDueno);
    // Goes through the buttons and not through the returned list, so each one is set either way:
    // shown if its action is in the list, hidden if not. Their order on screen stays that of
    // construir(), whatever order the list has.
    for (const auto& [a, b] : p.acciones)
        b->setVisible(std::find(acciones.begin(), acciones.end(), a) != acciones.end());

    // 6. The account's newest lines.
    // Only the newest lines are shown: the rest of a long account is counted, never written out.
    const UltimosMovimientos libro = ultimosMovimientosCuenta(store, *c, FechaHora::ahora().aQDateTime(),
                                                              std::size_t(clientes::movimientosVisibles));
    // `total` counts the whole account, while `lineas` holds only the newest ones. With 40
    // movements the heading and the note are made from 40, though fewer rows are drawn. With none,
    // the heading, the lines and the note are all hidden.
    const bool historial = libro.total > 0;
    p.tituloHistorial->setVisible(historial);
    p.movimientos->parentWidget()->setVisible(historial);
    // Without history the column is refilled with an empty list instead of being skipped, so it
    // does not hold on to lines from an earlier refill.
    llenarColumna(p.movimientos, p.filasMovimiento,
                  historial ? clientes::ultimosMovimientos(libro.lineas) : std::vector<MovimientoCuenta>{},
                  [cuerpo] { return new FilaMovimientoVista(cuerpo); });
    const QString nota = historial ? clientes::notaHistorial(libro.total) : QString();
    if (historial)
        p.tituloHistorial->mostrar(clientes::tituloHistorial(libro.total));
    p.notaHistorial->setTexto(nota);
    p.notaHistorial->setVisible(!nota.isEmpty());

    // 7. The orders.
    const Lista<Pedido> ordenes = store.ordenesDe(c->id);
    // The title gets the full number of orders, taken before the list is cut to those that are
    // drawn.
    p.tituloOrdenes->mostrar(clientes::tituloOrdenes(ordenes.size()));
    p.sinOrdenes->setVisible(ordenes.empty());
    // std::min keeps the end iterator inside the list: with 2 orders and a higher limit it is
    // begin + 2, and with more orders than the limit it stops at the limit.
    p.pedidos.assign(ordenes.begin(),
                     ordenes.begin()
                         + std::ptrdiff_t(std::min(ordenes.size(), std::size_t(clientes::ordenesVisibles))));
    // Has to follow the assignment above, so that the column works out its rows from the new list
    // and taps find the right order.
    p.ordenes->recalcular();
    p.ordenes->setVisible(!ordenes.empty());
}

void DetalleCliente::registrarAbono() { abrirAbono(this, _servicios, cliente()); }

void DetalleCliente::anotarDeuda() { nuevaDeuda(this, _servicios, cliente()); }

// The leading :: reaches the free function of the same name; without it the lookup would stop at
// this member, which takes no arguments. cambiarVendedor() does the same.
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
    // Copied before closing, because the sheet, and _servicios with it, may not outlive cerrar().
    // The lines after it use only this local.
    const Navegacion navegacion = _servicios.navegacion;
    cerrar();
    navegacion.irA(IdSeccion::catalogo);
}

void DetalleCliente::editar()
{
    // The seller is null when the owner is looking, and the form then gets nullopt. Otherwise it
    // gets a copy of the seller, which does not depend on the account's pointer.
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
    // A second click while a statement is on its way is ignored. The local `c` also keeps the
    // client alive across the wait, even if the store drops him meanwhile.
    if (!c || _estadoEnCurso)
        co_return;
    _estadoEnCurso = true;
    // The services in this task's own frame: the detail may close while the statement is on its way.
    ServiciosShell s = _servicios;
    auto estado = compartirEstadoCuenta(this, s, *c);
    auto espera = esperarEnVista(this, std::move(estado),
                                 AvisoDeFallo::registro(QStringLiteral("DetalleCliente.estadoDeCuenta")));
    // `viva` tells whether the sheet still exists. If it does not, _estadoEnCurso is gone with it
    // and must not be written. If it does, the flag drops without a look at how the task ended, so
    // the button works again.
    const EnVista<void> hecho = co_await std::move(espera);
    if (hecho.viva)
        _estadoEnCurso = false;
}

namespace {

// A free function, so that the frame holds everything it needs by value and does not rely on
// `this` after the wait. `preguntando` points into the sheet and may be used only while `yo` is
// not null. The store is a reference and has to outlive the question.
QCoro::Task<> preguntarCobrarTodo(QPointer<DetalleCliente> yo, Store& store, QString id, double debe, bool* preguntando)
{
    const auto c = store.cliente(id);
    if (!c)
        co_return;
    *preguntando = true;
    const bool si = co_await confirmar(yo, QStringLiteral("Cobrar todo"), clientes::preguntaCobrarTodo(*c, debe),
                                       QStringLiteral("Cobrar"));
    // Checked before anything else: if the sheet closed during the question the answer is dropped,
    // even a yes, and the flag no longer exists. With the sheet alive, the flag is lowered before
    // the answer is looked at, so a no also allows a new question.
    if (!yo)
        co_return;
    *preguntando = false;
    // What he owes now: a payment recorded elsewhere while the question was open must not be taken twice
    // and left as credit he never paid.
    const auto ahora = store.cliente(id);
    if (!si || !ahora)
        co_return;
    // Takes the smaller of the amount asked about and the present debt. If the question said 50
    // and 20 were paid meanwhile, 30 is recorded; if the debt grew to 70, only the 50 he was asked
    // for. At 0 nothing is recorded.
    if (const double resto = std::min(debe, store.debeCliente(*ahora)); resto > 0)
        store.registrarAbono(*ahora, QStringLiteral("Cobro total"), resto);
}

// Works like preguntarCobrarTodo(), with a second pointer into the sheet: both flags may be
// written only after `yo` has been checked.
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
    // Looks the client up again, since he may have been removed elsewhere during the question;
    // there is then nothing left to delete or announce.
    if (!si || !store.cliente(id))
        co_return;
    *eliminadoAqui = true;
    // The order matters: the flag is already up when the notice goes out, so the recalcular() it
    // causes finds no client but shows no toast. The list is changed directly, so the notice has
    // to be sent by hand for other views to learn of it.
    std::erase_if(store.clientes, [&](const auto& x) { return x->id == id; });
    store.notifyListeners(TipoRegistro::clientes);
    cerrarFormulario(yo);
}

} // namespace

void DetalleCliente::cobrarTodo()
{
    // Written as !(x > 0) so that a NaN is turned away along with zero and negative amounts.
    if (_preguntando || !(_debe > 0))
        return;
    // The task is started and not awaited. It runs at once up to the question, so _preguntando is
    // already true when this returns and a second click stops at the check above.
    preguntarCobrarTodo(this, _servicios.store, _id, _debe, &_preguntando);
}

void DetalleCliente::eliminar()
{
    // The flag is shared with cobrarTodo(), so only one of the two questions can be open at a
    // time.
    if (_preguntando)
        return;
    preguntarEliminar(this, _servicios.store, _id, &_preguntando, &_eliminadoAqui);
}

void abrirCliente(QWidget* contexto, const ServiciosShell& servicios, const std::shared_ptr<Cliente>& cliente)
{
    if (!cliente)
        return;
    // The sheet may be built after this function returns, and `contexto` may be gone by then. The
    // QPointer then reads null, where a raw pointer would dangle. The services and the client are
    // captured by value for the same reason.
    QPointer<QWidget> donde(contexto);
    auto constructor = [servicios, cliente, donde](Formulario* f) -> QWidget* {
        return new DetalleCliente(servicios, cliente, donde, f->padreCuerpo());
    };
    // Nothing waits for the sheet: it gives no result.
    abrirFormularioVariante(contexto, std::move(constructor), cliente->nombre);
}
