/*
 * Holds the two stock forms, one for a movement of any kind and one for receiving goods in
 * transit, with the coroutines that open them. Both work alike: the choices are kept in members,
 * each change calls refrescar, which derives the preview again, and guardar repeats the same
 * calculation on the typed text, checks that the product still exists, changes the Store and
 * closes the form with a result. That result's type must be the one ejecutarOperacion is given:
 * bool for a movement, QString for a receipt.
 */
#include "screens/movimientos/movimientos_formulario.h"
#include "screens/movimientos/movimientos_metricas.h"
#include "widgets/desplegable.h"
#include "widgets/numero.h"

#include "data/formato.h"
#include "data/store.h"
#include "screens/movimientos/movimientos_logica.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/flujo.h"
#include "widgets/ui.h"
#include "widgets/ui_rejilla.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A field with the unit code at its right.
QWidget* conSufijo(QLineEdit* campo, TEtiqueta*& sufijo, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    campo->setParent(w);
    l->addWidget(campo, 1);
    sufijo = new TEtiqueta(QString(), rampa::tituloInterruptor, &TPalette::textoSuave, w);
    // FormularioMovimiento::refrescar finds the label by this name, so the two must change
    // together.
    sufijo->setObjectName(QStringLiteral("sufijo"));
    l->addWidget(sufijo);
    return w;
}

// The box on `fondo` with "Stock: 3 → 7 und".
TCard* cajaPrevia(TEtiqueta*& etiqueta, TEtiqueta*& actual, TEtiqueta*& resultado, TEtiqueta* derecha, QWidget* parent)
{
    auto* caja = new TCard(nullptr, QMargins(14, 12, 14, 12), parent);
    caja->setObjectName(QStringLiteral("vistaPrevia"));
    caja->setColor(&TPalette::fondo);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(6);
    etiqueta = new TEtiqueta(QString(), rampa::cuerpo, &TPalette::textoSuave, caja);
    actual = new TEtiqueta(QString(), rampa::tituloInterruptor, &TPalette::texto, caja);
    resultado = new TEtiqueta(QString(), rampa::movimientos::resultadoPrevia, &TPalette::acento, caja);
    fila->addWidget(etiqueta);
    fila->addWidget(actual);
    fila->addWidget(new TIcono(QStringLiteral("arrow_forward"), 16, &TPalette::textoSuave, {}, 0, 0, caja));
    fila->addWidget(resultado);
    fila->addStretch(1);
    // Only the receipt form passes a label for the right side. It arrives without a parent, and
    // the box becomes its owner here.
    if (derecha) {
        derecha->setParent(caja);
        fila->addWidget(derecha);
    }
    caja->cuerpo()->addLayout(fila);
    return caja;
}

} // namespace

// ---- Movement form ---------------------------------------------------------------------------------------

