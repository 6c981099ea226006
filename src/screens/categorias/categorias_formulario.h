#pragma once

// The category form: creates, edits or deletes one category.

#include "screens/categorias/categorias_logica.h"

#include <QAbstractButton>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class FormActions;
class QLineEdit;
class QPushButton;
class Store;

// Opens "Nueva categoría" (no `categoria`) or "Editar categoría". Completes with the saved category, or
// null when the form is closed without saving or the category was deleted.
QCoro::Task<std::shared_ptr<Categoria>> editarCategoria(QWidget* contexto, Store& store,
                                                        std::shared_ptr<Categoria> categoria = nullptr);

// A colour choice: a filled circle, ringed in `texto` while it is the chosen one.
class MuestraColor : public QAbstractButton {
    Q_OBJECT
public:
    MuestraColor(std::int64_t color, QWidget* parent = nullptr);
    std::int64_t color() const { return _color; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::int64_t _color;
};

class FormularioCategoria : public QWidget {
    Q_OBJECT
public:
    FormularioCategoria(Store& store, std::shared_ptr<Categoria> categoria, QWidget* parent = nullptr);

    QLineEdit* campoNombre() const { return _nombre; }
    QLineEdit* campoObjetivo() const { return _objetivo; }
    QList<MuestraColor*> muestras() const { return _muestras; }
    // Null for a new category.
    QPushButton* botonEliminar() const { return _eliminar; }
    FormActions* acciones() const { return _acciones; }
    // The swatch shown as chosen, or -1 when the colour is none of the eight.
    int marcada() const;
    categorias::Datos datos() const;

    void elegirColor(std::int64_t color);
    // "Guardar": nothing for a blank name; else saves and closes the form with the category.
    void guardar();
    // "Eliminar": refused with a toast while products use the category; else it goes and the form closes
    // without a result.
    void eliminar();

private:
    Store& _store;
    std::shared_ptr<Categoria> _categoria;
    std::int64_t _color;
    QLineEdit* _nombre = nullptr;
    QLineEdit* _objetivo = nullptr;
    QList<MuestraColor*> _muestras;
    QPushButton* _eliminar = nullptr;
    FormActions* _acciones = nullptr;
};
