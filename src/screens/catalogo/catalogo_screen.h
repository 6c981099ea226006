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
class CatalogoDelegate;
class EmptyState;
class FiltroCatalogo;
class ListaConVacio;
class PageHeader;
class QListView;
class QPushButton;
class QScrollBar;
class SearchBox;
struct CatalogoRasgos;
template<class>
class ListaModelo;

// The bar over the foot of the list while the cart has lines: the units, the subtotal with its
// bolívares and "Ver carrito". A tap anywhere on it opens the cart.
class BarraCarrito : public QWidget {
    Q_OBJECT
public:
    BarraCarrito(Carrito& carrito, QWidget* parent = nullptr);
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
    // Every step repaints the bar; its shadow is blurred once.
    SombraGuardada _sombra;
};

class CatalogoScreen : public QWidget, public PantallaReiniciable {
    Q_OBJECT
public:
    CatalogoScreen(ServiciosShell servicios, Carrito& carrito, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    SearchBox* buscador() const { return _buscador; }
    // "Todo" first, then one per category.
    const QList<QPushButton*>& chips() const { return _chips->chips(); }
    QPushButton* botonPdf() const { return _pdf; }
    QListView* lista() const;
    // The header, the search and the chips, which scroll away with the cards as one list.
    QWidget* cabecera() const { return _cabecera; }
    // The one scroll bar of that list: it first takes the header out of sight, then scrolls the cards.
    QScrollBar* desplazador() const { return _desplazador; }
    FiltroCatalogo* filtro() const { return _filtro; }
    CatalogoDelegate* delegate() const { return _delegate; }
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
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    // Places the header and the cards for the scroll bar's value, and the bar's range for their heights.
    void disponer();
    void desplazarA(int valor);
    void rehacerChips();
    void alCambiarCarrito();
    void repintarTarjetasCambiadas();
    void colocarBarra();

    ServiciosShell _servicios;
    Carrito& _carrito;
    ListaModelo<CatalogoRasgos>* _modelo = nullptr;
    FiltroCatalogo* _filtro = nullptr;
    EmptyState* _sinProductos = nullptr;
    CatalogoDelegate* _delegate = nullptr;
    PageHeader* _encabezado = nullptr;
    QPushButton* _pdf = nullptr;
    SearchBox* _buscador = nullptr;
    FilaChips* _chips = nullptr;
    QWidget* _cabecera = nullptr;
    int _altoCabecera = 0;
    QScrollBar* _desplazador = nullptr;
    bool _desplazando = false;
    ListaConVacio* _pila = nullptr;
    QListView* _lista = nullptr;
    BarraCarrito* _barra = nullptr;
    // The cart's lines as the cards last showed them, to tell which cards a step changed.
    std::vector<std::pair<QString, double>> _lineasPintadas;
    bool _pdfEnCurso = false;
};