FormularioMovimiento::FormularioMovimiento(Store& store, std::shared_ptr<Producto> producto, QWidget* parent)
    : QWidget(parent), _store(store), _producto(std::move(producto))
{
    setObjectName(QStringLiteral("formularioMovimiento"));
    // The product may be null here, and the size is then empty; the receipt form below has no such
    // case.
    _talla = _producto ? movimientos::primeraTalla(*_producto) : QString();
    auto* col = columnaFormulario(this);

    _selector = new Desplegable(this);
    _selector->setObjectName(QStringLiteral("producto"));
    // elegirProducto uses the chosen row as an index into store.productos, so every product is
    // added, in the list's order and without gaps.
    for (const auto& p : _store.productos)
        _selector->addItem(p->nombre, p->id);
    for (std::size_t i = 0; i < _store.productos.size(); ++i)
        if (_store.productos[i] == _producto)
            _selector->setCurrentIndex(int(i));
    // activated is sent only when the user picks a row, so the setCurrentIndex above, or a later
    // one from code, does not run elegirProducto.
    connect(_selector, &QComboBox::activated, this, &FormularioMovimiento::elegirProducto);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Producto"), _selector, this));

    _filaChips = new QWidget(this);
    _flujoChips = new FlujoLayout(_filaChips, 8, 8);
    _flujoChips->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_filaChips);

    Segmented::Opciones opciones;
    // The segments carry the type as an int, and the callback turns it back into a TipoMovimiento.
    for (const auto& [tipo, etiqueta] : movimientos::tipos())
        opciones.append({int(tipo), etiqueta});
    _tipos = new Segmented(
        int(_tipo), opciones, [this](const QVariant& v) { elegirTipo(TipoMovimiento(v.toInt())); }, this);
    _tipos->setObjectName(QStringLiteral("tipo"));
    col->addWidget(_tipos, 0, Qt::AlignLeft);

    _cantidad = new QLineEdit(this);
    _cantidad->setObjectName(QStringLiteral("cantidad"));
    campoNumerico(_cantidad);
    // The pointer is not kept: refrescar looks the label up, because the unit changes with the
    // product.
    TEtiqueta* sufijo = nullptr;
    _campoCantidad = new CampoEtiquetado(QStringLiteral("Cantidad"), conSufijo(_cantidad, sufijo, this), this);
    col->addWidget(_campoCantidad);
    connect(_cantidad, &QLineEdit::textChanged, this, &FormularioMovimiento::refrescar);
    _motivo = new QLineEdit(this);
    _motivo->setObjectName(QStringLiteral("motivo"));
    col->addWidget(new CampoEtiquetado(QStringLiteral("Motivo (merma, conteo, devolución…)"), _motivo, this));

    col->addWidget(cajaPrevia(_previaEtiqueta, _previaActual, _previaResultado, nullptr, this));
    col->addWidget(new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this));

    // The chips have to exist before refrescar, which checks the one of the current size.
    rehacerChips();
    refrescar();
    // The focus is queued so that it is set after the constructor has returned and the form can be
    // placed in its dialog. QPointer turns null if the field is deleted before that.
    QMetaObject::invokeMethod(
        _cantidad,
        [c = QPointer<QLineEdit>(_cantidad)] {
            if (c)
                c->setFocus();
        },
        Qt::QueuedConnection);
}

ChipTalla::ChipTalla(QWidget* parent) : QPushButton(parent)
{
    comoChip(this);
    // The signal carries a copy, so its text stays the same for the slots even if one of them
    // gives this chip another size.
    connect(this, &QPushButton::clicked, this, [this] { Q_EMIT elegida(QString(_talla)); });
}

void ChipTalla::mostrar(const Datos& datos)
{
    _talla = datos.talla;
    setObjectName(QStringLiteral("talla_") + datos.talla);
    setText(datos.texto);
}

void FormularioMovimiento::rehacerChips()
{
    // Also covers the form without a product, which gets an empty row of chips.
    const bool conTallas = _producto && _producto->tieneTallas();
    std::vector<ChipTalla::Datos> datos;
    if (conTallas)
        for (const auto& [talla, stock] : _producto->tallas)
            datos.push_back({talla, movimientos::chipTalla(talla, stock)});
    // A chip is connected once, when it is made, and reports whichever size mostrar gave it last,
    // so it can serve another product without a new connection.
    llenarColumna(_flujoChips, _chips, datos, [this] {
        auto* chip = new ChipTalla(_filaChips);
        connect(chip, &ChipTalla::elegida, this, &FormularioMovimiento::elegirTalla);
        return chip;
    });
    _filaChips->setVisible(conTallas);
}

QList<QPushButton*> FormularioMovimiento::chipsTallas() const { return {_chips.begin(), _chips.end()}; }

QString FormularioMovimiento::vistaPrevia() const
{
    return _previaEtiqueta->texto() + _previaActual->texto() + QStringLiteral(" → ") + _previaResultado->texto();
}

void FormularioMovimiento::refrescar()
{
    // The type, the product, the size and the typed text are the only inputs; everything below
    // follows from them. That is why the elegir methods just set their member and call this, and
    // why the order of the user's choices does not matter.
    _tipos->setValor(int(_tipo));
    _campoCantidad->setEtiqueta(movimientos::etiquetaCantidad(_tipo));
    const QString unidad = _producto ? _producto->unidad : QString();
    if (auto* s = findChild<TEtiqueta*>(QStringLiteral("sufijo")))
        s->setTexto(unidad);
    const double q = movimientos::cantidad(_cantidad->text());
    // The stock of the chosen size is what the preview starts from, and it is 0 without a product.
    const double a = _producto ? movimientos::actual(*_producto, _talla) : 0.0;
    _previaEtiqueta->setTexto(movimientos::etiquetaVistaPrevia(_talla));
    _previaActual->setTexto(fmtNum(a));
    _previaResultado->setTexto(fmtNum(movimientos::resultado(_tipo, a, q)) + u' ' + unidad);
    for (ChipTalla* c : _chips)
        c->setChecked(c->talla() == _talla);
}

