#pragma once

// The owner's section "Productos": the catalogue with its search, filters and sort, as a table on a
// wide window and as cards on a narrow one, and every product operation from it (new, edit, adjust
// stock, receive goods in transit, delete).

#include "screens/productos/productos_logica.h"
#include "widgets/fila_chips.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class ProductosFiltro;
class PageHeader;
class ProductosDelegate;
class CajaRedondeada;
class ListaConVacio;
class QListView;
class QMenu;
class QPushButton;
class SearchBox;
class CuentaService;
class Store;
class Tasa;
template<class>
class ListaModelo;
struct ProductosRasgos;

class ProductosScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    // `tasa`: the rate service whose changes repaint the cards' bolívares.
    // `cuenta` says whose pictures the products' photos are.
    ProductosScreen(Store& store, Tasa& tasa, const CuentaService& cuenta, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    QPushButton* botonOrden() const { return _botonOrden; }
    QMenu* menuOrden() const { return _menuOrden; }
    // The chips in order: "Stock bajo", "En tránsito" when shown, "Todas", one per category.
    QList<QPushButton*> chips() const { return _chips->chips(); }
    QListView* lista() const;
    ProductosFiltro* filtro() const { return _filtro; }
    ProductosDelegate* delegate() const { return _delegate; }
    bool muestraVacio() const;

    // The row menu of a product, as its button opens it.
    QMenu* menuDe(const std::shared_ptr<Producto>& producto);
    QCoro::Task<> nuevo();
    QCoro::Task<> editar(std::shared_ptr<Producto> producto);
    QCoro::Task<> ajustar(std::shared_ptr<Producto> producto);
    QCoro::Task<> recibir(std::shared_ptr<Producto> producto);
    // Asks first; on yes the product goes, its photo is deleted (not waited for) and the Store notifies.
    QCoro::Task<> eliminar(std::shared_ptr<Producto> producto);

    // The search emptied, no filter, sorted by name.
    void reiniciar() override;

    // Runs what a notice left pending now (tests; the screen does it on the next turn by itself).
    void recalcular();

private:
    void rehacerChips();
    void ponerCompacto(bool compacto);

    Store& _store;
    Tasa& _tasa;
    const CuentaService& _cuenta;
    ListaModelo<ProductosRasgos>* _modelo = nullptr;
    ProductosFiltro* _filtro = nullptr;
    ProductosDelegate* _delegate = nullptr;
    PageHeader* _encabezado = nullptr;
    SearchBox* _buscador = nullptr;
    QPushButton* _botonOrden = nullptr;
    QMenu* _menuOrden = nullptr;
    FilaChips* _chips = nullptr;
    CajaRedondeada* _marco = nullptr;
    QWidget* _cabeceraTabla = nullptr;
    ListaConVacio* _lista = nullptr;
    QMenu* _menuFila = nullptr;
};
