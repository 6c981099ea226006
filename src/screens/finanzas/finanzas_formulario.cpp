/*
 * Builds the expense form's fields from a working copy of the data and turns them back into a
 * record on saving. Concept, amount and switch are read from their widgets when datos() is called,
 * while category and date go into _datos as they are chosen. guardar() checks that snapshot, looks
 * up the current record when editing, and passes both to finanzas::guardar, closing the form only
 * when an expense comes back. editarGasto hosts the form in the shared record editor.
 */
#include "screens/finanzas/finanzas_formulario.h"

#include "data/formato.h"
#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/formulario_registro.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

Registros<Gasto> registrosGasto(Store& store) { return registrosEn(store.gastos, QStringLiteral("Este gasto")); }

} // namespace

// _datos is computed from _gasto, so _gasto must stay declared before it in the class; the
// parameter itself is already moved from by then.
FormularioGasto::FormularioGasto(Store& store, std::shared_ptr<Gasto> gasto, QWidget* parent)
    : QWidget(parent), _store(store), _gasto(std::move(gasto)),
      _datos(finanzas::datosIniciales(_gasto.get(), FechaHora::ahora()))
{
    setObjectName(QStringLiteral("formularioGasto"));
    auto* col = columnaFormulario(this);

    _concepto = lineaDeCampo(QStringLiteral("concepto"), _datos.concepto, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Concepto"), _concepto, this));

    _monto = new CampoMonto(0, QStringLiteral("$ "), this);
    _monto->setObjectName(QStringLiteral("monto"));
    _monto->setText(_datos.montoTexto);
    auto* campoMonto = new CampoEtiquetado(QStringLiteral("Monto"), _monto, this);
    _categoria = new Desplegable(this);
    _categoria->setObjectName(QStringLiteral("categoria"));
    for (const QString& c : finanzas::categorias())
        _categoria->addItem(c);
    // Only the display is set here. A record with category "Taxi" shows "Otros", yet datos() still
    // returns "Taxi" until the user picks an entry.
    _categoria->setCurrentText(finanzas::categoriaMostrada(_datos.categoria));
    // Only a choice changes the working category: a record's own text outside the seven is kept.
    connect(_categoria, &QComboBox::activated, this, [this](int i) { _datos.categoria = _categoria->itemText(i); });
    col->addLayout(filaDeCampos(campoMonto, new CampoEtiquetado(QStringLiteral("Categoría"), _categoria, this)));

    _fecha = botonContorno(fmtFecha(_datos.fecha), this, QStringLiteral("calendar_today"));
    _fecha->setObjectName(QStringLiteral("fecha"));
    connect(_fecha, &QPushButton::clicked, this, [this] { elegirDia(); });
    col->addWidget(_fecha, 0, Qt::AlignLeft);

    _fijo = filaInterruptor(col, QStringLiteral("fijo"), QStringLiteral("Gasto fijo mensual"),
                            QStringLiteral("Alquiler, servicios, sueldos…"), _datos.fijo, this);

    // A new expense passes a null delete action, as there is no record to remove.
    const PieFormulario pie = pieFormulario(
        col, [this] { guardar(); }, QStringLiteral("eliminarGasto"),
        _gasto ? std::function<void()>([this] { eliminar(); }) : nullptr, this);
    _eliminar = pie.eliminar;
    _acciones = pie.acciones;

    // Queued, so the focus is set from the event loop after the constructor has returned; the
    // QPointer covers a field destroyed before then.
    if (!_gasto)
        QMetaObject::invokeMethod(
            _concepto,
            [c = QPointer<QLineEdit>(_concepto)] {
                if (c)
                    c->setFocus();
            },
            Qt::QueuedConnection);
}

finanzas::Datos FormularioGasto::datos() const
{
    // Starts from _datos because category and date live only there; the other three values are
    // overwritten from the widgets.
    finanzas::Datos d = _datos;
    d.concepto = _concepto->text();
    d.montoTexto = _monto->text();
    d.fijo = _fijo->isChecked();
    return d;
}

void FormularioGasto::setDia(const QDate& dia)
{
    _datos.fecha = finanzas::fechaElegida(dia);
    // The label is written from the stored date, so it shows the day after clamping, not the one
    // passed in.
    _fecha->setText(fmtFecha(_datos.fecha));
}

QCoro::Task<> FormularioGasto::elegirDia()
{
    // The form may be destroyed while the picker is open, so no member may be touched after the
    // co_await until this pointer is checked.
    QPointer<FormularioGasto> yo(this);
    // A record dated 3 June 2019 opens the picker at 1 January 2020, but keeps its own date unless
    // a day is picked.
    const QDate inicial = std::clamp(_datos.fecha.fecha(), finanzas::primeraFecha(), finanzas::ultimaFecha());
    const auto dia = co_await elegirFecha(this, inicial, finanzas::primeraFecha(), finanzas::ultimaFecha());
    if (yo && dia)
        yo->setDia(*dia);
}

void FormularioGasto::guardar()
{
    const finanzas::Datos d = datos();
    if (!finanzas::valido(d))
        return;
    std::shared_ptr<Gasto> destino;
    // When editing, the target is what vigente returns for the id, not the pointer the form was
    // opened with; a null result stops before anything is written. For a new expense destino stays
    // null, which finanzas::guardar takes as "create".
    if (_gasto && !(destino = registrosGasto(_store).vigente(this, _gasto->id)))
        return;
    if (auto guardado = finanzas::guardar(_store, destino, d))
        cerrarConRegistro(this, guardado);
}

void FormularioGasto::eliminar()
{
    // The result is ignored: an expense that has already gone from the list closes the form in the
    // same way.
    if (_gasto)
        finanzas::eliminar(_store, _gasto->id);
    cerrarFormulario(this);
}

QCoro::Task<std::shared_ptr<Gasto>> editarGasto(QWidget* contexto, Store& store, std::shared_ptr<Gasto> gasto)
{
    const QString titulo = gasto ? QStringLiteral("Editar gasto") : QStringLiteral("Registrar gasto");
    // The store is captured by reference and must outlive the editor; the expense is captured by
    // value, which keeps it alive until the form is built.
    return editarRegistro(contexto, registrosGasto(store), titulo,
                          [&store, gasto](Formulario*) -> QWidget* { return new FormularioGasto(store, gasto); });
}
