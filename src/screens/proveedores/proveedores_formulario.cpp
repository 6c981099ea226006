#include "screens/proveedores/proveedores_formulario.h"
#include "widgets/numero.h"

#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/interruptor.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

FormularioProveedor::FormularioProveedor(Store& store, std::shared_ptr<Proveedor> proveedor, QWidget* parent)
    : QWidget(parent), _store(store), _proveedor(std::move(proveedor))
{
    setObjectName(QStringLiteral("formularioProveedor"));
    const proveedores::Datos d = proveedores::datosIniciales(_proveedor.get());

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreCampos);

    _nombre = lineaDeCampo(QStringLiteral("nombre"), d.nombre, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Razón social"), _nombre, this));

    auto* par = new QHBoxLayout;
    par->setSpacing(metrica::entreCampos);
    _rif = lineaDeCampo(QStringLiteral("rif"), d.rif, this);
    _credito = lineaDeCampo(QStringLiteral("credito"), d.credito, this);
    campoNumerico(_credito, numero::kEntero);
    par->addWidget(new CampoEtiquetado(QStringLiteral("RIF / ID fiscal"), _rif, this), 1);
    par->addWidget(new CampoEtiquetado(QStringLiteral("Días de crédito"), _credito, this), 1);
    col->addLayout(par);

    _contacto = lineaDeCampo(QStringLiteral("contacto"), d.contacto, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Persona de contacto"), _contacto, this));
    _telefono = lineaDeCampo(QStringLiteral("telefono"), d.telefono, this);
    _telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Teléfono"), _telefono, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    fila->addWidget(new TEtiqueta(QStringLiteral("Proveedor activo"), rampa::tituloInterruptor, &TPalette::texto, this), 1);
    _activo = new TInterruptor(this);
    _activo->setObjectName(QStringLiteral("activo"));
    _activo->setChecked(d.activo);
    fila->addWidget(_activo, 0, Qt::AlignVCenter);
    col->addLayout(fila);

    _acciones = new FormActions(QStringLiteral("Guardar"), [this] { guardar(); }, this);
    col->addWidget(_acciones);
    for (QLineEdit* e : {_nombre, _rif, _credito, _contacto, _telefono})
        connect(e, &QLineEdit::returnPressed, this, &FormularioProveedor::guardar);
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

void FormularioProveedor::guardar()
{
    const proveedores::Datos d = datos();
    if (d.nombre.trimmed().isEmpty())
        return;
    std::shared_ptr<Proveedor> destino;
    if (_proveedor) {
        // Sync may have removed the supplier while the form was open: writing into a record nobody holds
        // any more would lose the edit without a word.
        destino = _store.proveedor(_proveedor->id);
        if (!destino) {
            toast(this, QStringLiteral("Este proveedor ya no está en la lista."));
            return;
        }
    }
    if (auto guardado = proveedores::guardar(_store, destino, d))
        Q_EMIT this->guardado(guardado);
}

QCoro::Task<std::shared_ptr<Proveedor>> editarProveedor(QWidget* contexto, Store& store,
                                                        std::shared_ptr<Proveedor> proveedor)
{
    const bool nuevo = !proveedor;
    auto constructor = [&store, proveedor](Formulario* f) -> QWidget* {
        auto* form = new FormularioProveedor(store, proveedor);
        QObject::connect(form, &FormularioProveedor::guardado, f,
                         [f](const std::shared_ptr<Proveedor>& p) { f->cerrar(p->id); });
        return form;
    };
    Store* s = &store;
    // The form closes with the saved record's id: the record is looked up again after the wait.
    const auto id = co_await abrirFormulario<QString>(
        contexto, std::move(constructor), nuevo ? QStringLiteral("Nuevo proveedor") : QStringLiteral("Editar proveedor"));
    co_return id ? s->proveedor(*id) : nullptr;
}
