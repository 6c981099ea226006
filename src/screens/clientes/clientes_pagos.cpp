/*
 * Builds the forms and sheets that record a client's payment, note, collect or delete a debt, and
 * move a client to another seller. Both money forms lay out their fields around ponerMonto and
 * ponerAcciones, redraw through actualizar and store through guardar. A press takes a fresh client
 * from clienteParaGuardar, passes the typed values to the functions in the clientes namespace, and
 * ends in mostrarError or hecho. The text given to hecho becomes the form's result, which
 * abrirConAviso shows as a toast. The coroutines check their widgets and look records up again
 * after waiting, because either may go meanwhile.
 */
#include "screens/clientes/clientes_pagos.h"

#include "data/store.h"
#include "moneda/tasa.h"
#include "screens/clientes/clientes_metricas.h"
#include "screens/clientes/clientes_pagos_logica.h"
#include "screens/clientes/clientes_piezas.h"
#include "widgets/caja_redondeada.h"
#include "screens/servicios_shell.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/elegir_fecha.h"
#include "widgets/fila_tocable.h"
#include "widgets/monto.h"
#include "widgets/refresco.h"
#include "widgets/ui.h"

#include <QCheckBox>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace m = metrica::clientes;
namespace r = rampa::clientes;

namespace {

// The values "USD" and "VES" are the codes that prefijo and the conversion functions compare
// against; the signs are only what the user sees. It starts on USD, as _monedaElegida does, so a
// new form agrees with its selector without a call to setMoneda.
Segmented* selectorMoneda(std::function<void(const QString&)> alCambiar, QWidget* parent)
{
    auto* s = new Segmented(
        QStringLiteral("USD"),
        {{QStringLiteral("USD"), QStringLiteral("$")}, {QStringLiteral("VES"), QStringLiteral("Bs")}},
        [f = std::move(alCambiar)](const QVariant& v) { f(v.toString()); }, parent);
    s->setObjectName(QStringLiteral("moneda"));
    return s;
}

// Any code other than "VES" counts as dollars, the same reading the conversion functions use.
QString prefijo(const QString& moneda) { return moneda == u"VES" ? QStringLiteral("Bs ") : QStringLiteral("$ "); }

CampoMonto* campoGrande(QWidget* parent)
{
    // The dollar prefix matches the form's initial currency; setMoneda replaces it later.
    auto* c = new CampoMonto(0, QStringLiteral("$ "), parent);
    c->setObjectName(QStringLiteral("monto"));
    c->setFont(fuente(r::montoGrande));
    return c;
}

// The amount field and the currency choice beside it, bottom-aligned with the field.
QHBoxLayout* filaMonto(CampoEtiquetado* campo, Segmented* moneda)
{
    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    fila->addWidget(campo, 1);
    fila->addWidget(moneda, 0, Qt::AlignBottom);
    return fila;
}

// Opens the form `F` for the client; once it closed with what it stored, that is said where it opened.
template<class F>
QCoro::Task<> abrirConAviso(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente,
                            QString titulo)
{
    // A null client ends the task without opening anything. The parameters are taken by value
    // because the coroutine keeps using them after the caller's own arguments may be gone.
    if (!cliente)
        co_return;
    auto constructor = [servicios, cliente](Formulario*) -> QWidget* {
        auto* form = new F(servicios, *cliente);
        // Queued, so the focus is asked for only after this function has handed the form back and
        // the event loop runs again. If the form is destroyed first, Qt drops the call; the
        // QPointer covers the field itself.
        QMetaObject::invokeMethod(
            form,
            [c = QPointer<QLineEdit>(form->campoMonto())] {
                if (c)
                    c->setFocus();
            },
            Qt::QueuedConnection);
        return form;
    };
    // The form's result is the text passed to hecho, and the last callback shows it over the
    // widget it is given.
    auto operacion = ejecutarOperacion<QString>(contexto, std::move(titulo), std::move(constructor),
                                                [](QWidget* donde, const QString& aviso) { toast(donde, aviso); });
    co_await std::move(operacion);
}

} // namespace

