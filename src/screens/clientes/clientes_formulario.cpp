/*
 * Builds the form that creates or edits a client and runs it as an awaited dialog. editarCliente
 * refuses a client the signed-in seller may not see, then opens the form; the constructor fills
 * the fields from datosIniciales, and guardar reads them back through datos and passes them to
 * guardarCliente. A saved client travels in the `guardado` signal, which closes the dialog with
 * him as its answer. A null `_cliente` means a new client all the way through.
 */
#include "screens/clientes/clientes_formulario.h"
#include "widgets/desplegable.h"

#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

FormularioCliente::FormularioCliente(Store& store, std::shared_ptr<Cliente> cliente, std::optional<Empleado> sesion,
                                     QWidget* parent)
    : QWidget(parent)
    , _store(store)
    , _cliente(std::move(cliente))
{
    setObjectName(QStringLiteral("formularioCliente"));
    // Points into the `sesion` parameter, so it is valid only while the constructor runs; no
    // lambda connected below may capture it.
    const Empleado* quien = sesion ? &*sesion : nullptr;
    const DatosCliente d = datosIniciales(_cliente.get(), quien);
    // The chosen seller lives in this member because the dropdown does not always exist. Without
    // it, saving from a form that has no dropdown would lose the initial seller.
    _vendedorElegido = d.vendedor;

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreCampos);

    _nombre = lineaDeCampo(QStringLiteral("nombre"), d.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nombre o razón social"), _nombre, this));

    auto* par = new QHBoxLayout;
    par->setSpacing(metrica::entreCampos);
    _telefono = lineaDeCampo(QStringLiteral("telefono"), d.telefono, this);
    // An input hint only steers an on-screen keyboard; it does not reject other characters, so the
    // text still arrives as typed.
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _rif = lineaDeCampo(QStringLiteral("rif"), d.rif, this);
    par->addWidget(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, this), 1);
    par->addWidget(new CampoEtiquetado(QStringLiteral("Cédula / RIF"), _rif, this), 1);
    col->addLayout(par);

    _direccion = lineaDeCampo(QStringLiteral("direccion"), d.direccion, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Dirección de entrega"), _direccion, this));
    _email = lineaDeCampo(QStringLiteral("email"), d.email, this);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Correo (opcional)"), _email, this));
    _notas = lineaDeCampo(QStringLiteral("notas"), d.notas, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Notas (opcional)"), _notas, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new TEtiqueta(QStringLiteral("Cliente mayorista"), rampa::tituloInterruptor, &TPalette::texto, this));
    textos->addWidget(new TEtiqueta(QStringLiteral("Paga el precio mayor de cada producto y puede comprar a crédito"),
                                    rampa::ayuda, &TPalette::textoSuave, this));
    fila->addLayout(textos, 1);
    _mayorista = new TInterruptor(this);
    _mayorista->setObjectName(QStringLiteral("mayorista"));
    _mayorista->setChecked(d.mayorista);
    fila->addWidget(_mayorista, 0, Qt::AlignVCenter);
    col->addLayout(fila);

    if (muestraVendedor(_store, quien)) {
        _vendedor = new Desplegable(this);
        _vendedor->setObjectName(QStringLiteral("vendedor"));
        const QList<OpcionVendedor> opciones = opcionesVendedor(_store);
        for (const OpcionVendedor& o : opciones)
            _vendedor->addItem(o.etiqueta, o.valor);
        // Preselecting from code does not emit `activated`, which fires only when the user picks
        // an entry. `_vendedorElegido` therefore keeps its initial value until a real choice is
        // made.
        _vendedor->setCurrentIndex(indiceVendedor(opciones, _vendedorElegido));
        connect(_vendedor, &QComboBox::activated, this,
                [this](int i) { _vendedorElegido = _vendedor->itemData(i).toString(); });
        col->addWidget(new CampoEtiquetado(QStringLiteral("Vendedor que lo atiende"), _vendedor, this));
    }

    _acciones = new FormActions(QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
    // Return in the name field takes the same path as the "Guardar" button, with the same checks.
    connect(_nombre, &QLineEdit::returnPressed, this, &FormularioCliente::guardar);
}

// Returns the texts exactly as typed, untrimmed, and takes the seller from `_vendedorElegido` and
// not from the dropdown, which may be null.
DatosCliente FormularioCliente::datos() const
{
    DatosCliente d;
    d.nombre = _nombre->text();
    d.telefono = _telefono->text();
    d.rif = _rif->text();
    d.direccion = _direccion->text();
    d.email = _email->text();
    d.notas = _notas->text();
    d.mayorista = _mayorista->isChecked();
    d.vendedor = _vendedorElegido;
    return d;
}

void FormularioCliente::guardar()
{
    const DatosCliente d = datos();
    // A name made only of blanks counts as empty and stops the save with the form still open. The
    // trimming serves this test alone; `d.nombre` keeps its blanks.
    if (d.nombre.trimmed().isEmpty())
        return;
    // Stays null for a new client. For an edit it becomes the record the Store holds now under
    // that id, which may be another object than the one the form was opened with.
    std::shared_ptr<Cliente> destino;
    if (_cliente) {
        // Sync may have removed the client while the form was open: an edit of a record nobody
        // holds any more would be lost without a word.
        destino = _store.cliente(_cliente->id);
        if (!destino) {
            toast(this, QStringLiteral("Este cliente ya no está en la lista."));
            return;
        }
    }
    // A null result emits nothing, so the form stays open with its contents. The local `guardado`
    // hides the signal of the same name, hence the `this->` in the call.
    if (auto guardado = guardarCliente(_store, destino, d))
        Q_EMIT this->guardado(guardado);
}

// The client and the session are taken by value, so they live in the coroutine while it waits. The
// Store is held by reference and must outlive the open form.
QCoro::Task<std::shared_ptr<Cliente>> editarCliente(QWidget* contexto, Store& s, std::shared_ptr<Cliente> cliente,
                                                    std::optional<Empleado> sesion)
{
    // The check applies only to an existing client and a signed-in seller; the owner, who has no
    // session, and a new client skip it.
    if (cliente && sesion && !clienteVisible(*cliente, &*sesion)) {
        toast(contexto, QStringLiteral("Este cliente lo atiende otro vendedor."));
        co_return std::shared_ptr<Cliente>();
    }
    const bool nuevo = !cliente;
    auto constructor = [&s, cliente, sesion, nuevo](Formulario* f) -> QWidget* {
        auto* form = new FormularioCliente(s, cliente, sesion);
        // With `f` as the context object the connection ends when `f` is destroyed, so the lambda
        // cannot call a dead dialog.
        QObject::connect(form, &FormularioCliente::guardado, f,
                         [f](const std::shared_ptr<Cliente>& c) { f->cerrar(QVariant::fromValue(c)); });
        // The focus call is queued so that it runs on a later event-loop turn, once this builder
        // has returned the form; the QPointer covers a field destroyed by then. An edit leaves the
        // focus alone.
        if (nuevo)
            QMetaObject::invokeMethod(
                form->campoNombre(), [c = QPointer<QLineEdit>(form->campoNombre())] { if (c) c->setFocus(); },
                Qt::QueuedConnection);
        return form;
    };
    const auto r = co_await abrirFormulario<std::shared_ptr<Cliente>>(
        contexto, std::move(constructor), nuevo ? QStringLiteral("Nuevo cliente") : QStringLiteral("Editar cliente"));
    // Closing without an answer becomes a null pointer, the same result as the refusal above, so
    // callers have one case to test.
    co_return r.value_or(std::shared_ptr<Cliente>());
}
