/*
 * Builds the supplier form, fills it with the supplier's values or those of a new one, and saves
 * what was typed. The fields travel as plain texts in a `Datos`; trimming and reading the number
 * are left to proveedores::guardar. The Store is held by reference and must outlive the form.
 */
#include "screens/proveedores/proveedores_formulario.h"
#include "widgets/numero.h"

#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QLineEdit>

namespace {

// The suppliers as their form finds them again.
Registros<Proveedor> registrosProveedor(Store& store)
{
    // The supplier is found by id at each lookup, through a reference to the Store that must stay
    // valid as long as the result is used.
    return {[&store](const QString& id) { return store.proveedor(id); }, QStringLiteral("Este proveedor")};
}

} // namespace

FormularioProveedor::FormularioProveedor(Store& store, std::shared_ptr<Proveedor> proveedor, QWidget* parent)
    : QWidget(parent), _store(store), _proveedor(std::move(proveedor))
{
    setObjectName(QStringLiteral("formularioProveedor"));
    const proveedores::Datos d = proveedores::datosIniciales(_proveedor.get());

    auto* col = columnaFormulario(this);

    _nombre = lineaDeCampo(QStringLiteral("nombre"), d.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Razón social"), _nombre, this));

    _rif = lineaDeCampo(QStringLiteral("rif"), d.rif, this);
    _credito = lineaDeCampo(QStringLiteral("credito"), d.credito, this);
    campoNumerico(_credito, numero::kEntero);
    col->addLayout(filaDeCampos(new CampoEtiquetado(QStringLiteral("RIF / ID fiscal"), _rif, this),
                                new CampoEtiquetado(QStringLiteral("Días de crédito"), _credito, this)));

    _contacto = lineaDeCampo(QStringLiteral("contacto"), d.contacto, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Persona de contacto"), _contacto, this));
    _telefono = lineaDeCampo(QStringLiteral("telefono"), d.telefono, this);
    // This only guides the input method, such as an on-screen keyboard; the text itself is not
    // checked when saving.
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, this));

    _activo = filaInterruptor(col, QStringLiteral("activo"), QStringLiteral("Proveedor activo"), QString(), d.activo,
                              this);

    _acciones = new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
}

proveedores::Datos FormularioProveedor::datos() const
{
    proveedores::Datos d;
    d.nombre = _nombre->text();
    d.rif = _rif->text();
    d.credito = _credito->text();
    d.contacto = _contacto->text();
    d.telefono = _telefono->text();
    d.activo = _activo->isChecked();
    return d;
}

// Checks the typed fields first, then finds the record to write, then saves. A failure at any step
// returns with the form still open and the texts kept.
void FormularioProveedor::guardar()
{
    const proveedores::Datos d = datos();
    if (d.nombre.trimmed().isEmpty() || !camposNumericosLegibles(this))
        return;
    std::shared_ptr<Proveedor> destino;
    // An existing supplier is looked up again by id, because the pointer held since the form
    // opened may no longer be the Store's record. For a new one the lookup is skipped and
    // `destino` stays null, which proveedores::guardar takes as "create".
    if (_proveedor && !(destino = registrosProveedor(_store).vigente(this, _proveedor->id)))
        return;
    if (auto guardado = proveedores::guardar(_store, destino, d))
        cerrarConRegistro(this, guardado);
}

QCoro::Task<std::shared_ptr<Proveedor>> editarProveedor(QWidget* contexto, Store& store,
                                                        std::shared_ptr<Proveedor> proveedor)
{
    const QString titulo = proveedor ? QStringLiteral("Editar proveedor") : QStringLiteral("Nuevo proveedor");
    // The lambda holds a share of the supplier, so the object lives until the body is built, but
    // it holds the Store only by reference.
    return editarRegistro(contexto, registrosProveedor(store), titulo, [&store, proveedor](Formulario*) -> QWidget* {
        return new FormularioProveedor(store, proveedor);
    });
}
