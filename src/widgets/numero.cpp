/*
 * Binds the number rule to line edits and shows why a text is refused. A refusal from the
 * validator, or a fault found at the save, goes through one display step that also records the
 * reason on the field. The next edit by the user reads that record back and clears the message
 * only where it is still the same one.
 */
#include "widgets/numero.h"

#include "widgets/campo.h"

#include <QLineEdit>
#include <QToolTip>

namespace {

const char* const kPropRechazo = "rechazoNumero";

CampoEtiquetado* etiquetadoDe(QLineEdit* campo)
{
    // The nearest labelled ancestor settles it: when its own field neither is nor contains
    // `campo`, the result is null and the climb goes no higher.
    for (QWidget* w = campo->parentWidget(); w; w = w->parentWidget())
        if (auto* c = qobject_cast<CampoEtiquetado*>(w))
            return c->campo() == campo || c->campo()->isAncestorOf(campo) ? c : nullptr;
    return nullptr;
}

void mostrarRechazo(QLineEdit* campo, const QString& motivo)
{
    campo->setProperty(kPropRechazo, motivo);
    if (CampoEtiquetado* c = etiquetadoDe(campo)) {
        c->setError(motivo);
        return;
    }
    campo->setToolTip(motivo);
    if (campo->isVisible())
        QToolTip::showText(campo->mapToGlobal(QPoint(0, campo->height())), motivo, campo);
}

} // namespace

void olvidarRechazo(QLineEdit* campo)
{
    const QString motivo = campo->property(kPropRechazo).toString();
    if (motivo.isEmpty())
        return;
    campo->setProperty(kPropRechazo, QString());
    if (CampoEtiquetado* c = etiquetadoDe(campo)) {
        // The form's own message (a check at "Guardar") is not ours to clear.
        if (c->error() == motivo)
            c->setError(QString());
        return;
    }
    if (campo->toolTip() == motivo)
        campo->setToolTip(QString());
    QToolTip::hideText();
}

QValidator::State ValidadorNumero::validate(QString& texto, int&) const
{
    // A grouping still open counts as Acceptable: "1.2" passes while typing, and
    // camposNumericosLegibles reports it if it is left so.
    const QString motivo = numero::motivoRechazo(texto, _regla);
    if (motivo.isEmpty())
        return Acceptable;
    // The rule's reading is what the field shows: a refused edit leaves the text as it was.
    Q_EMIT const_cast<ValidadorNumero*>(this)->rechazado(motivo);
    return Invalid;
}

bool camposNumericosLegibles(QWidget* formulario)
{
    QLineEdit* primero = nullptr;
    for (QLineEdit* campo : formulario->findChildren<QLineEdit*>()) {
        const auto* v = qobject_cast<const ValidadorNumero*>(campo->validator());
        if (!v || !campo->isEnabled() || !campo->isVisibleTo(formulario))
            continue;
        const QString motivo = numero::motivoLectura(campo->text(), v->regla());
        if (motivo.isEmpty())
            continue;
        mostrarRechazo(campo, motivo);
        if (!primero)
            primero = campo;
    }
    // Focus moves after the loop, so every faulty field already shows its reason by then.
    if (primero)
        primero->setFocus(Qt::OtherFocusReason);
    return !primero;
}

void campoNumerico(QLineEdit* campo, numero::Regla regla)
{
    auto* v = new ValidadorNumero(regla, campo);
    campo->setValidator(v);
    campo->setInputMethodHints(regla.decimales ? Qt::ImhFormattedNumbersOnly : Qt::ImhDigitsOnly);
    QObject::connect(v, &ValidadorNumero::rechazado, campo, [campo](const QString& m) { mostrarRechazo(campo, m); });
    // textEdited follows the user's edits, not setText, so code that refills a field has to call
    // olvidarRechazo itself.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo] { olvidarRechazo(campo); });
}