void FormularioMovimiento::elegirProducto(int indice)
{
    // Qt uses -1 for no row, and the test for it must come before the cast to an unsigned index.
    if (indice < 0 || std::size_t(indice) >= _store.productos.size())
        return;
    _producto = _store.productos[std::size_t(indice)];
    // The old size may not exist in the new product, so the first one is chosen before the chips
    // are built and checked.
    _talla = movimientos::primeraTalla(*_producto);
    rehacerChips();
    refrescar();
}

void FormularioMovimiento::elegirTalla(const QString& talla)
{
    _talla = talla;
    refrescar();
}

void FormularioMovimiento::elegirTipo(TipoMovimiento tipo)
{
    _tipo = tipo;
    refrescar();
}

bool FormularioMovimiento::guardar()
{
    const double q = movimientos::cantidad(_cantidad->text());
    const movimientos::Guardar accion = movimientos::alGuardar(_tipo, q);
    // A rejected quantity is the one case with its own message, so it is handled before the silent
    // refusals.
    if (accion == movimientos::Guardar::rechazado) {
        toast(this, movimientos::mensajeNegativo());
        return false;
    }
    // A count typed as "1.23" would otherwise read as 0 and set the stock to nothing.
    if (!camposNumericosLegibles(this) || accion == movimientos::Guardar::nada)
        return false;
    // The form's shared pointer keeps the product's object alive even after it has left the list,
    // so the pointer alone cannot tell whether it is still there; hence the check by id. The
    // dereference below also needs a product, so a form without one has to be turned away here.
    if (!registrosEn(_store.productos, QStringLiteral("Este producto"))
             .vigente(this, _producto ? _producto->id : QString()))
        return false;
    _store.registrarMovimiento(*_producto, _tipo, movimientos::motivo(_motivo->text()), _talla, q);
    cerrarConResultado(this, true);
    return true;
}

QCoro::Task<> ajustarStock(QWidget* contexto, Store& store, std::shared_ptr<Producto> producto)
{
    if (!producto) {
        // Tested before front(), which must not be called on an empty list. Past this point the
        // form is always given a product; the first one is just a start, as the form lets the user
        // pick another.
        if (store.productos.empty()) {
            toast(contexto, QStringLiteral("Primero agrega un producto en Productos."));
            co_return;
        }
        producto = store.productos.front();
    }
    // The product is captured by value and lives as long as the constructor does; the Store is
    // captured by reference and has to outlive the form.
    auto constructor = [&store, producto](Formulario*) -> QWidget* {
        return new FormularioMovimiento(store, producto);
    };
    auto operacion = ejecutarOperacion<bool>(contexto, QStringLiteral("Movimiento de inventario"),
                                             std::move(constructor));
    co_await std::move(operacion);
}

// ---- Receipt of goods in transit ---------------------------------------------------------------------------

