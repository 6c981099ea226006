/*
 * Builds the rows that a form body stacks in its column, from the column itself down to the foot
 * with its actions. Each helper that takes the column appends its row at the end, so the order of
 * calls is the order on screen. The helpers return the widgets a body needs later, such as the
 * error line for mostrarError.
 */
#include "widgets/formulario_registro.h"

#include "widgets/etiqueta.h"
#include "widgets/interruptor.h"
#include "widgets/ui_botones.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void avisarQueYaNoEsta(QWidget* formulario, const QString& este)
{
    toast(formulario, este + QStringLiteral(" ya no está en la lista."));
}

QVBoxLayout* columnaFormulario(QWidget* cuerpo)
{
    auto* col = new QVBoxLayout(cuerpo);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(metrica::entreCampos);
    return col;
}

QHBoxLayout* filaDeCampos(QWidget* a, QWidget* b)
{
    // Created without a parent: the caller must add it to a layout, which then owns it and gives
    // both fields their parent widget.
    auto* l = new QHBoxLayout;
    l->setSpacing(metrica::entreCampos);
    l->addWidget(a, 1, Qt::AlignTop);
    l->addWidget(b, 1, Qt::AlignTop);
    return l;
}

TEtiqueta* lineaDeError(QBoxLayout* columna, const QString& nombre, const TipoTexto& tipo, QWidget* parent)
{
    auto* e = new TEtiqueta(QString(), tipo, &TPalette::peligro, parent);
    e->setObjectName(nombre);
    // Hidden before it joins the column, so an empty error line takes no room.
    e->hide();
    columna->addWidget(e);
    return e;
}

void mostrarError(TEtiqueta* linea, const QString& texto)
{
    linea->setTexto(texto);
    linea->setVisible(!texto.isEmpty());
}

TInterruptor* filaInterruptor(QBoxLayout* columna, const QString& nombre, const QString& titulo,
                              const QString& explicacion, bool activo, QWidget* parent)
{
    auto* fila = new QHBoxLayout;
    fila->setSpacing(metrica::entreCampos);
    auto* etiqueta = new TEtiqueta(titulo, rampa::tituloInterruptor, &TPalette::texto, parent);
    // Without an explanation the title goes straight into the row, which avoids a nested column
    // and its spacing.
    if (explicacion.isEmpty()) {
        fila->addWidget(etiqueta, 1);
    } else {
        auto* textos = new QVBoxLayout;
        textos->setSpacing(2);
        textos->addWidget(etiqueta);
        textos->addWidget(new TEtiqueta(explicacion, rampa::ayuda, &TPalette::textoSuave, parent));
        fila->addLayout(textos, 1);
    }
    auto* interruptor = new TInterruptor(parent);
    interruptor->setObjectName(nombre);
    interruptor->setChecked(activo);
    // No stretch here and 1 on the text side, so the switch keeps its own width at the right edge.
    fila->addWidget(interruptor, 0, Qt::AlignVCenter);
    columna->addLayout(fila);
    return interruptor;
}

PieFormulario pieFormulario(QBoxLayout* columna, std::function<void()> guardar, const QString& nombreEliminar,
                            std::function<void()> eliminar, QWidget* parent)
{
    PieFormulario pie;
    // One widget for the row, so that the form's foot takes "Eliminar" along with the actions.
    auto* caja = new QWidget(parent);
    caja->setProperty(dialogos::kPropPieFormulario, true);
    auto* fila = new QHBoxLayout(caja);
    fila->setContentsMargins(0, 0, 0, 0);
    // An empty function means no delete button, and pie.eliminar stays null; callers must check it
    // before use.
    if (eliminar) {
        pie.eliminar = botonTexto(QStringLiteral("Eliminar"), caja);
        pie.eliminar->setObjectName(nombreEliminar);
        enPeligro(pie.eliminar);
        // The closure owns the callback, since the parameter ends with this call. With parent as
        // context, the connection goes when parent is destroyed.
        QObject::connect(pie.eliminar, &QPushButton::clicked, parent, [eliminar = std::move(eliminar)] { eliminar(); });
        fila->addWidget(pie.eliminar, 0, Qt::AlignBottom);
    }
    pie.acciones = new FormActions(QStringLiteral("Guardar"), std::move(guardar), caja);
    // Takes all the width left over, with or without the delete button beside it.
    fila->addWidget(pie.acciones, 1);
    columna->addWidget(caja);
    return pie;
}
