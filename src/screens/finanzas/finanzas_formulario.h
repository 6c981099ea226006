#pragma once

// The expense form: records a new expense, or edits or deletes one, in "Registrar gasto" / "Editar gasto".

#include "screens/finanzas/finanzas_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class CampoMonto;
class Desplegable;
class FormActions;
class QLineEdit;
class QPushButton;
class Store;
class TInterruptor;

// Opens the form for a new expense (no `gasto`) or for `gasto`. Completes with the saved expense, or null
// when the form is closed without saving or the expense was deleted.
QCoro::Task<std::shared_ptr<Gasto>> editarGasto(QWidget* contexto, Store& store,
                                                std::shared_ptr<Gasto> gasto = nullptr);

class FormularioGasto : public QWidget {
    Q_OBJECT
public:
    FormularioGasto(Store& store, std::shared_ptr<Gasto> gasto, QWidget* parent = nullptr);

    QLineEdit* campoConcepto() const { return _concepto; }
    CampoMonto* campoMonto() const { return _monto; }
    Desplegable* categoria() const { return _categoria; }
    QPushButton* botonFecha() const { return _fecha; }
    TInterruptor* interruptorFijo() const { return _fijo; }
    QPushButton* botonEliminar() const { return _eliminar; }
    FormActions* acciones() const { return _acciones; }
    finanzas::Datos datos() const;

    // The working date, as a picked day sets it (its midnight).
    void setDia(const QDate& dia);
    // "Guardar": nothing while the concept is blank or the amount is 0; else saves and closes the form with
    // the expense.
    void guardar();
    // "Eliminar": removes the expense at once, without a question, and closes the form without a result.
    void eliminar();
    QCoro::Task<> elegirDia();

private:
    Store& _store;
    std::shared_ptr<Gasto> _gasto;
    finanzas::Datos _datos;
    QLineEdit* _concepto = nullptr;
    CampoMonto* _monto = nullptr;
    Desplegable* _categoria = nullptr;
    QPushButton* _fecha = nullptr;
    TInterruptor* _fijo = nullptr;
    QPushButton* _eliminar = nullptr;
    FormActions* _acciones = nullptr;
};
