#pragma once

// The screen sales are made from: the owner's "Vender" and the seller's "Catálogo". The active products
// as cards with a search and category chips; a card puts its product into the cart straight away or
// through the size and pack chooser; the floating cart bar opens the cart form; "Catálogo PDF" shares
// the catalogue. The cart outlives the screen, so its bar and the cards' quantities are the same when
// the user comes back to the section.

#include "screens/servicios_shell.h"
#include "theme/t_theme.h"
#include "widgets/fila_chips.h"
#include "widgets/refresco.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Carrito;
class CatalogoPintor;
class ColumnaTarjetas;
class EmptyState;
class FiltroCatalogo;
class PageHeader;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class SearchBox;
class TCard;
struct CatalogoRasgos;
template<class>
class ListaModelo;

// The bar over the foot of the list while the cart has lines: the units, the subtotal with its
// bolívares and "Ver carrito". A tap anywhere on it opens the cart.
class BarraCarrito : public QWidget {
    Q_OBJECT
public:
    BarraCarrito(Carrito& carrito, const Tasa& tasa, QWidget* parent = nullptr);
    QString textoUnidades() const;
    QString textoTotal() const;
    std::optional<QString> textoBolivares() const;

Q_SIGNALS:
    void tocada();

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    Carrito& _carrito;
    const Tasa& _tasa;
    // Every step repaints the bar; its shadow is blurred once.
    SombraGuardada _sombra;
};

class CatalogoScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    // The cart is the app's, the one `servicios` holds.
    explicit CatalogoScreen(ServiciosShell servicios, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    // "Todo" first, then one per category.
    const QList<QPushButton*>& chips() const { return _chips->chips(); }
    QPushButton* botonPdf() const { return _pdf; }
    // The cards, in the filter's order.
    ColumnaTarjetas* tarjetas() const { return _tarjetas; }
    // The page that scrolls the header, the search, the chips and the cards as one.
    QScrollArea* pagina() const { return _pagina; }
    FiltroCatalogo* filtro() const { return _filtro; }
    CatalogoPintor* pintor() const { return _pintor; }
    BarraCarrito* barra() const { return _barra; }
    bool muestraVacio() const;

    // The cart bar's tap; completes when the cart form closes.
    QCoro::Task<> abrirCarrito();
    // "Elegir y agregar" of a card.
    QCoro::Task<> elegir(std::shared_ptr<Producto> producto);
    // "Catálogo PDF": the choice, the document and its saving; a second press while one is on its way
    // does nothing.
    QCoro::Task<> catalogoPdf();

    // The search emptied and every category; the cart stays as it is.
    void reiniciar() override;
    // Runs what a notice left pending now (tests; the screen does it on the next turn by itself).
    void recalcular();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The cards or the empty card, as the filter has rows or not.
    void alCambiarFilas();
    // The room beside the page for its bar and under the cards for the cart bar.
    void ajustarMargenes();
    // The cards cut above the cart bar's room.
    void recortarTarjetas();
    void rehacerChips();
    void alCambiarCarrito();
    void repintarTarjetasCambiadas();
    void colocarBarra();

    ServiciosShell _servicios;
    ListaModelo<CatalogoRasgos>* _modelo = nullptr;
    FiltroCatalogo* _filtro = nullptr;
    EmptyState* _sinProductos = nullptr;
    TCard* _vacio = nullptr;
    CatalogoPintor* _pintor = nullptr;
    QScrollArea* _pagina = nullptr;
    QVBoxLayout* _columna = nullptr;
    PageHeader* _encabezado = nullptr;
    QPushButton* _pdf = nullptr;
    SearchBox* _buscador = nullptr;
    FilaChips* _chips = nullptr;
    ColumnaTarjetas* _tarjetas = nullptr;
    BarraCarrito* _barra = nullptr;
    // The cart's lines as the cards last showed them, to tell which cards a step changed.
    std::vector<std::pair<QString, double>> _lineasPintadas;
    bool _pdfEnCurso = false;
};
