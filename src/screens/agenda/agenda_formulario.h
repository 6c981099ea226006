#pragma once

// The task form: title, note, date and time, priority. A title left blank leaves "Guardar" without effect.

#include "screens/agenda/agenda_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class FormActions;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class Segmented;
class Store;

// Opens "Nueva tarea" (no task; it starts at 09:00 of `dia`) or "Editar tarea". Completes with the saved
// task, or null when the form is closed without saving.
QCoro::Task<std::shared_ptr<Tarea>> editarTarea(QWidget* contexto, Store& store, std::shared_ptr<Tarea> tarea,
                                                FechaHora dia);

// "Seleccionar hora": none when closed without "Aceptar".
QCoro::Task<std::optional<QTime>> elegirHora(QWidget* contexto, QTime inicial);

class FormularioTarea : public QWidget {
    Q_OBJECT
public:
    FormularioTarea(Store& store, std::shared_ptr<Tarea> tarea, const FechaHora& dia, QWidget* parent = nullptr);

    QLineEdit* campoTitulo() const { return _titulo; }
    QPlainTextEdit* campoNota() const { return _nota; }
    QPushButton* botonFecha() const { return _botonFecha; }
    QPushButton* botonHora() const { return _botonHora; }
    Segmented* prioridad() const { return _prioridad; }
    FormActions* acciones() const { return _acciones; }
    const agenda::Datos& datos() const { return _datos; }
    void setFecha(const FechaHora& fecha);

    // "Guardar": nothing for a blank title; else saves and closes the form with the task.
    void guardar();
    QCoro::Task<> elegirDia();
    QCoro::Task<> elegirHoraTarea();

private:
    Store& _store;
    std::shared_ptr<Tarea> _tarea;
    agenda::Datos _datos;
    QLineEdit* _titulo = nullptr;
    QPlainTextEdit* _nota = nullptr;
    QPushButton* _botonFecha = nullptr;
    QPushButton* _botonHora = nullptr;
    Segmented* _prioridad = nullptr;
    FormActions* _acciones = nullptr;
};
