/*
 * Shows a goal, or the starting values for a new one, in a form and writes the result to the
 * store. `editarMeta` opens the form and hands back a task for its result. The due date is kept in
 * `_datos` as soon as it is picked, while the four texts are read from their fields only in
 * `guardar`. A null `_meta` marks a new goal throughout.
 */
#include "screens/metas/metas_formulario.h"

#include "data/store.h"
#include "screens/metas/metas_metricas.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/formulario_registro.h"
#include "widgets/numero.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString textoVence(const FechaHora& f) { return QStringLiteral("Vence el ") + fmtFecha(f); }

Registros<Meta> registrosMeta(Store& store) { return registrosEn(store.metas, QStringLiteral("Esta meta")); }

} // namespace

// `_datos` is built from `_meta` and not from the parameter, which has been moved from by then.
// This needs `_meta` to stay declared before `_datos`, since members are initialised in that
// order.
FormularioMeta::FormularioMeta(Store& store, std::shared_ptr<Meta> meta, QWidget* parent)
    : QWidget(parent), _store(store), _meta(std::move(meta)),
      _datos(metas::datosIniciales(_meta.get(), FechaHora::ahora()))
{
    setObjectName(QStringLiteral("formularioMeta"));
    auto* col = columnaFormulario(this);

    _titulo = lineaDeCampo(QStringLiteral("titulo"), _datos.titulo, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Meta"), _titulo, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    _objetivo = lineaDeCampo(QStringLiteral("objetivo"), _datos.objetivo, this, true);
    _actual = lineaDeCampo(QStringLiteral("actual"), _datos.actual, this, true);
    _unidad = lineaDeCampo(QStringLiteral("unidad"), _datos.unidad, this);
    for (QLineEdit* e : {_objetivo, _actual})
        campoNumerico(e);
    fila->addWidget(new CampoEtiquetado(QStringLiteral("Objetivo"), _objetivo, this), 1);
    fila->addWidget(new CampoEtiquetado(QStringLiteral("Avance actual"), _actual, this), 1);
    auto* unidad = new CampoEtiquetado(QStringLiteral("Unidad"), _unidad, this);
    unidad->setFixedWidth(metrica::metas::anchoUnidad);
    fila->addWidget(unidad);
    col->addLayout(fila);

    _vence = botonContorno(textoVence(_datos.vence), this, QStringLiteral("calendar_today"));
    _vence->setObjectName(QStringLiteral("vence"));
    connect(_vence, &QPushButton::clicked, this, [this] { elegirVence(); });
    col->addWidget(_vence, 0, Qt::AlignLeft);

    // A new goal passes no delete action, as there is nothing stored to remove.
    const PieFormulario pie = pieFormulario(
        col, [this] { guardar(); }, QStringLiteral("eliminarMeta"),
        _meta ? std::function<void()>([this] { eliminar(); }) : nullptr, this);
    _eliminar = pie.eliminar;
    _acciones = pie.acciones;
}

// Value and label change together, so the button shows the date that `guardar` will store.
void FormularioMeta::setVence(const FechaHora& vence)
{
    _datos.vence = vence;
    _vence->setText(textoVence(vence));
}

QCoro::Task<> FormularioMeta::elegirVence()
{
    // The form can be closed while the date picker is open, so this is tested before `setVence`.
    // No date picked leaves the old one in place.
    QPointer<FormularioMeta> yo(this);
    const std::optional<QDate> dia = co_await elegirFecha(this, _datos.vence.fecha(), QDate(2020, 1, 1),
                                                          QDate(2100, 1, 1));
    if (!yo || !dia)
        co_return;
    setVence(FechaHora::local(dia->year(), dia->month(), dia->day()));
}

void FormularioMeta::guardar()
{
    if (!camposNumericosLegibles(this))
        return;
    // Works on a copy, so a save that does not go through leaves `_datos` as it was. The copy also
    // brings the due date along.
    metas::Datos d = _datos;
    d.titulo = _titulo->text();
    d.objetivo = _objetivo->text();
    d.actual = _actual->text();
    d.unidad = _unidad->text();
    std::shared_ptr<Meta> destino;
    // An existing goal is looked up again by its id instead of trusting the pointer held since the
    // form opened; if none comes back, nothing is saved. For a new goal `destino` stays null.
    if (_meta && !(destino = registrosMeta(_store).vigente(this, _meta->id)))
        return;
    // A null result means nothing was saved, and the form stays open.
    if (auto guardada = metas::guardar(_store, destino, d))
        cerrarConRegistro(this, guardada);
}

void FormularioMeta::eliminar()
{
    if (_meta)
        metas::eliminar(_store, _meta->id);
    cerrarFormulario(this);
}

// The lambda holds `store` by reference and shares ownership of `meta`, so the store must outlive
// the open form.
QCoro::Task<std::shared_ptr<Meta>> editarMeta(QWidget* contexto, Store& store, std::shared_ptr<Meta> meta)
{
    const QString titulo = meta ? QStringLiteral("Editar meta") : QStringLiteral("Nueva meta");
    return editarRegistro(contexto, registrosMeta(store), titulo,
                          [&store, meta](Formulario*) -> QWidget* { return new FormularioMeta(store, meta); });
}
