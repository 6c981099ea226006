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

// Opens "Nueva meta" (no `meta`) or "Editar meta"; completes when the form closes.
QCoro::Task<> editarMeta(QWidget* contexto, Store& store, std::shared_ptr<Meta> meta = nullptr);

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

    void guardar();
    void eliminar();
    QCoro::Task<> elegirVence();

Q_SIGNALS:
    void terminado();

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