FormularioRecibir::FormularioRecibir(Store& store, std::shared_ptr<Producto> producto, QWidget* parent)
    : QWidget(parent), _store(store), _producto(std::move(producto))
{
    setObjectName(QStringLiteral("formularioRecibir"));
    // Dereferenced without a test: the caller must pass a product, as recibirTransito makes sure.
    _talla = movimientos::primeraTalla(*_producto);
    auto* col = columnaFormulario(this);
    col->addWidget(new TEtiqueta(_producto->nombre, rampa::tituloTarjeta, &TPalette::texto, this));
    auto* texto = new TEtiqueta(movimientos::textoEnTransito(*_producto), rampa::ayuda, &TPalette::textoSuave, this);
    texto->setModo(TEtiqueta::Modo::ajustar);
    col->addWidget(texto);
    if (_producto->tieneTallas()) {
        auto* fila = new QWidget(this);
        auto* flujo = new FlujoLayout(fila, 8, 8);
        flujo->setContentsMargins(0, 0, 0, 0);
        // The product cannot change in this form, so its chips are built once, unlike those of the
        // movement form.
        for (const auto& [talla, _] : _producto->tallas) {
            auto* chip = botonChip(QStringLiteral("Talla ") + talla, talla == _talla, fila);
            chip->setObjectName(QStringLiteral("talla_") + talla);
            // The handler outlives the loop, so it takes its own copy of the size.
            connect(chip, &QPushButton::clicked, this, [this, t = talla] { elegirTalla(t); });
            flujo->addWidget(chip);
            _chips.append(chip);
        }
        col->addWidget(fila);
    }
    // Starts with the whole amount in transit, so saving at once receives everything. The text is
    // set before textChanged is connected, so refrescar first runs at the end of the constructor,
    // when the preview labels it writes to exist.
    _cantidad = new QLineEdit(numero::texto(_producto->transito), this);
    _cantidad->setObjectName(QStringLiteral("cantidad"));
    campoNumerico(_cantidad);
    TEtiqueta* sufijo = nullptr;
    QWidget* conUnidad = conSufijo(_cantidad, sufijo, this);
    sufijo->setTexto(_producto->unidad);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Cantidad que llegó"), conUnidad, this));
    connect(_cantidad, &QLineEdit::textChanged, this, &FormularioRecibir::refrescar);
    TEtiqueta* etiqueta = nullptr;
    // Made without a parent, because cajaPrevia takes it over.
    _valor = new TEtiqueta(QString(), rampa::tituloInterruptor, &TPalette::exito);
    col->addWidget(cajaPrevia(etiqueta, _actual, _despues, _valor, this));
    // A fixed label: the preview shows the stock of the whole product, whichever size is chosen.
    etiqueta->setTexto(QStringLiteral("Stock: "));
    col->addWidget(new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this));
    refrescar();
    QMetaObject::invokeMethod(
        _cantidad,
        [c = QPointer<QLineEdit>(_cantidad)] {
            if (c)
                c->setFocus();
        },
        Qt::QueuedConnection);
}

QString FormularioRecibir::resumen() const
{
    return QStringLiteral("Stock: ") + _actual->texto() + QStringLiteral(" → ") + _despues->texto() + u' '
         + _valor->texto();
}

void FormularioRecibir::refrescar()
{
    // guardar makes the same call, so the quantity previewed is the one recorded. With a stock of
    // 3, a quantity of 4 and a cost of 2.5, the box goes from 3 to 7 and the value is a plus sign
    // and the amount 10.
    const double q = movimientos::cantidadRecibida(_cantidad->text(), _producto->transito);
    _actual->setTexto(fmtNum(_producto->stock));
    _despues->setTexto(fmtNum(_producto->stock + q) + u' ' + _producto->unidad);
    // A bolívar cost while no rate is known is unknown, not $0,00.
    _valor->setTexto(_producto->precioDisponible() ? u'+' + fmtMoney(q * _producto->costo()) : kSinTasa);
    for (QPushButton* c : std::as_const(_chips))
        c->setChecked(c->objectName() == QStringLiteral("talla_") + _talla);
}

void FormularioRecibir::elegirTalla(const QString& talla)
{
    _talla = talla;
    refrescar();
}

bool FormularioRecibir::guardar()
{
    if (!camposNumericosLegibles(this))
        return false;
    const double q = movimientos::cantidadRecibida(_cantidad->text(), _producto->transito);
    // Written as a negation so that a value that is not a number is refused too, since every
    // comparison with it is false.
    if (!(q > 0))
        return false;
    if (!registrosEn(_store.productos, QStringLiteral("Este producto")).vigente(this, _producto->id))
        return false;
    // Comes before the toast's text is built, so that text describes the product as the receipt
    // has left it.
    _store.recibirTransito(*_producto, _talla, q);
    // The caller shows the toast once the form is gone.
    cerrarConResultado(this, movimientos::toastRecibido(q, *_producto));
    return true;
}

QCoro::Task<> recibirTransito(QWidget* contexto, Store& store, std::shared_ptr<Producto> producto)
{
    if (!producto)
        co_return;
    auto constructor = [&store, producto](Formulario*) -> QWidget* { return new FormularioRecibir(store, producto); };
    // The last argument gets the QString the form closed with and shows it on the widget it is
    // handed, not on the form.
    auto operacion = ejecutarOperacion<QString>(contexto, QStringLiteral("Recibir mercancía"), std::move(constructor),
                                                [](QWidget* donde, const QString& mensaje) { toast(donde, mensaje); });
    co_await std::move(operacion);
}
