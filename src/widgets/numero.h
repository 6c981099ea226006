#pragma once

// The number rule on a line edit: what the rule refuses never enters the field, and the reason shows
// beside it (in the error line of its labelled field, or as a tip at the field when it has none) until
// the next edit the rule takes.

#include "widgets/numero_logica.h"

#include <QValidator>

class QLineEdit;

class ValidadorNumero : public QValidator {
    Q_OBJECT
public:
    explicit ValidadorNumero(numero::Regla regla, QObject* parent = nullptr) : QValidator(parent), _regla(regla) {}

    State validate(QString& texto, int& cursor) const override;
    numero::Regla regla() const { return _regla; }

Q_SIGNALS:
    void rechazado(const QString& motivo);

private:
    numero::Regla _regla;
};

// Puts `regla` and the matching keyboard on `campo`.
void campoNumerico(QLineEdit* campo, numero::Regla regla = numero::kCantidad);

// Forgets the refused key `campo` is showing, as the next edit would: for a field a form fills again with
// another line's value.
void olvidarRechazo(QLineEdit* campo);

// For a form's save: every shown field under `formulario` that carries the number rule and holds a text
// the rule does not read ("12.5", "1.23") says why, as a refused key does, and the first of them takes
// the focus. True when every such field reads (an empty one reads as nothing, for the form to decide).
bool camposNumericosLegibles(QWidget* formulario);
