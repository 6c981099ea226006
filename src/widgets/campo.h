#pragma once

// A form field with its label above it, and optionally a line under it for the field's error.

#include <QString>
#include <QWidget>

class QLineEdit;
class TEtiqueta;

// A one-line field named `nombre` (forms and tests find it by that name); `decimal` asks the platform
// for a number keyboard.
QLineEdit* lineaDeCampo(const QString& nombre, const QString& texto, QWidget* parent, bool decimal = false);

class CampoEtiquetado : public QWidget {
    Q_OBJECT
public:
    // Takes `campo` as its child.
    CampoEtiquetado(const QString& etiqueta, QWidget* campo, QWidget* parent = nullptr);

    QWidget* campo() const { return _campo; }
    TEtiqueta* etiqueta() const { return _etiqueta; }
    void setEtiqueta(const QString& texto);
    // Shown in `peligro` under the field; an empty text hides the line.
    void setError(const QString& texto);
    QString error() const;

private:
    TEtiqueta* _etiqueta;
    QWidget* _campo;
    QWidget* _lineaError;
    TEtiqueta* _error;
};
