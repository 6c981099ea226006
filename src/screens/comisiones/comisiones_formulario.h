#pragma once

// The commission form of one seller: preset chips, the percentage field and "Guardar". A text that is not
// a number the shop's way, or lies outside 0–100, keeps the form open, saves nothing and says why under
// the field.

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class CampoEtiquetado;
class QLineEdit;
class QPushButton;
class Store;
struct Empleado;

// Opens "Comisión de <first name>" and completes when it closes.
QCoro::Task<> editarComision(QWidget* contexto, Store& store, std::shared_ptr<Empleado> empleado);

class FormularioComision : public QWidget {
    Q_OBJECT
public:
    FormularioComision(Store& store, std::shared_ptr<Empleado> empleado, QWidget* parent = nullptr);
    QLineEdit* campo() const { return _campo; }
    CampoEtiquetado* etiquetado() const { return _etiquetado; }
    const QList<QPushButton*>& chips() const { return _chips; }
    // "Guardar": saves and closes the form, or says why the text is not a percentage.
    void guardar();

private:
    Store& _store;
    std::shared_ptr<Empleado> _empleado;
    QLineEdit* _campo = nullptr;
    CampoEtiquetado* _etiquetado = nullptr;
    QList<QPushButton*> _chips;
};