// ---- What both forms share ---------------------------------------------------------------------------------

FormularioMontoCliente::FormularioMontoCliente(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent)
    : QWidget(parent), _servicios(servicios), _id(cliente.id)
{
    // Only the column exists after this constructor. The amount, error line and button stay null
    // until the derived constructor calls ponerMonto and ponerAcciones, so actualizar must not run
    // before then.
    _columna = columnaFormulario(this);
}

// Appends to the column at the point where it is called, so the order of calls in the derived
// constructor is the order on screen. Call it once and before ponerAcciones: the edit handler
// below writes to the error line, which is created there, so the amount must not change in
// between.
void FormularioMontoCliente::ponerMonto(const QString& etiqueta)
{
    _monto = campoGrande(this);
    auto* campo = new CampoEtiquetado(etiqueta, _monto, this);
    _moneda = selectorMoneda([this](const QString& v) { setMoneda(v); }, this);
    _columna->addLayout(filaMonto(campo, _moneda));
    _equivalente = new TEtiqueta(QString(), rampa::ayuda, &TPalette::textoSuave, this);
    _equivalente->setObjectName(QStringLiteral("equivalente"));
    _columna->addWidget(_equivalente);
    // An edit withdraws the message of a refused press, then redraws everything worked out from
    // the amount through the derived class's actualizar.
    connect(_monto, &QLineEdit::textChanged, this, [this] {
        mostrarError(QString());
        actualizar();
    });
}

// Call it last, once the derived form has made every widget its actualizar touches, because a rate
// change can trigger a redraw from here on.
void FormularioMontoCliente::ponerAcciones(const QString& boton)
{
    _error = lineaDeError(_columna, QStringLiteral("error"), rampa::errorCampo, this);
    _acciones = new FormActions(
        boton, [this] { guardar(); }, this);
    _columna->addWidget(_acciones);
    cerrarSiFalta(this, _servicios.store, _id, nullptr);
    auto* refresco = new Refresco(this, [this] { actualizar(); });
    refresco->seguirTasa(_servicios.tasa);
}

// Without a rate this gives 0.0, so callers need no separate case: equivalenteDeuda, for one,
// returns no text for a rate that is not above zero.
double FormularioMontoCliente::tasa() const { return _servicios.tasa.valor().value_or(0.0); }

void FormularioMontoCliente::setMoneda(const QString& moneda)
{
    // The digits stay; they are read in the other currency. The error stays too.
    _monedaElegida = moneda;
    // The selector is set as well because setMoneda is public: a caller other than the selector
    // must not leave it showing the old currency. With 100 typed, going from USD to VES turns "$
    // 100" into "Bs 100", with no conversion.
    _moneda->setValor(moneda);
    _monto->setPrefijo(prefijo(moneda));
    actualizar();
}

void FormularioMontoCliente::mostrarEquivalente(const QString& texto)
{
    _equivalente->setTexto(texto);
    // An empty text hides the line, so the layout keeps no gap for it.
    _equivalente->setVisible(!texto.isEmpty());
}

// The leading :: is required: inside the class the plain name finds this one-argument member,
// which hides the free function.
void FormularioMontoCliente::mostrarError(const QString& texto) { ::mostrarError(_error, texto); }

std::shared_ptr<Cliente> FormularioMontoCliente::clienteParaGuardar()
{
    if (_hecho)
        return nullptr;
    // The client is looked up by id on each press, so the form never stores through the object it
    // was built from, which may no longer be in the Store.
    auto c = registrosEn(_servicios.store.clientes, QStringLiteral("Este cliente")).vigente(this, _id);
    if (!c)
        cerrarFormulario(this);
    return c;
}

// Call it only after the Store has taken the record: nothing lowers the flag again, so every later
// press gets null from clienteParaGuardar.
void FormularioMontoCliente::hecho(const QString& aviso)
{
    _hecho = true;
    cerrarConResultado(this, aviso);
}

// ---- Payment -----------------------------------------------------------------------------------------------

