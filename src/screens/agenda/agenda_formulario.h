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

// Opens "Nueva tarea" (no task; it starts at 09:00 of `dia`) or "Editar tarea"; completes when it closes.
QCoro::Task<> editarTarea(QWidget* contexto, Store& store, std::shared_ptr<Tarea> tarea, FechaHora dia);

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

    void guardar();
    QCoro::Task<> elegirDia();
    QCoro::Task<> elegirHoraTarea();

Q_SIGNALS:
    void terminado();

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
