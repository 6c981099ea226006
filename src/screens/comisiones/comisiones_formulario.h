#pragma once

// The commission form of one seller: preset chips, the percentage field and "Guardar". A text that is no
// finite number, or lies outside 0–100, keeps the form open and saves nothing.

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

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
    const QList<QPushButton*>& chips() const { return _chips; }
    // "Guardar": saves and emits `guardado`, or does nothing for a text that is not a percentage.
    void guardar();

Q_SIGNALS:
    void guardado();

private:
    Store& _store;
    std::shared_ptr<Empleado> _empleado;
    QLineEdit* _campo = nullptr;
    QList<QPushButton*> _chips;
};