FormularioAbono::FormularioAbono(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent)
    : FormularioMontoCliente(servicios, cliente, parent)
{
    setObjectName(QStringLiteral("formularioAbono"));
    QVBoxLayout* col = columna();

    // Left empty here; actualizar fills it, so the balance shown follows the Store.
    _debe = new TEtiqueta(QString(), rampa::cuerpo, &TPalette::textoSuave, this);
    _debe->setObjectName(QStringLiteral("debe"));
    col->addWidget(_debe);

    ponerMonto(QStringLiteral("Monto que abona"));

    _metodo = new Desplegable(this);
    _metodo->setObjectName(QStringLiteral("metodo"));
    _metodo->addItems(clientes::metodosDeAbono());
    col->addWidget(new CampoEtiquetado(QStringLiteral("Cómo pagó"), _metodo, this));

    _nota = lineaDeCampo(QStringLiteral("nota"), QString(), this);
    _nota->setPlaceholderText(QStringLiteral("Ej.: referencia del pago móvil"));
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nota (opcional)"), _nota, this));

    auto* previa = new CajaRedondeada(&TPalette::exitoSuave, m::radioPrevia, this);
    previa->setMargen(0.5);
    previa->setObjectName(QStringLiteral("previa"));
    auto* filaPrevia = new QHBoxLayout(previa);
    filaPrevia->setContentsMargins(m::rellenoPrevia);
    _textoPrevia = new TEtiqueta(QString(), r::previa, &TPalette::exito, previa);
    _textoPrevia->setObjectName(QStringLiteral("textoPrevia"));
    filaPrevia->addWidget(_textoPrevia, 1);
    // Kept as a plain QWidget, but actualizar casts it back to CajaRedondeada, so whatever is
    // assigned here must be of that type.
    _previa = previa;
    col->addWidget(_previa);

    ponerAcciones(QStringLiteral("Registrar abono"));
    // The balance and the preview depend on the Store, so this form redraws on its changes as well
    // as on edits and rate changes.
    connect(&_servicios.store, &Store::cambio, this, [this] { actualizar(); });
    actualizar();
}

// Recomputes all the derived texts from the current client, amount, currency and rate. With a debt
// of 50 and 20 dollars typed, the preview shows 30 still owed in the warning colours; with 50
// typed it turns to the success colours.
void FormularioAbono::actualizar()
{
    // When the client is gone the last texts stay as they are; closing the form is left to
    // cerrarSiFalta.
    const auto c = _servicios.store.cliente(_id);
    if (!c)
        return;
    const double t = tasa();
    const double monto = campoMonto()->monto();
    const double debe = _servicios.store.debeCliente(*c);
    _debe->setTexto(c->nombre + QStringLiteral(" debe ") + fmtMoney(debe));
    mostrarEquivalente(clientes::equivalenteAbono(monto, _monedaElegida, t));
    // The preview compares dollars with dollars. A bolívar amount without an acceptable rate
    // converts to 0, which hides the box instead of showing a wrong balance.
    const clientes::PreviaAbono p = clientes::previaAbono(debe, clientes::enDolares(monto, _monedaElegida, t));
    _previa->setVisible(p.visible);
    // Background and text colour are set on every pass, since one more digit can move the payment
    // from partial to full.
    static_cast<CajaRedondeada*>(_previa)->setFondo(p.alDia ? &TPalette::exitoSuave : &TPalette::avisoSuave);
    _textoPrevia->setColor(p.alDia ? &TPalette::exito : &TPalette::aviso);
    _textoPrevia->setTexto(p.texto);
}

void FormularioAbono::guardar()
{
    const auto c = clienteParaGuardar();
    if (!c)
        return;
    // The amount, currency and rate are read at the press and passed on together, so the stored
    // dollars and the rate written in the note come from the same values.
    const auto r = clientes::registrarAbono(_servicios.store, *c, campoMonto()->monto(), _monedaElegida, tasa(),
                                            _metodo->currentText(), _nota->text());
    // A refusal leaves the form open with its fields untouched and _hecho still false, so the user
    // can correct and press again.
    if (!r.abono) {
        mostrarError(r.error);
        return;
    }
    hecho(clientes::avisoAbono(*r.abono));
}

