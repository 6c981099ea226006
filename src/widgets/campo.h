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
    CampoEtiquetado(const QString& etiqueta, QWidget* campo, QWidget* parent);
    // The label alone; the field comes with ponerCampo, made on this widget so that it is not moved
    // (and restyled with all it holds) once more.
    CampoEtiquetado(const QString& etiqueta, QWidget* parent);
    void ponerCampo(QWidget* campo);

    QWidget* campo() const { return _campo; }
    TEtiqueta* etiqueta() const { return _etiqueta; }
    void setEtiqueta(const QString& texto);
    // Shown in `peligro` under the field; an empty text hides the line.
    void setError(const QString& texto);
    QString error() const;

private:
    void ponerLineaError();

    TEtiqueta* _etiqueta;
    QWidget* _campo = nullptr;
    QWidget* _lineaError;
    TEtiqueta* _error;
};
