/*
 * Edits the commission percentage of one seller in a dialog. The preset chips and the keyboard
 * both write to the same text field, and guardar() is the one place where that text is read,
 * checked and stored. editarComision() opens the form and waits until it closes; the Store is
 * changed by guardar() itself, not by the code that waits.
 */
#include "screens/comisiones/comisiones_formulario.h"

#include "data/store.h"
#include "screens/comisiones/comisiones_logica.h"
#include "widgets/campo.h"
#include "widgets/dialogos.h"
#include "widgets/formulario_registro.h"
#include "widgets/numero.h"
#include "widgets/ui.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

FormularioComision::FormularioComision(Store& store, std::shared_ptr<Empleado> empleado, QWidget* parent)
    : QWidget(parent), _store(store), _empleado(std::move(empleado))
{
    setObjectName(QStringLiteral("formularioComision"));
    auto* col = columnaFormulario(this);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    // The chips act as plain buttons and keep no checked state. A click only fills the field;
    // nothing is saved until "Guardar".
    for (int n : {2, 3, 5, 7, 10}) {
        auto* chip = botonChip(QString::number(n) + u'%', false, this);
        chip->setCheckable(false);
        chip->setObjectName(QStringLiteral("preset%1").arg(n));
        // `_campo` is still null here. The lambda captures `this` and reads the member when
        // clicked, by which time the constructor has set it.
        connect(chip, &QPushButton::clicked, this, [this, n] { _campo->setText(QString::number(n)); });
        chips->addWidget(chip);
        _chips << chip;
    }
    chips->addStretch(1);
    col->addLayout(chips);

    _campo = lineaDeCampo(QStringLiteral("comision"), numero::texto(_empleado->comision), this, true);
    campoNumerico(_campo);
    auto* fila = new QHBoxLayout;
    fila->setSpacing(8);
    fila->addWidget(_campo, 1);
    fila->addWidget(new TEtiqueta(QStringLiteral("%"), rampa::tituloInterruptor, &TPalette::textoSuave, this));
    // The labelled field takes a single widget, so the input and its "%" share a wrapper, without
    // margins of its own.
    auto* envoltura = new QWidget(this);
    envoltura->setLayout(fila);
    fila->setContentsMargins(0, 0, 0, 0);
    _etiquetado = new CampoEtiquetado(QStringLiteral("Comisión por venta"), envoltura, this);
    col->addWidget(_etiquetado);

    auto* nota = new TEtiqueta(
        QStringLiteral("Aplica a sus próximas ventas. Las ya registradas conservan el porcentaje con el "
                       "que se hicieron."),
        rampa::ayuda, &TPalette::textoSuave, this);
    col->addWidget(nota);
    col->addWidget(new FormActions(
        QStringLiteral("Guardar"), [this] { guardar(); }, this));
    // What "Guardar" found wrong goes with the next edit, as the rule's own reasons do.
    connect(_campo, &QLineEdit::textEdited, _etiquetado, [e = _etiquetado] { e->setError(QString()); });
    // Queued until the event loop runs again, after the form has been built. Selecting everything
    // lets the first key typed replace the old percentage.
    QMetaObject::invokeMethod(
        _campo,
        [c = QPointer<QLineEdit>(_campo)] {
            if (c) {
                c->setFocus();
                c->selectAll();
            }
        },
        Qt::QueuedConnection);
}

void FormularioComision::guardar()
{
    const std::optional<double> pct = comisiones::leerComision(_campo->text());
    // The same text goes to motivoComision(), which has a reason for each text that leerComision()
    // refuses. Nothing has been changed at this point and the form stays open.
    if (!pct) {
        _etiquetado->setError(comisiones::motivoComision(_campo->text()));
        _campo->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Sync may have removed the member while the form was open.
    const auto destino = registrosEn(_store.equipo, QStringLiteral("Este vendedor")).vigente(this, _empleado->id);
    if (!destino)
        return;
    // The percentage goes to the record found in the Store, which need not be the object the form
    // was opened with. It is set before the notice, so listeners read the new value.
    destino->comision = *pct;
    _store.notifyListeners(TipoRegistro::equipo);
    cerrarConResultado(this, true);
}

QCoro::Task<> editarComision(QWidget* contexto, Store& store, std::shared_ptr<Empleado> empleado)
{
    // Without a member the task completes at once; the title below reads the member's name.
    if (!empleado)
        co_return;
    Store* s = &store;
    // The builder copies the Store's pointer and shares ownership of the member, so it does not
    // depend on this coroutine's local variables.
    auto constructor = [s, empleado](Formulario*) -> QWidget* { return new FormularioComision(*s, empleado); };
    auto operacion = ejecutarOperacion<bool>(contexto, comisiones::tituloFormulario(*empleado), std::move(constructor));
    co_await std::move(operacion);
}