QCoro::Task<> abrirAbono(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente)
{
    // Not a coroutine itself: it hands back the task of abrirConAviso, with the arguments moved
    // into it.
    return abrirConAviso<FormularioAbono>(contexto, std::move(servicios), std::move(cliente),
                                          QStringLiteral("Registrar abono"));
}

// ---- Debt --------------------------------------------------------------------------------------------------

FormularioDeuda::FormularioDeuda(const ServiciosShell& servicios, const Cliente& cliente, QWidget* parent)
    : FormularioMontoCliente(servicios, cliente, parent),
      _vence(FechaHora::ahora().mas(604'800LL * FechaHora::microsPorSegundo))
{
    setObjectName(QStringLiteral("formularioDeuda"));
    QVBoxLayout* col = columna();

    auto* nombre = new TEtiqueta(cliente.nombre, rampa::cuerpo, &TPalette::textoSuave, this);
    nombre->setObjectName(QStringLiteral("nombre"));
    col->addWidget(nombre);

    ponerMonto(QStringLiteral("Monto"));

    _motivo = lineaDeCampo(QStringLiteral("motivo"), QString(), this);
    _motivo->setPlaceholderText(QStringLiteral("Ej.: préstamo, saldo pendiente, cheque devuelto…"));
    // The message may be about the reason as well as the amount, so editing either one clears it.
    // No redraw follows, as nothing on the form is worked out from the reason.
    connect(_motivo, &QLineEdit::textChanged, this, [this] { mostrarError(QString()); });
    col->addWidget(new CampoEtiquetado(QStringLiteral("Motivo"), _motivo, this));

    auto* filaVence = new QHBoxLayout;
    filaVence->setSpacing(metrica::entreCampos);
    // The box starts unticked, so the initial date, 604,800 seconds or 7 days after opening, is
    // not stored unless the user ticks it.
    _conVence = new QCheckBox(this);
    _conVence->setObjectName(QStringLiteral("conVencimiento"));
    filaVence->addWidget(_conVence, 0, Qt::AlignTop);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new TEtiqueta(QStringLiteral("Tiene fecha de vencimiento"), rampa::tituloInterruptor,
                                    &TPalette::texto, this));
    // Worked out once, from the client the form opened with; actualizar does not touch it.
    auto* sub = new TEtiqueta(clientes::subtituloVencimiento(_servicios.store, cliente), rampa::ayuda,
                              &TPalette::textoSuave, this);
    sub->setObjectName(QStringLiteral("subtituloVencimiento"));
    textos->addWidget(sub);
    filaVence->addLayout(textos, 1);
    col->addLayout(filaVence);
    _fecha = botonContorno(QString(), this, QStringLiteral("calendar_today"));
    _fecha->setObjectName(QStringLiteral("fechaVencimiento"));
    // The returned task is dropped here. The coroutine still runs to its end and applies the
    // picked day itself.
    connect(_fecha, &QPushButton::clicked, this, [this] { elegirVencimiento(); });
    col->addWidget(_fecha, 0, Qt::AlignLeft);
    connect(_conVence, &QCheckBox::toggled, this, [this] { actualizar(); });

    ponerAcciones(QStringLiteral("Anotar deuda"));
    actualizar();
}

// Sets the date without ticking the box, so the date counts only if _conVence is checked at the
// press.
void FormularioDeuda::setVence(const FechaHora& vence)
{
    _vence = vence;
    actualizar();
}

void FormularioDeuda::actualizar()
{
    mostrarEquivalente(clientes::equivalenteDeuda(campoMonto()->monto(), _monedaElegida, tasa()));
    // The text is set even while the button is hidden, and _vence keeps its value when the box is
    // unticked, so ticking it again brings back the same date.
    _fecha->setText(QStringLiteral("Vence el ") + fmtFecha(_vence));
    _fecha->setVisible(_conVence->isChecked());
}

QCoro::Task<> FormularioDeuda::elegirVencimiento()
{
    // The form can be closed while the picker is open, so after the wait no member may be touched
    // until this pointer has been checked.
    QPointer<FormularioDeuda> yo(this);
    const QDate hoy = FechaHora::ahora().aLocal().fecha();
    // Offers days from today to 63,072,000 seconds ahead, which is 730 days, and starts on the
    // current due date. All three are turned into local dates, because the user picks a calendar
    // day, not an instant.
    const auto dia = co_await elegirFecha(
        this, _vence.aLocal().fecha(), hoy,
        FechaHora::ahora().mas(63'072'000LL * FechaHora::microsPorSegundo).aLocal().fecha(),
        QStringLiteral("Fecha de vencimiento"));
    if (!yo || !dia)
        co_return;
    // A picked day is its midnight.
    setVence(FechaHora::local(dia->year(), dia->month(), dia->day()));
}

void FormularioDeuda::guardar()
{
    const auto c = clienteParaGuardar();
    if (!c)
        return;
    // _vence holds a date even when the box is unticked, so the box decides whether one is passed
    // on.
    const std::optional<FechaHora> vence = _conVence->isChecked() ? std::optional<FechaHora>(_vence) : std::nullopt;
    // No rate is passed: unlike a payment, the debt is stored in the currency it was typed in.
    const auto r = clientes::anotarDeuda(_servicios.store, *c, campoMonto()->monto(), _monedaElegida, _motivo->text(),
                                         vence);
    if (!r.deuda) {
        mostrarError(r.error);
        return;
    }
    hecho(QStringLiteral("Deuda anotada a ") + c->nombre);
}

QCoro::Task<> nuevaDeuda(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente)
{
    return abrirConAviso<FormularioDeuda>(contexto, std::move(servicios), std::move(cliente),
                                          QStringLiteral("Deuda por cobrar"));
}

// ---- The open debt's menu ----------------------------------------------------------------------------------

QCoro::Task<> accionDeuda(QWidget* contexto, Store& store, QString deudaId, QString valor)
{
    // Guards the toast, since the widget that opened the menu may be gone once the Store has
    // changed.
    QPointer<QWidget> donde(contexto);
    // Searches by id each time it is called and returns null when the debt is no longer listed.
    // The Store is captured by reference, so it must outlive the task.
    auto buscar = [&store, deudaId]() -> std::shared_ptr<Deuda> {
        for (const auto& d : store.deudas)
            if (d->id == deudaId)
                return d;
        return nullptr;
    };
    auto deuda = buscar();
    if (!deuda)
        co_return;
    // Collecting takes effect at once, with no question; only deletion waits for a confirmation.
    if (valor == u"cobrar") {
        store.cobrarDeuda(*deuda);
        if (donde)
            toast(donde, QStringLiteral("Deuda cobrada"));
        co_return;
    }
    // An unknown value ends here without changing anything.
    if (valor != u"eliminar")
        co_return;
    const bool si = co_await confirmar(contexto, QStringLiteral("Eliminar deuda"),
                                       clientes::preguntaEliminarDeuda(*deuda), QStringLiteral("Eliminar"));
    // Looked up again: sync may have taken it meanwhile.
    if (si)
        if (const auto d = buscar())
            store.eliminarDeuda(*d);
}

// ---- Reassignment ------------------------------------------------------------------------------------------

namespace {

// One choice of the sheet: the radio mark, the name in bold and the subtitle; the whole row is tapped.
class OpcionVendedor : public FilaTocable {
public:
    OpcionVendedor(const clientes::OpcionReasignar& o, const std::function<void()>& alTocar, QWidget* parent)
        : FilaTocable(parent), _marcada(o.marcada)
    {
        setObjectName(QStringLiteral("opcionVendedor"));
        setProperty("valor", o.valor);
        // An empty callback is allowed and leaves the row without a reaction to taps.
        if (alTocar)
            connect(this, &FilaTocable::tocada, this, alTocar);
        auto* fila = new QHBoxLayout(this);
        fila->setContentsMargins(12, 10, 12, 10);
        fila->setSpacing(12);
        // The mark shows who attends the client when the sheet opens. It is never redrawn, because
        // a tap closes the sheet.
        fila->addWidget(
            new TIcono(_marcada ? QStringLiteral("radio_button_checked") : QStringLiteral("radio_button_unchecked"), 22,
                       _marcada ? TColor(&TPalette::acento) : TColor(&TPalette::textoSuave), {}, 0, 0, this));
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        auto* titulo = new TEtiqueta(o.titulo, rampa::tituloInterruptor, &TPalette::texto, this);
        // Long names are cut with an ellipsis instead of widening the sheet.
        titulo->setModo(TEtiqueta::Modo::elidir);
        textos->addWidget(titulo);
        auto* sub = new TEtiqueta(o.subtitulo, rampa::ayuda, &TPalette::textoSuave, this);
        sub->setModo(TEtiqueta::Modo::elidir);
        textos->addWidget(sub);
        fila->addLayout(textos, 1);
    }

protected:
    // Paints nothing at rest. Hover or keyboard focus gives a tint of the text colour at 5%
    // opacity, and focus also adds an outline in the accent colour.
    void paintEvent(QPaintEvent*) override
    {
        if (!underMouse() && !hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor c = t(this).texto;
        c.setAlphaF(0.05f);
        p.setPen(hasFocus() ? QPen(t(this).acento, metrica::grosorFoco) : Qt::NoPen);
        p.setBrush(c);
        // The pen is centred on the path, so the 1-pixel inset leaves room for the outer half of
        // the focus outline, which the widget's edge would otherwise clip.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    bool _marcada;
};

} // namespace

HojaReasignar::HojaReasignar(const Store& store, const Cliente& cliente, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("hojaReasignar"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* hoy = new TEtiqueta(clientes::textoHoyLoAtiende(store, cliente), rampa::cuerpo, &TPalette::textoSuave, this);
    hoy->setObjectName(QStringLiteral("hoyLoAtiende"));
    col->addWidget(hoy);
    col->addSpacing(8);
    for (const auto& o : clientes::opcionesReasignar(store, cliente)) {
        // The value is copied into the lambda because the list of options is a temporary that ends
        // with the loop, while the tap comes later.
        auto* w = new OpcionVendedor(
            o, [this, v = o.valor] { Q_EMIT elegido(v); }, this);
        col->addWidget(w);
        _opciones << w;
    }
}

QCoro::Task<> cambiarVendedor(QWidget* contexto, ServiciosShell servicios, std::shared_ptr<Cliente> cliente)
{
    if (!cliente)
        co_return;
    QPointer<QWidget> donde(contexto);
    Store& store = servicios.store;
    // The id is kept for looking the client up again after each wait, as the object passed in may
    // have left the Store.
    const QString id = cliente->id;
    auto constructor = [&store, cliente](Formulario* f) -> QWidget* {
        auto* hoja = new HojaReasignar(store, *cliente);
        // The tapped value closes the form and becomes the result awaited below. An empty string
        // is a real answer, "Sin vendedor", whereas a sheet closed without a choice gives no value
        // at all.
        QObject::connect(hoja, &HojaReasignar::elegido, f, [f](const QString& v) { f->cerrar(v); });
        return hoja;
    };
    const auto valor = co_await abrirFormulario<QString>(contexto, std::move(constructor),
                                                         clientes::tituloReasignar(*cliente));
    auto c = store.cliente(id);
    // Picking the seller the client already has ends here, with no question and no write. The
    // comparison uses the client as it is now, so a change made while the sheet was open counts.
    if (!valor || !donde || !c || *valor == c->vendedor)
        co_return;
    const bool si = co_await confirmar(donde, QStringLiteral("Cambiar vendedor"),
                                       clientes::preguntaCambioVendedor(store, *c, *valor), QStringLiteral("Cambiar"));
    // The confirmation was another wait, so the client is looked up once more before it is written
    // to.
    c = store.cliente(id);
    if (!si || !c)
        co_return;
    clientes::cambiarVendedor(store, *c, *valor);
    // The change is already made at this point; if the widget has gone, only the message is lost.
    if (donde)
        toast(donde, clientes::avisoCambioVendedor(store, *c, *valor));
}
