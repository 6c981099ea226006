/*
 * Builds the client form, reads it back and saves it, and opens it as a dialog that can be
 * awaited. editarCliente() turns away a seller who does not attend the client, then hands a
 * builder of the form to editarRegistro(). The form fills its fields from datosIniciales();
 * guardar() collects them with datos(), finds the client again in the Store and passes both to
 * guardarCliente(). The saved client closes the form and becomes the result of the await.
 */
#include "screens/clientes_formulario/clientes_formulario.h"
#include "widgets/desplegable.h"

#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// The clients as their form finds them again.
Registros<Cliente> registrosCliente(Store& store)
{
    // The lookup holds the Store by reference and searches by id at each call, so the Store must
    // outlive the returned object.
    return {[&store](const QString& id) { return store.cliente(id); }, QStringLiteral("Este cliente")};
}

} // namespace

FormularioCliente::FormularioCliente(Store& store, std::shared_ptr<Cliente> cliente, std::optional<Empleado> sesion,
                                     QWidget* parent)
    : QWidget(parent), _store(store), _cliente(std::move(cliente))
{
    setObjectName(QStringLiteral("formularioCliente"));
    // Points into the `sesion` parameter and is good only during the constructor, so no lambda
    // below may capture it.
    const Empleado* quien = sesion ? &*sesion : nullptr;
    const DatosCliente d = datosIniciales(_cliente.get(), quien);
    // Kept apart from the dropdown, which may not exist: a signed-in seller sees none, yet his id
    // must still be saved with a new client.
    _vendedorElegido = d.vendedor;

    auto* col = columnaFormulario(this);

    _nombre = lineaDeCampo(QStringLiteral("nombre"), d.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Nombre o razón social"), _nombre, this));

    _telefono = lineaDeCampo(QStringLiteral("telefono"), d.telefono, this);
    // The hint only suggests a layout to on-screen keyboards; it does not validate what is typed.
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _rif = lineaDeCampo(QStringLiteral("rif"), d.rif, this);
    col->addLayout(filaDeCampos(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, this),
                                new CampoEtiquetado(QStringLiteral("Cédula / RIF"), _rif, this)));

    _direccion = lineaDeCampo(QStringLiteral("direccion"), d.direccion, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Dirección de entrega"), _direccion, this));
    _email = lineaDeCampo(QStringLiteral("email"), d.email, this);
    _email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Correo (opcional)"), _email, this));
    _notas = lineaDeCampo(QStringLiteral("notas"), d.notas, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Notas (opcional)"), _notas, this));

    _mayorista = filaInterruptor(col, QStringLiteral("mayorista"), QStringLiteral("Cliente mayorista"),
                                 QStringLiteral("Paga el precio mayor de cada producto y puede comprar a crédito"),
                                 d.mayorista, this);

    if (muestraVendedor(_store, quien)) {
        _vendedor = new Desplegable(this);
        _vendedor->setObjectName(QStringLiteral("vendedor"));
        const QList<OpcionVendedor> opciones = opcionesVendedor(_store);
        for (const OpcionVendedor& o : opciones)
            _vendedor->addItem(o.etiqueta, o.valor);
        _vendedor->setCurrentIndex(indiceVendedor(opciones, _vendedorElegido));
        // `activated` fires only when the user picks an entry, not on setCurrentIndex(). Showing
        // entry 0 for an unknown id therefore leaves `_vendedorElegido` as it was.
        connect(_vendedor, &QComboBox::activated, this,
                [this](int i) { _vendedorElegido = _vendedor->itemData(i).toString(); });
        col->addWidget(new CampoEtiquetado(QStringLiteral("Vendedor que lo atiende"), _vendedor, this));
    }

    _acciones = new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
}

DatosCliente FormularioCliente::datos() const
{
    // Texts are returned as typed; guardarCliente() does the trimming.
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
    // guardarCliente() makes the same test, but here it also spares a blank form the lookup of the
    // client.
    if (d.nombre.trimmed().isEmpty())
        return;
    std::shared_ptr<Cliente> destino;
    // The record to change is the one the Store holds now under that id, not the `_cliente` the
    // form was opened with. A null answer ends the save. For a new client the lookup is skipped
    // and `destino` stays null, which tells guardarCliente() to create one.
    if (_cliente && !(destino = registrosCliente(_store).vigente(this, _cliente->id)))
        return;
    if (auto guardado = guardarCliente(_store, destino, d))
        cerrarConRegistro(this, guardado);
}

QCoro::Task<std::shared_ptr<Cliente>> editarCliente(QWidget* contexto, Store& s, std::shared_ptr<Cliente> cliente,
                                                    std::optional<Empleado> sesion)
{
    // Without a session the owner is at work and the check is skipped, as it is for a new client,
    // who has no seller yet.
    if (cliente && sesion && !clienteVisible(*cliente, &*sesion)) {
        toast(contexto, QStringLiteral("Este cliente lo atiende otro vendedor."));
        co_return std::shared_ptr<Cliente>();
    }
    const bool nuevo = !cliente;
    // The client and the session are captured by value, so the builder has its own copies whenever
    // it runs; the Store is held by reference and must outlive the dialog.
    ConstructorFormulario constructor = [&s, cliente, sesion, nuevo](Formulario*) -> QWidget* {
        auto* form = new FormularioCliente(s, cliente, sesion);
        // Queued, so the focus is set once control is back in the event loop and the builder has
        // returned the form. The QPointer turns null if the field is destroyed before that.
        if (nuevo)
            QMetaObject::invokeMethod(
                form->campoNombre(),
                [c = QPointer<QLineEdit>(form->campoNombre())] {
                    if (c)
                        c->setFocus();
                },
                Qt::QueuedConnection);
        return form;
    };
    // Named, not temporaries of the awaited call: GCC 12 destroys such temporaries twice.
    Registros<Cliente> clientes = registrosCliente(s);
    co_return co_await editarRegistro(contexto, std::move(clientes),
                                      nuevo ? QStringLiteral("Nuevo cliente") : QStringLiteral("Editar cliente"),
                                      std::move(constructor));
}
