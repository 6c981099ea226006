/*
 * Builds and runs the product form. The widgets write into a shared working state, and rules in
 * producto_editor decide what that state means. An edit goes through leerCampos, which copies the
 * fields into the state, and mostly on to refrescar, which redraws what depends on it. Operations
 * that change the state themselves read the fields first, then write the new values back. The
 * _cargando flag mutes both directions while fields are built or rewritten. Pictures are stored
 * and deleted by detached tasks, so editarProducto and the photo code keep the state alive beyond
 * the widget and clean up pictures nobody kept.
 */
#include "screens/productos/producto_editor.h"
#include "widgets/desplegable.h"
#include "widgets/numero.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "base/monto_logica.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/espera_vista.h"
#include "widgets/formulario_registro.h"
#include "widgets/foto.h"
#include "widgets/imagen_origen.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"
#include "widgets/ui_rejilla.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Gives 0 when there is no rate or the rate is not positive, so callers have one value for "no
// usable rate": 40 stays 40, while an empty value or -1 becomes 0.
double tasaDelDia(const Tasa& tasa)
{
    const auto v = tasa.valor();
    return v && *v > 0 ? *v : 0.0;
}

// A field with its label and a muted line under it.
QWidget* conPista(const QString& etiqueta, QWidget* campo, TEtiqueta* pista, QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(new CampoEtiquetado(etiqueta, campo, w));
    pista->setParent(w);
    pista->setModo(TEtiqueta::Modo::ajustar);
    l->addWidget(pista);
    return w;
}

// A throwaway product with just the four fields the photo widget is given here; the rest keep
// their defaults. It is built from the working state, so the preview follows unsaved choices and
// nothing in the store is touched.
Producto vistaPrevia(const producto_editor::Estado& e)
{
    Producto p;
    p.id = e.id;
    p.nombre = e.nombre;
    p.cat = e.cat;
    p.imagen = e.foto;
    return p;
}

} // namespace

// _cargando starts out true, so a signal fired while the sections are being built cannot make
// leerCampos or refrescar use fields that do not exist yet. The sections also run in the order
// they appear, since each one appends to the same column.
EditorProducto::EditorProducto(Store& store, Tasa& tasa, NegocioImagenes negocio,
                               std::shared_ptr<producto_editor::Estado> estado, QWidget* parent)
    : QWidget(parent), _store(store), _tasa(tasa), _negocio(std::move(negocio)), _estado(std::move(estado))
{
    setObjectName(QStringLiteral("editorProducto"));
    auto* col = columnaFormulario(this);
    seccionFoto(col);
    seccionDatos(col);
    seccionMoneda(col);
    seccionPrecios(col);
    seccionMargen(col);
    seccionTallas(col);
    seccionStock(col);
    _acciones = new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);

    // Needs the grid made by seccionTallas. The flag is lowered only after this, once every field
    // exists, and the first refrescar then fills in the hints, the notes and the visible pages.
    rehacerTallas();
    _cargando = false;
    refrescar();
    // Some colours are computed from the current theme in refrescar, such as the style sheet of
    // "Quitar", so a theme change has to run it again.
    connect(&temaOscuro(), &TemaOscuro::cambio, this, &EditorProducto::refrescar);
}

