#include "screens/finanzas/finanzas_formulario.h"

#include "data/formato.h"
#include "data/store.h"
#include "widgets/campo.h"
#include "widgets/desplegable.h"
#include "widgets/dialogos.h"
#include "widgets/elegir_fecha.h"
#include "widgets/interruptor.h"
#include "widgets/monto.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>


FormularioGasto::FormularioGasto(Store& store, std::shared_ptr<Gasto> gasto, QWidget* parent)
    : QWidget(parent), _store(store), _gasto(std::move(gasto)),
      _datos(finanzas::datosIniciales(_gasto.get(), FechaHora::ahora()))
{
    setObjectName(QStringLiteral("formularioGasto"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreCampos);

    _concepto = lineaDeCampo(QStringLiteral("concepto"), _datos.concepto, this);
    col->addWidget(new CampoEtiquetado(QStringLiteral("Concepto"), _concepto, this));

    auto* par = new QHBoxLayout;
    par->setSpacing(metrica::entreCampos);
    _monto = new CampoMonto(0, QStringLiteral("$ "), this);
    _monto->setObjectName(QStringLiteral("monto"));
    _monto->setText(_datos.montoTexto);
    par->addWidget(new CampoEtiquetado(QStringLiteral("Monto"), _monto, this), 1);
    _categoria = new Desplegable(this);
    _categoria->setObjectName(QStringLiteral("categoria"));
    for (const QString& c : finanzas::categorias())
        _categoria->addItem(c);
    _categoria->setCurrentText(finanzas::categoriaMostrada(_datos.categoria));
    // Only a choice changes the working category: a record's own text outside the seven is kept.
    connect(_categoria, &QComboBox::activated, this, [this](int i) { _datos.categoria = _categoria->itemText(i); });
    par->addWidget(new CampoEtiquetado(QStringLiteral("Categoría"), _categoria, this), 1);
    col->addLayout(par);

    _fecha = botonContorno(fmtFecha(_datos.fecha), this, QStringLiteral("calendar_today"));
    _fecha->setObjectName(QStringLiteral("fecha"));
    connect(_fecha, &QPushButton::clicked, this, [this] { elegirDia(); });
    col->addWidget(_fecha, 0, Qt::AlignLeft);

    auto* filaFijo = new QHBoxLayout;
    filaFijo->setSpacing(metrica::entreCampos);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    textos->addWidget(new TEtiqueta(QStringLiteral("Gasto fijo mensual"), rampa::tituloInterruptor, &TPalette::texto, this));
    auto* sub = new TEtiqueta(QStringLiteral("Alquiler, servicios, sueldos…"), rampa::ayuda, &TPalette::textoSuave, this);
    sub->setModo(TEtiqueta::Modo::ajustar);
    textos->addWidget(sub);
    filaFijo->addLayout(textos, 1);
    _fijo = new TInterruptor(this);
    _fijo->setObjectName(QStringLiteral("fijo"));
    _fijo->setChecked(_datos.fijo);
    filaFijo->addWidget(_fijo, 0, Qt::AlignVCenter);
    col->addLayout(filaFijo);

    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(0, 0, 0, 0);
    if (_gasto) {
        _eliminar = botonTexto(QStringLiteral("Eliminar"), this);
        _eliminar->setObjectName(QStringLiteral("eliminarGasto"));
        enPeligro(_eliminar);
        connect(_eliminar, &QPushButton::clicked, this, &FormularioGasto::eliminar);
        pie->addWidget(_eliminar, 0, Qt::AlignBottom);
    }
    _acciones = new FormActions(QStringLiteral("Guardar"), [this] { guardar(); }, this);
    pie->addWidget(_acciones, 1);
    col->addLayout(pie);

    connect(_concepto, &QLineEdit::returnPressed, this, &FormularioGasto::guardar);
    if (!_gasto)
        QMetaObject::invokeMethod(_concepto, [c = QPointer<QLineEdit>(_concepto)] { if (c) c->setFocus(); },
                                  Qt::QueuedConnection);
}

finanzas::Datos FormularioGasto::datos() const
{
    finanzas::Datos d = _datos;
    d.concepto = _concepto->text();
    d.montoTexto = _monto->text();
    d.fijo = _fijo->isChecked();
    return d;
}

void FormularioGasto::setDia(const QDate& dia)
{
    _datos.fecha = finanzas::fechaElegida(dia);
    _fecha->setText(fmtFecha(_datos.fecha));
}

QCoro::Task<> FormularioGasto::elegirDia()
{
    QPointer<FormularioGasto> yo(this);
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
    if (_gasto) {
        // Sync may have removed the expense while the form was open: writing into a record nobody holds
        // any more would lose the edit without a word.
        const auto it = std::find(_store.gastos.begin(), _store.gastos.end(), _gasto);
        if (it == _store.gastos.end()) {
            toast(this, QStringLiteral("Este gasto ya no está en la lista."));
            return;
        }
        destino = _gasto;
    }
    if (finanzas::guardar(_store, destino, d))
        Q_EMIT cerrado();
}

void FormularioGasto::eliminar()
{
    if (_gasto)
        finanzas::eliminar(_store, _gasto->id);
    Q_EMIT cerrado();
}

QCoro::Task<> editarGasto(QWidget* contexto, Store& store, std::shared_ptr<Gasto> gasto)
{
    const bool nuevo = !gasto;
    auto constructor = [&store, gasto](Formulario* f) -> QWidget* {
        auto* form = new FormularioGasto(store, gasto);
        QObject::connect(form, &FormularioGasto::cerrado, f, [f] { f->cerrar(true); });
        return form;
    };
    co_await abrirFormulario<bool>(contexto, std::move(constructor),
                                   nuevo ? QStringLiteral("Registrar gasto") : QStringLiteral("Editar gasto"));
}
