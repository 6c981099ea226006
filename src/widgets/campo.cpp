/*
 * Stacks a label, a field and an error line in one vertical layout. The constructor that receives
 * a field delegates to the label-only one, which leaves a place between the gap and the hidden
 * error line, and then fills it through ponerCampo. Whether the error line is hidden is the error
 * state itself: setError writes it and error() reads it.
 */
#include "widgets/campo.h"

#include <QLineEdit>

#include "widgets/etiqueta.h"

#include <QVBoxLayout>

CampoEtiquetado::CampoEtiquetado(const QString& etiqueta, QWidget* campo, QWidget* parent)
    : CampoEtiquetado(etiqueta, parent)
{
    campo->setParent(this);
    ponerCampo(campo);
}

CampoEtiquetado::CampoEtiquetado(const QString& etiqueta, QWidget* parent) : QWidget(parent)
{
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _etiqueta = new TEtiqueta(etiqueta, rampa::etiquetaCampo, &TPalette::textoSuave, this);
    _etiqueta->setObjectName(QStringLiteral("etiquetaCampo"));
    col->addWidget(_etiqueta);
    col->addSpacing(metrica::etiquetaSobreCampo);
    ponerLineaError();
}

void CampoEtiquetado::ponerCampo(QWidget* campo)
{
    // Item 0 is the label and item 1 the fixed gap, so inserting at 2 pushes the error line to 3.
    _campo = campo;
    // Between the label and the error line, in the layout and among the children alike, as the field
    // handed to the constructor sits.
    static_cast<QVBoxLayout*>(layout())->insertWidget(2, campo);
    campo->stackUnder(_lineaError);
}

void CampoEtiquetado::ponerLineaError()
{
    _lineaError = new QWidget(this);
    auto* l = new QVBoxLayout(_lineaError);
    // The space above the error is a margin inside the line's own widget, so hiding the line takes
    // the space away too.
    l->setContentsMargins(0, metrica::errorBajoCampo, 0, 0);
    _error = new TEtiqueta(QString(), rampa::errorCampo, &TPalette::peligro, _lineaError);
    _error->setObjectName(QStringLiteral("errorCampo"));
    l->addWidget(_error);
    _lineaError->hide();
    static_cast<QVBoxLayout*>(layout())->addWidget(_lineaError);
}

void CampoEtiquetado::setEtiqueta(const QString& texto) { _etiqueta->setTexto(texto); }

void CampoEtiquetado::setError(const QString& texto)
{
    _error->setTexto(texto);
    _lineaError->setVisible(!texto.isEmpty());
}

// isHidden tells only whether the line itself was hidden, so an error set before the form is on
// screen is still reported.
QString CampoEtiquetado::error() const { return !_lineaError->isHidden() ? _error->texto() : QString(); }

QLineEdit* lineaDeCampo(const QString& nombre, const QString& texto, QWidget* parent, bool decimal)
{
    auto* e = new QLineEdit(texto, parent);
    e->setObjectName(nombre);
    if (decimal)
        e->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return e;
}