// The photo: its preview, "Agregar foto" / "Cambiar" and "Quitar".
void EditorProducto::seccionFoto(QVBoxLayout* col)
{
    const producto_editor::Estado& e = *_estado;
    auto* filaFoto = new QHBoxLayout;
    filaFoto->setSpacing(metrica::entreCampos);
    // The preview, or while a picture is being stored a box with a small spinner.
    _pilaFoto = new QStackedWidget(this);
    // A fixed size keeps the row from moving when the stack switches between its pages: 0 is the
    // preview, 1 the busy box. refrescar picks the page by these indexes.
    _pilaFoto->setFixedSize(84, 84);
    _vistaFoto = new FotoProducto(vistaPrevia(e), FotoProducto::coloresDe(_store), 14, 30, 250, _pilaFoto);
    _pilaFoto->addWidget(_vistaFoto);
    auto* ocupada = new TCard(nullptr, QMargins(22, 22, 22, 22), _pilaFoto);
    ocupada->setObjectName(QStringLiteral("fotoOcupada"));
    ocupada->setColor(&TPalette::fondo);
    auto* giro = new QProgressBar(ocupada);
    // An empty range makes QProgressBar show a moving busy indicator instead of a percentage.
    giro->setRange(0, 0);
    giro->setTextVisible(false);
    giro->setFixedHeight(4);
    ocupada->cuerpo()->addWidget(giro, 0, Qt::AlignVCenter);
    _pilaFoto->addWidget(ocupada);
    filaFoto->addWidget(_pilaFoto, 0, Qt::AlignTop);
    auto* textosFoto = new QVBoxLayout;
    textosFoto->setSpacing(4);
    textosFoto->addWidget(new TEtiqueta(QStringLiteral("Foto del producto"), rampa::tituloInterruptor, &TPalette::texto,
                                        this));
    textosFoto->addWidget(new TEtiqueta(QStringLiteral("Sale en el catálogo y en el PDF."), rampa::ayuda,
                                        &TPalette::textoSuave, this));
    auto* botonesFoto = new QHBoxLayout;
    botonesFoto->setSpacing(metrica::entreBotones);
    _botonFoto = botonContorno(QStringLiteral("Agregar foto"), this, QStringLiteral("photo_camera"));
    _botonFoto->setObjectName(QStringLiteral("botonFoto"));
    _quitarFoto = botonTexto(QStringLiteral("Quitar"), this);
    _quitarFoto->setObjectName(QStringLiteral("quitarFoto"));
    botonesFoto->addWidget(_botonFoto);
    botonesFoto->addWidget(_quitarFoto);
    botonesFoto->addStretch(1);
    textosFoto->addLayout(botonesFoto);
    filaFoto->addLayout(textosFoto, 1);
    col->addLayout(filaFoto);
    // The returned task is not awaited: a QCoro task starts at once and runs on by itself. The
    // outcome comes back through the callbacks that elegirFoto hands over.
    connect(_botonFoto, &QPushButton::clicked, this, [this] { elegirFoto(); });
    connect(_quitarFoto, &QPushButton::clicked, this, &EditorProducto::quitarFoto);
}

