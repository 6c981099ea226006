#pragma once

// The owner's section "Categorías": one card per category with its products, the value of its stock and
// its real margin against the target, and the form that creates, edits and deletes categories.

#include "screens/categorias/categorias_logica.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <vector>

class CategoriaCard;
class PageHeader;
class Refresco;
class ResponsiveGrid;
class Store;
class PiezaIcono;
class PiezaTexto;
class TProgress;

class CategoriasScreen : public QWidget {
    Q_OBJECT
public:
    explicit CategoriasScreen(Store& store, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    ResponsiveGrid* rejilla() const { return _rejilla; }
    Refresco* refresco() const { return _refresco; }
    QList<CategoriaCard*> tarjetas() const;

    // Opens the form for a new category (null) or for `categoria`; completes when it closes.
    QCoro::Task<> _editar(std::shared_ptr<Categoria> categoria = nullptr);
    // Recomputes now (the screen does it on the next turn after a notice by itself).
    void recalcular();

private:
    Store& _store;
    PageHeader* _encabezado = nullptr;
    ResponsiveGrid* _rejilla = nullptr;
    Refresco* _refresco = nullptr;
    std::vector<CategoriaCard*> _cartas;
};

// The card of one category; a tap anywhere on it runs the action with the category.
class CategoriaCard : public TCard {
    Q_OBJECT
public:
    CategoriaCard(std::function<void(const std::shared_ptr<Categoria>&)> alTocar, QWidget* parent = nullptr);

    void mostrar(const categorias::Tarjeta& tarjeta);
    const categorias::Tarjeta& datos() const { return _datos; }
    TProgress* barra() const { return _barra; }

private:
    categorias::Tarjeta _datos;
    PiezaIcono* _icono;
    PiezaTexto* _nombre;
    PiezaTexto* _linea;
    PiezaTexto* _margen;
    PiezaTexto* _objetivo;
    TProgress* _barra;
};
