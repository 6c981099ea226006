#include "screens/metas/metas_formulario.h"

#include "data/store.h"
#include "screens/metas/metas_metricas.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString textoVence(const FechaHora& f) { return QStringLiteral("Vence el ") + fmtFecha(f); }


} // namespace

FormularioMeta::FormularioMeta(Store& store, std::shared_ptr<Meta> meta, QWidget* parent)
    : QWidget(parent), _store(store), _meta(std::move(meta)), _datos(metas::datosIniciales(_meta.get(), FechaHora::ahora()))
{
    setObjectName(QStringLiteral("formularioMeta"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreCampos);

    _titulo = lineaDeCampo(QStringLiteral("titulo"), _datos.titulo, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Meta"), _titulo, this));

    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    _objetivo = lineaDeCampo(QStringLiteral("objetivo"), _datos.objetivo, this, true);
    _actual = lineaDeCampo(QStringLiteral("actual"), _datos.actual, this, true);
    _unidad = lineaDeCampo(QStringLiteral("unidad"), _datos.unidad, this);
    for (QLineEdit* e : {_objetivo, _actual})
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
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

    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(0, 0, 0, 0);
    if (_meta) {
        _eliminar = botonTexto(QStringLiteral("Eliminar"), this);
        _eliminar->setObjectName(QStringLiteral("eliminarMeta"));
        enPeligro(_eliminar);
        connect(_eliminar, &QPushButton::clicked, this, &FormularioMeta::eliminar);
        pie->addWidget(_eliminar, 0, Qt::AlignBottom);
    }
    _acciones = new FormActions(QStringLiteral("Guardar"), [this] { guardar(); }, this);
    pie->addWidget(_acciones, 1);
    col->addLayout(pie);
    for (QLineEdit* e : {_titulo, _objetivo, _actual, _unidad})
        connect(e, &QLineEdit::returnPressed, this, &FormularioMeta::guardar);
}

void FormularioMeta::setVence(const FechaHora& vence)
{
    _datos.vence = vence;
    _vence->setText(textoVence(vence));
}

QCoro::Task<> FormularioMeta::elegirVence()
{
    QPointer<FormularioMeta> yo(this);
    const std::optional<QDate> dia
        = co_await elegirFecha(this, _datos.vence.fecha(), QDate(2020, 1, 1), QDate(2100, 1, 1));
    if (!yo || !dia)
        co_return;
    setVence(FechaHora::local(dia->year(), dia->month(), dia->day()));
}

void FormularioMeta::guardar()
{
    metas::Datos d = _datos;
    d.titulo = _titulo->text();
    d.objetivo = _objetivo->text();
    d.actual = _actual->text();
    d.unidad = _unidad->text();
    std::shared_ptr<Meta> destino;
    if (_meta) {
        // Sync may have removed the goal while the form was open.
        for (const auto& m : _store.metas)
            if (m->id == _meta->id)
                destino = m;
        if (!destino) {
            toast(this, QStringLiteral("Esta meta ya no está en la lista."));
            return;
        }
    }
    if (metas::guardar(_store, destino, d))
        Q_EMIT terminado();
}

void FormularioMeta::eliminar()
{
    if (_meta)
        metas::eliminar(_store, _meta->id);
    Q_EMIT terminado();
}

QCoro::Task<> editarMeta(QWidget* contexto, Store& store, std::shared_ptr<Meta> meta)
{
    const bool nueva = !meta;
    auto constructor = [&store, meta](Formulario* f) -> QWidget* {
        auto* form = new FormularioMeta(store, meta);
        QObject::connect(form, &FormularioMeta::terminado, f, [f] { f->cerrar(true); });
        return form;
    };
    co_await abrirFormulario<bool>(contexto, std::move(constructor),
                                   nueva ? QStringLiteral("Nueva meta") : QStringLiteral("Editar meta"));
}