// Name, SKU, unit, category and supplier.
void EditorProducto::seccionDatos(QVBoxLayout* col)
{
    const producto_editor::Estado& e = *_estado;
    _nombre = lineaDeCampo(QStringLiteral("nombre"), e.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nombre del producto"), _nombre, this));
    _sku = lineaDeCampo(QStringLiteral("sku"), e.sku, this);
    _unidad = new Desplegable(this);
    _unidad->setObjectName(QStringLiteral("unidad"));
    for (const producto_editor::Unidad& u : producto_editor::unidades())
        _unidad->addItem(u.etiqueta, u.codigo);
    // findData gives -1 for a code that is not in the list, which leaves the box with no
    // selection. The state keeps its own value until the user picks something.
    _unidad->setCurrentIndex(_unidad->findData(e.unidad));
    col->addLayout(filaDeCampos(new CampoEtiquetado(QStringLiteral("SKU / código"), _sku, this),
                                new CampoEtiquetado(QStringLiteral("Se vende por"), _unidad, this)));
    _categoria = new Desplegable(this);
    _categoria->setObjectName(QStringLiteral("categoria"));
    for (const auto& c : _store.categorias)
        _categoria->addItem(c->nombre, c->id);
    _categoria->setCurrentIndex(_categoria->findData(e.cat));
    _proveedor = new Desplegable(this);
    _proveedor->setObjectName(QStringLiteral("proveedor"));
    for (const auto& p : _store.proveedores)
        _proveedor->addItem(p->nombre, p->id);
    _proveedor->setCurrentIndex(_proveedor->findData(e.prov));
    col->addLayout(filaDeCampos(new CampoEtiquetado(QStringLiteral("Categoría"), _categoria, this),
                                new CampoEtiquetado(QStringLiteral("Proveedor"), _proveedor, this)));
    // `activated` fires for a choice by the user and not for setCurrentIndex, so filling these
    // boxes never writes to the state.
    connect(_unidad, &QComboBox::activated, this, [this](int i) {
        producto_editor::elegirUnidad(*_estado, _unidad->itemData(i).toString());
        refrescar();
    });
    connect(_categoria, &QComboBox::activated, this, [this](int i) {
        const QString id = _categoria->itemData(i).toString();
        // An entry without an id leaves the previous category in place.
        if (!id.isEmpty())
            _estado->cat = id;
        // The category is part of what the preview is drawn from, so the photo has to be set
        // again.
        refrescar();
    });
    connect(_proveedor, &QComboBox::activated, this, [this](int i) {
        const QString id = _proveedor->itemData(i).toString();
        if (!id.isEmpty())
            _estado->prov = id;
    });
}

// The currency the prices are in, and the note about the rate.
void EditorProducto::seccionMoneda(QVBoxLayout* col)
{
    const producto_editor::Estado& e = *_estado;
    auto* filaMoneda = new QHBoxLayout;
    filaMoneda->addWidget(new TEtiqueta(QStringLiteral("Precios en"), rampa::tituloInterruptor, &TPalette::texto,
                                        this));
    filaMoneda->addStretch(1);
    // The control reports a choice through its callback and refrescar sets its value back from the
    // state, so the state decides which currency is shown as chosen.
    _moneda = new Segmented(
        e.moneda,
        {{QStringLiteral("USD"), QStringLiteral("Dólares")}, {QStringLiteral("VES"), QStringLiteral("Bolívares")}},
        [this](const QVariant& v) { elegirMoneda(v.toString()); }, this);
    _moneda->setObjectName(QStringLiteral("moneda"));
    filaMoneda->addWidget(_moneda);
    col->addLayout(filaMoneda);
    _notaMoneda = new TEtiqueta(QString(), rampa::ayuda, &TPalette::textoSuave, this);
    _notaMoneda->setObjectName(QStringLiteral("notaMoneda"));
    _notaMoneda->setModo(TEtiqueta::Modo::ajustar);
    col->addWidget(_notaMoneda);
}

// Cost, price, offer, wholesale and pack prices.
void EditorProducto::seccionPrecios(QVBoxLayout* col)
{
    col->addLayout(filaDeCampos(campoDinero("costo", QStringLiteral("Costo"), &producto_editor::Estado::costo),
                                campoDinero("precio", QStringLiteral("Precio unidad"),
                                            &producto_editor::Estado::precio)));
    col->addLayout(filaDeCampos(campoDinero("oferta", QStringLiteral("Oferta (0 = sin oferta)"),
                                            &producto_editor::Estado::oferta),
                                campoDinero("mayor", QStringLiteral("Precio mayor"), &producto_editor::Estado::mayor)));
    auto* notaMayor = new TEtiqueta(
        QStringLiteral("El precio mayor se aplica a los clientes marcados como mayoristas."), rampa::ayuda,
        &TPalette::textoSuave, this);
    notaMayor->setModo(TEtiqueta::Modo::ajustar);
    col->addWidget(notaMayor);
    _unidadesBulto = lineaDeCampo(QStringLiteral("unidadesBulto"), _estado->unidadesBulto, this, true);
    campoNumerico(_unidadesBulto, numero::kCantidad);
    auto* pistaBulto = new TEtiqueta(QStringLiteral("Vacío = no se vende por bulto"), rampa::ayuda,
                                     &TPalette::textoSuave, this);
    col->addLayout(filaDeCampos(conPista(QStringLiteral("Unidades por bulto"), _unidadesBulto, pistaBulto, this),
                                campoDinero("bulto", QStringLiteral("Precio del bulto"),
                                            &producto_editor::Estado::bulto)));
    // Connected after the field got its starting text, so only later changes reach the state.
    connect(_unidadesBulto, &QLineEdit::textChanged, this, [this] {
        leerCampos();
        refrescar();
    });
}

// The margin box, with "Usar" for the target price.
void EditorProducto::seccionMargen(QVBoxLayout* col)
{
    auto* caja = new TCard(nullptr, QMargins(16, 14, 16, 14), this);
    caja->setObjectName(QStringLiteral("cajaMargen"));
    caja->setColor(&TPalette::acentoSuave);
    auto* filaCaja = new QHBoxLayout;
    filaCaja->setSpacing(12);
    filaCaja->addWidget(new TIcono(QStringLiteral("insights"), 22, &TPalette::acento, {}, 0, 0, caja), 0, Qt::AlignTop);
    auto* textosCaja = new QVBoxLayout;
    textosCaja->setSpacing(4);
    _margen = new TEtiqueta(QString(), rampa::tituloInterruptor, &TPalette::acento, caja);
    _margen->setObjectName(QStringLiteral("margen"));
    _margenDetalle = new TEtiqueta(QString(), rampa::ayuda, &TPalette::texto, caja);
    _margenDetalle->setObjectName(QStringLiteral("margenDetalle"));
    _margenDetalle->setModo(TEtiqueta::Modo::ajustar);
    textosCaja->addWidget(_margen);
    textosCaja->addWidget(_margenDetalle);
    filaCaja->addLayout(textosCaja, 1);
    _usar = botonTexto(QStringLiteral("Usar"), caja);
    _usar->setObjectName(QStringLiteral("usar"));
    connect(_usar, &QPushButton::clicked, this, &EditorProducto::usarPrecio);
    filaCaja->addWidget(_usar, 0, Qt::AlignVCenter);
    caja->cuerpo()->addLayout(filaCaja);
    col->addWidget(caja);
}

// The sizes switch, the size presets, "Otra talla" and the fields of each size.
void EditorProducto::seccionTallas(QVBoxLayout* col)
{
    _conTallas = filaInterruptor(col, QStringLiteral("conTallas"), QStringLiteral("Tiene tallas"),
                                 QStringLiteral("Ropa, calzado… cada talla con su propio stock"), _estado->conTallas,
                                 this);
    // refrescar sets this switch from the state, which also emits `toggled`. Comparing with the
    // state stops that echo: only a value the state does not have yet, such as a tap from off to
    // on, goes on to ponerConTallas.
    connect(_conTallas, &QAbstractButton::toggled, this, [this](bool v) {
        if (!_cargando && v != _estado->conTallas)
            ponerConTallas(v);
    });

    _seccionTallas = new QWidget(this);
    auto* colTallas = new QVBoxLayout(_seccionTallas);
    colTallas->setContentsMargins(0, 0, 0, 0);
    colTallas->setSpacing(10);
    auto* presets = new QHBoxLayout;
    presets->setSpacing(metrica::entreBotones);
    // Each chip keeps only its index, and agregarPreset looks the preset up again with it, so the
    // list must keep its order while the form is open.
    for (int i = 0; i < producto_editor::presets().size(); ++i) {
        auto* chip = botonChip(producto_editor::presets()[i].etiqueta, false, _seccionTallas);
        // The chip is a plain action that adds its sizes; it must not stay pressed as if it were a
        // choice.
        chip->setCheckable(false);
        chip->setIcon(icono(QStringLiteral("add"), t(this).textoSuave, 16));
        chip->setObjectName(QStringLiteral("preset_") + producto_editor::presets()[i].etiqueta);
        connect(chip, &QPushButton::clicked, this, [this, i] { agregarPreset(i); });
        presets->addWidget(chip);
    }
    presets->addStretch(1);
    colTallas->addLayout(presets);
    auto* filaOtra = new QHBoxLayout;
    filaOtra->setSpacing(metrica::entreBotones);
    _otraTalla = lineaDeCampo(QStringLiteral("otraTalla"), QString(), _seccionTallas);
    _otraTalla->setInputMethodHints(Qt::ImhUppercaseOnly);
    auto* pistaOtra = new TEtiqueta(QStringLiteral("Puedes poner varias separadas por coma"), rampa::ayuda,
                                    &TPalette::textoSuave, _seccionTallas);
    filaOtra->addWidget(conPista(QStringLiteral("Otra talla"), _otraTalla, pistaOtra, _seccionTallas), 1);
    auto* agregar = botonContorno(QString(), _seccionTallas, QStringLiteral("add"));
    agregar->setObjectName(QStringLiteral("agregarTalla"));
    agregar->setToolTip(QStringLiteral("Agregar"));
    filaOtra->addWidget(agregar, 0, Qt::AlignVCenter);
    colTallas->addLayout(filaOtra);
    connect(agregar, &QPushButton::clicked, this, &EditorProducto::agregarOtraTalla);
    connect(_otraTalla, &QLineEdit::returnPressed, this, &EditorProducto::agregarOtraTalla);
    // Return there adds the size; it does not save the product as well.
    introSoloDelCampo(_otraTalla);
    // Holds the cells of the sizes. It starts empty, and rehacerTallas fills it from the state.
    _camposTallas = new QWidget(_seccionTallas);
    _rejillaTallas = new QGridLayout(_camposTallas);
    _rejillaTallas->setContentsMargins(0, 0, 0, 0);
    _rejillaTallas->setSpacing(10);
    colTallas->addWidget(_camposTallas);
    col->addWidget(_seccionTallas);
}

// Stock, minimum and goods in transit.
void EditorProducto::seccionStock(QVBoxLayout* col)
{
    const producto_editor::Estado& e = *_estado;
    // The order in which pages are added matters, as refrescar selects them by index: 0 is the
    // total over the sizes, 1 the editable starting stock, 2 the locked stock of an existing
    // product.
    _pilaStock = new QStackedWidget(this);
    auto* total = new TCard(nullptr, QMargins(14, 12, 14, 12), _pilaStock);
    total->setColor(&TPalette::fondo);
    _stockTotal = new TEtiqueta(QString(), rampa::tituloInterruptor, &TPalette::texto, total);
    _stockTotal->setObjectName(QStringLiteral("stockTotal"));
    total->cuerpo()->addWidget(_stockTotal);
    _pilaStock->addWidget(new CampoEtiquetado(QStringLiteral("Stock total"), total, _pilaStock));
    _stockInicial = lineaDeCampo(QStringLiteral("stockInicial"), e.stock, _pilaStock, true);
    _pilaStock->addWidget(new CampoEtiquetado(QStringLiteral("Stock inicial"), _stockInicial, _pilaStock));
    // Shown only, never read back: leerCampos takes the stock from _stockInicial, which starts
    // with the same text.
    _stockFijo = lineaDeCampo(QStringLiteral("stockFijo"), e.stock, _pilaStock);
    _stockFijo->setEnabled(false);
    _pilaStock->addWidget(new CampoEtiquetado(QStringLiteral("Stock (usa Ajustar)"), _stockFijo, _pilaStock));
    _min = lineaDeCampo(QStringLiteral("min"), e.min, this, true);
    col->addLayout(filaDeCampos(_pilaStock, new CampoEtiquetado(QStringLiteral("Stock mínimo"), _min, this)));

    // Goods in transit.
    _transito = lineaDeCampo(QStringLiteral("transito"), e.transito, this, true);
    _transito->addAction(icono(QStringLiteral("local_shipping"), t(this).textoSuave, 18), QLineEdit::LeadingPosition);
    auto* pistaTransito = new TEtiqueta(
        QStringLiteral("Lo que ya compraste y viene en camino. Suma al stock cuando lo recibas."), rampa::ayuda,
        &TPalette::textoSuave, this);
    col->addWidget(conPista(QStringLiteral("Mercancía en tránsito (opcional)"), _transito, pistaTransito, this));

    for (QLineEdit* l : {_stockInicial, _min, _transito})
        campoNumerico(l);
    // These fields update the state without a refresh. Whatever refrescar derives from them, such
    // as the name given to the preview, follows at its next run.
    for (QLineEdit* l : {_nombre, _sku, _stockInicial, _min, _transito})
        connect(l, &QLineEdit::textChanged, this, [this] { leerCampos(); });
}

// A money field in the product's currency with its hint line under it (the other currency's amount).
QWidget* EditorProducto::campoDinero(const char* nombre, const QString& etiqueta,
                                     QString producto_editor::Estado::*texto)
{
    // The text is set before the signal is connected, so building a field does not count as an
    // edit. `texto` says which member of the state the field belongs to; no other code needs to
    // know the fields by name.
    auto* c = new CampoMonto(0, QStringLiteral("$ "), this);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setText((*_estado).*texto);
    auto* pista = new TEtiqueta(QString(), rampa::ayuda, &TPalette::textoSuave, this);
    pista->setObjectName(QStringLiteral("pista_") + QString::fromLatin1(nombre));
    // This entry ties field, hint and state member together. With &Estado::costo, for example,
    // leerCampos writes the field's text into e.costo, and elegirMoneda writes e.costo back into
    // the field. A money field left out of the list would be neither saved nor converted.
    _dineros.append({c, pista, texto});
    connect(c, &QLineEdit::textChanged, this, [this] {
        leerCampos();
        refrescar();
    });
    return conPista(etiqueta, c, pista, this);
}

// Copies every editable text into the state, whichever field changed. It must run before an
// operation changes the state: run afterwards, with the fields still showing the old texts, it
// would undo that change.
void EditorProducto::leerCampos()
{
    // While fields are being built or rewritten the screen is incomplete or out of date, so it
    // must not overwrite the state.
    if (_cargando)
        return;
    producto_editor::Estado& e = *_estado;
    e.nombre = _nombre->text();
    e.sku = _sku->text();
    for (const Dinero& d : _dineros)
        e.*(d.texto) = d.campo->text();
    e.unidadesBulto = _unidadesBulto->text();
    // For an existing product this field sits on a page that is not shown and still has the text
    // it was built with, so the stock in the state does not change.
    e.stock = _stockInicial->text();
    e.min = _min->text();
    e.transito = _transito->text();
    // Cells are matched by size and not by position, because the cells and the list in the state
    // can differ until rehacerTallas has run. A cell whose size is no longer in the state writes
    // nothing.
    for (const CeldaTalla* celda : _celdasTallas)
        for (auto& [t, texto] : e.tallas)
            if (t == celda->talla())
                texto = celda->campo()->text();
}

// Redraws from the state everything that depends on it, without reading the fields into it.
// Callers whose fields may hold newer text run leerCampos first.
void EditorProducto::refrescar()
{
    if (_cargando)
        return;
    const producto_editor::Estado& e = *_estado;
    const double tasa = tasaDelDia(_tasa);
    const QString prefijo = e.moneda == u"VES" ? QStringLiteral("Bs ") : QStringLiteral("$ ");
    // The hint is worked out from the amount the field reads now, together with the currency and
    // the rate. Without a hint its line is hidden, so it takes up no room.
    for (const Dinero& d : _dineros) {
        d.campo->setPrefijo(prefijo);
        const auto pista = producto_editor::pistaMonto(d.campo->monto(), e.moneda, tasa);
        d.pista->setTexto(pista.value_or(QString()));
        d.pista->setVisible(pista.has_value());
    }
    _moneda->setValor(e.moneda);
    const auto nota = producto_editor::notaMoneda(e.moneda, tasa);
    _notaMoneda->setVisible(nota.has_value());
    if (nota) {
        _notaMoneda->setTexto(nota->first);
        // The second part of the note tells whether it is a warning, which is drawn in the danger
        // colour instead of the muted one.
        _notaMoneda->setColor(nota->second ? TColor(&TPalette::peligro) : TColor(&TPalette::textoSuave));
    }
    const producto_editor::CajaMargen caja = producto_editor::cajaMargen(_store, e);
    _margen->setTexto(caja.margen);
    _margenDetalle->setTexto(caja.detalle);
    _usar->setVisible(caja.usar);

    // The member is declared as a plain QWidget, but seccionFoto is the one place that sets it,
    // and it creates a FotoProducto there, so the cast holds.
    static_cast<FotoProducto*>(_vistaFoto)->setProducto(vistaPrevia(e));
    // While a picture is being stored the spinner replaces the preview and both photo actions are
    // out of reach, so a second pick or a removal cannot cross with it.
    _pilaFoto->setCurrentIndex(_fotoOcupada ? 1 : 0);
    _botonFoto->setText(e.foto.isEmpty() ? QStringLiteral("Agregar foto") : QStringLiteral("Cambiar"));
    _botonFoto->setEnabled(!_fotoOcupada);
    _quitarFoto->setVisible(!e.foto.isEmpty() && !_fotoOcupada);
    _quitarFoto->setStyleSheet(QStringLiteral("color: %1;").arg(t(this).peligro.name()));

    _seccionTallas->setVisible(e.conTallas);
    _conTallas->setChecked(e.conTallas);
    // Sizes come first: a new product with sizes shows page 0, not 1. Without sizes a new product
    // gets the editable page 1 and an existing one the locked page 2.
    _pilaStock->setCurrentIndex(e.conTallas ? 0 : e.nuevo ? 1 : 2);
    _stockTotal->setTexto(producto_editor::stockTotal(e));
}

// The connections are made once here and carry no fixed size: `quitar` sends the size held at the
// moment of the click, so a reused cell needs no new connections.
CeldaTalla::CeldaTalla(QWidget* parent) : QWidget(parent)
{
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(2);
    _campo = lineaDeCampo(QString(), QString(), this, true);
    campoNumerico(_campo);
    _etiquetado = new CampoEtiquetado(QString(), _campo, this);
    fila->addWidget(_etiquetado, 1);
    _quitar = botonTexto(QString(), this, QStringLiteral("close"));
    _quitar->setToolTip(QStringLiteral("Quitar"));
    fila->addWidget(_quitar, 0, Qt::AlignBottom);
    connect(_campo, &QLineEdit::textChanged, this, &CeldaTalla::editada);
    // A copy: the form fills this cell with the next size while it removes this one.
    connect(_quitar, &QPushButton::clicked, this, [this] { Q_EMIT quitar(QString(_talla)); });
}

// Turns the cell into the one for `datos.talla`. The object names change along with it, so a
// lookup by name such as "talla_M" finds the cell that shows that size now.
void CeldaTalla::mostrar(const Datos& datos)
{
    _talla = datos.talla;
    _campo->setObjectName(QStringLiteral("talla_") + datos.talla);
    _quitar->setObjectName(QStringLiteral("quitar_") + datos.talla);
    _etiquetado->setEtiqueta(QStringLiteral("Talla ") + datos.talla);
    // The field's own typing already reached the form; only a size's quantity that moved here is written.
    if (_campo->text() != datos.texto) {
        // Without the block, this write would emit `editada` and make the form read all its cells
        // while some still show their former sizes and quantities.
        const QSignalBlocker callar(_campo);
        _campo->setText(datos.texto);
        olvidarRechazo(_campo);
    }
    _campo->setEnabled(datos.editable);
    _quitar->setVisible(datos.quitable);
}

// Makes the cells match the sizes in the state, in the same order. Unread typing would be replaced
// by the state's texts, so callers run leerCampos before they change the list.
void EditorProducto::rehacerTallas()
{
    std::vector<CeldaTalla::Datos> datos;
    datos.reserve(_estado->tallas.size());
    for (const auto& [talla, texto] : _estado->tallas)
        datos.push_back({talla, texto, producto_editor::tallaEditable(*_estado, talla),
                         producto_editor::tallaQuitable(*_estado, talla)});
    // The lambda makes a cell when one more is needed; existing ones are refilled. With S, M and
    // L, removing M leaves S and L, so the second cell, until then M, now shows L with L's
    // quantity.
    llenarCuadricula(_rejillaTallas, 3, _celdasTallas, datos, [this] {
        auto* celda = new CeldaTalla(_camposTallas);
        connect(celda, &CeldaTalla::editada, this, [this] {
            leerCampos();
            refrescar();
        });
        connect(celda, &CeldaTalla::quitar, this, &EditorProducto::quitarTalla);
        return celda;
    });
}

// Converts the prices in the state and then shows them. The typed texts are read first, so the
// conversion starts from what is on the screen.
void EditorProducto::elegirMoneda(const QString& moneda)
{
    leerCampos();
    if (moneda == _estado->moneda)
        return;
    // Without a usable rate this receives 0, and the rule itself has to deal with that.
    producto_editor::cambiarMoneda(*_estado, moneda, tasaDelDia(_tasa));
    // Each setText below fires the field's change handler. Unmuted, writing the converted cost
    // would make leerCampos copy the price field, still in the old currency, over the converted
    // price in the state.
    _cargando = true;
    for (const Dinero& d : _dineros)
        d.campo->setText((*_estado).*(d.texto));
    _cargando = false;
    refrescar();
}

// The target price is worked out from the state, so the latest typing has to be in it first.
void EditorProducto::usarPrecio()
{
    leerCampos();
    producto_editor::usarPrecioObjetivo(*_estado, _store);
    _cargando = true;
    // Only the unit price is written back. The handler stays muted during the write, and the
    // single refrescar at the end updates the hints and the margin.
    for (const Dinero& d : _dineros)
        if (d.texto == &producto_editor::Estado::precio)
            d.campo->setText(_estado->precio);
    _cargando = false;
    refrescar();
}

void EditorProducto::agregarOtraTalla()
{
    leerCampos();
    // On an error the message is shown and the typed text stays in the field, so it can be
    // corrected.
    if (const auto error = producto_editor::agregarTallas(*_estado, _otraTalla->text())) {
        toast(this, *error);
        return;
    }
    _otraTalla->clear();
    rehacerTallas();
    refrescar();
}

void EditorProducto::agregarPreset(int indice)
{
    leerCampos();
    producto_editor::agregarPreset(*_estado, producto_editor::presets()[indice]);
    rehacerTallas();
    refrescar();
}

// The quantities typed for the other sizes are read before the list shrinks; rehacerTallas then
// moves them to their new cells.
void EditorProducto::quitarTalla(const QString& talla)
{
    leerCampos();
    producto_editor::quitarTalla(*_estado, talla);
    rehacerTallas();
    refrescar();
}

// Reached from the switch when it differs from the state. The refresh at the end sets the switch
// from the state again, so it always shows what the rule left there.
void EditorProducto::ponerConTallas(bool activo)
{
    leerCampos();
    producto_editor::ponerConTallas(*_estado, activo);
    rehacerTallas();
    refrescar();
}

namespace {

// Free, so that it owns what it needs: the form may close while the picture is being stored, and a picture
// stored for a form that is gone is deleted again.
QCoro::Task<> elegirFotoPara(QPointer<EditorProducto> vista, NegocioImagenes negocio,
                             std::shared_ptr<producto_editor::Estado> estado, std::function<void(bool)> ocupada,
                             std::function<void(const QString&)> lista)
{
    // Held in the coroutine's own frame, because the pick uses it by reference and has to find it
    // alive after the first suspension.
    std::unique_ptr<SelectorImagen> selector = selectorPara(vista);
    auto eleccion = Imagenes::elegir(negocio, *selector, QStringLiteral("productos"), estado->id);
    // A refused picture is told in its own words.
    auto espera = esperarAunSinVista(vista.data(), std::move(eleccion), AvisoDeFallo::toast());
    // Resumes even if the form has been destroyed meanwhile; `viva` tells which case it is.
    // Nothing belonging to the form may be touched before that check.
    const AunSinVista<std::optional<QString>> ruta = co_await std::move(espera);
    if (!ruta.viva) {
        // Two tests: that there is a result at all, and that it holds a path. Only then is there a
        // stored picture to delete.
        if (ruta && *ruta)
            dejarCorrer(Imagenes::borrar(negocio, **ruta), QStringLiteral("EditorProducto.elegirFoto"));
        co_return;
    }
    // The path goes into the state first, because fotoLista does not redraw: the refresh that
    // comes with ocupada(false) shows the new photo. That call also runs when no path came, so the
    // buttons return.
    if (ruta && *ruta)
        lista(**ruta);
    ocupada(false);
}

} // namespace

QCoro::Task<> EditorProducto::elegirFoto()
{
    // A second call while a picture is under way gets a task that is already finished and changes
    // nothing.
    if (_fotoOcupada)
        return []() -> QCoro::Task<> { co_return; }();
    // Set before the task starts, so no other pick can begin between the click and the first
    // suspension.
    _fotoOcupada = true;
    refrescar();
    // The callbacks may run after the form is gone, so they hold a guarded pointer and check it
    // instead of capturing `this`.
    QPointer<EditorProducto> yo(this);
    return elegirFotoPara(
        yo, _negocio, _estado,
        [yo](bool v) {
            if (yo) {
                yo->_fotoOcupada = v;
                yo->refrescar();
            }
        },
        [yo](const QString& ruta) {
            if (yo)
                yo->fotoLista(ruta);
        });
}

// The rule updates the state and answers with the picture to delete, or an empty path when none
// has to go. The deletion runs on its own and the form does not wait for it.
void EditorProducto::fotoLista(const QString& ruta)
{
    const QString borrar = producto_editor::alElegirFoto(*_estado, ruta);
    if (!borrar.isEmpty())
        dejarCorrer(Imagenes::borrar(_negocio, borrar), QStringLiteral("EditorProducto.fotoLista"));
}

void EditorProducto::quitarFoto()
{
    const QString borrar = producto_editor::alQuitarFoto(*_estado);
    if (!borrar.isEmpty())
        dejarCorrer(Imagenes::borrar(_negocio, borrar), QStringLiteral("EditorProducto.quitarFoto"));
    refrescar();
}

// Each step can stop the save and leave the form open with its contents: the checks on the state,
// the look-up of the product and the save itself. Only a saved product closes the form.
void EditorProducto::guardar()
{
    leerCampos();
    // Each number field not written the shop's way says so under itself; the toast names the first.
    camposNumericosLegibles(this);
    if (const auto error = producto_editor::revisar(*_estado)) {
        toast(this, *error);
        return;
    }
    // An existing product may have left the store while the form was open, so it is looked up
    // again by id. A new one is not there yet and skips this.
    if (!_estado->nuevo && !registrosProducto(_store).vigente(this, _estado->id))
        return;
    auto p = producto_editor::guardar(_store, *_estado);
    if (!p)
        return;
    // Asked before the next statement replaces fotoInicial, which is part of the state this works
    // on.
    const QString anterior = producto_editor::trasGuardar(*_estado);
    // From here on the photo at opening is the one kept: closing must not delete it.
    _estado->fotoInicial = _estado->foto;
    if (!anterior.isEmpty())
        dejarCorrer(Imagenes::borrar(_negocio, anterior), QStringLiteral("EditorProducto.guardar"));
    // Hands the product to the waiting editarProducto, which receives it as `guardado`.
    cerrarConRegistro(this, p);
}

// The look-up keeps a reference to the store, so the store must outlive the returned object and
// its copies.
Registros<Producto> registrosProducto(Store& store)
{
    return {[&store](const QString& id) { return store.producto(id); }, QStringLiteral("Este producto")};
}

QCoro::Task<std::shared_ptr<Producto>> editarProducto(QWidget* contexto, Store& store, Tasa& tasa,
                                                      NegocioImagenes negocio, std::shared_ptr<Producto> producto,
                                                      QString proveedorId)
{
    // Shared with the form, so that it can still be examined below once the widget has been
    // destroyed.
    auto estado = std::make_shared<producto_editor::Estado>(producto_editor::estadoInicial(store, producto.get(),
                                                                                           proveedorId));
    const bool nuevo = estado->nuevo;
    // The caller's widget may be destroyed while the form is open, so after the wait it is reached
    // only through this guarded pointer.
    QPointer<QWidget> llamador(contexto);
    // Named, not temporaries of the awaited call: GCC 12 destroys such temporaries twice.
    Registros<Producto> productos = registrosProducto(store);
    // The state and `negocio` are captured by value, but the store and the rate by reference: both
    // must live until the form has closed.
    ConstructorFormulario constructor = [&store, &tasa, negocio, estado](Formulario*) -> QWidget* {
        return new EditorProducto(store, tasa, negocio, estado);
    };
    auto guardado = co_await editarRegistro(contexto, std::move(productos),
                                            nuevo ? QStringLiteral("Nuevo producto")
                                                  : QStringLiteral("Editar producto"),
                                            std::move(constructor));
    // Closed without saving: the state tells whether a picture was stored that no product will
    // use, and it is deleted without delaying the answer to the caller.
    if (!guardado) {
        const QString abandonada = producto_editor::alCerrarSinGuardar(*estado);
        if (!abandonada.isEmpty())
            dejarCorrer(Imagenes::borrar(negocio, abandonada), QStringLiteral("editarProducto"));
        co_return std::shared_ptr<Producto>();
    }
    if (llamador)
        toast(llamador, nuevo ? QStringLiteral("Producto creado") : QStringLiteral("Cambios guardados"));
    co_return guardado;
}
