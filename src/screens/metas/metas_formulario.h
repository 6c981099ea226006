#pragma once

// The goal form: creates, edits or deletes one goal. It validates silently: an empty title or a target
// that is no positive number leaves "Guardar" without effect.

#include "screens/metas/metas_logica.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class QLineEdit;
class QPushButton;
class FormActions;
class Store;

// Opens "Nueva meta" (no `meta`) or "Editar meta". Completes with the saved goal, or null when the form is
// closed without saving or the goal was deleted.
QCoro::Task<std::shared_ptr<Meta>> editarMeta(QWidget* contexto, Store& store, std::shared_ptr<Meta> meta = nullptr);

class FormularioMeta : public QWidget {
    Q_OBJECT
public:
    FormularioMeta(Store& store, std::shared_ptr<Meta> meta, QWidget* parent = nullptr);

    QLineEdit* campoTitulo() const { return _titulo; }
    QLineEdit* campoObjetivo() const { return _objetivo; }
    QLineEdit* campoActual() const { return _actual; }
    QLineEdit* campoUnidad() const { return _unidad; }
    QPushButton* botonVence() const { return _vence; }
    QPushButton* botonEliminar() const { return _eliminar; }
    FormActions* acciones() const { return _acciones; }
    const FechaHora& vence() const { return _datos.vence; }
    void setVence(const FechaHora& vence);

    // "Guardar": saves and closes the form with the goal.
    void guardar();
    // "Eliminar": the goal goes and the form closes without a result.
    void eliminar();
    QCoro::Task<> elegirVence();

private:
    Store& _store;
    std::shared_ptr<Meta> _meta;
    metas::Datos _datos;
    QLineEdit* _titulo = nullptr;
    QLineEdit* _objetivo = nullptr;
    QLineEdit* _actual = nullptr;
    QLineEdit* _unidad = nullptr;
    QPushButton* _vence = nullptr;
    QPushButton* _eliminar = nullptr;
    FormActions* _acciones = nullptr;
};
