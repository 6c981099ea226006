#pragma once

// The owner's section "Compras": what is owed to suppliers, what is on its way and what was bought this
// month, and one card per purchase order, newest first, with the steps its state allows.

#include "screens/compras/compras_logica.h"

#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <memory>

class ColumnaTarjetas;
class OrdenesPintor;
class QPushButton;
class Refresco;
class RelojApp;
class Tasa;
class StatTile;
class Store;
class CuentaService;

// The lines text of an order card as painted at that width: at most two lines, the second cut with an
// ellipsis.
QStringList renglonesLineas(const QString& texto, double ancho);

class ComprasScreen : public QWidget {
    Q_OBJECT
public:
    // `reloj` turns a due date red when its instant passes.
    // `cuenta` says whose pictures the photo of a product added from an order is.
    ComprasScreen(Store& store, RelojApp& reloj, Tasa& tasa, const CuentaService& cuenta, QWidget* parent = nullptr);
    ~ComprasScreen() override;

    const compras::Contenido& contenido() const { return _contenido; }
    // The order cards, newest first, as painted in the column.
    const std::vector<compras::Tarjeta>& tarjetas() const { return _contenido.tarjetas; }
    ColumnaTarjetas* columna() const { return _columna; }
    // Where a card's action button is painted, in the column; null when the card has no such button.
    QRect rectBoton(const QString& id, const QString& texto) const;
    StatTile* cifra(int i) const { return _cifras[std::size_t(i)]; }
    QPushButton* botonSugerir() const { return _sugerir; }
    QPushButton* botonNueva() const { return _nueva; }
    Refresco* refresco() const { return _refresco; }

    // "Sugerir reposición" (sugerida) and "Nueva orden": the order form; completes when it closes.
    QCoro::Task<> _nuevaOrden(bool sugerida = false);
    void recalcular();

    // The card actions, by order id.
    void enviar(const QString& id);
    QCoro::Task<> recibir(QString id);
    void pagar(const QString& id);
    void descartar(const QString& id);

private:
    void _pulsado(int fila, int boton);

    Store& _store;
    Tasa& _tasa;
    const CuentaService& _cuenta;
    compras::Contenido _contenido;
    std::array<StatTile*, 3> _cifras{};
    QPushButton* _sugerir = nullptr;
    QPushButton* _nueva = nullptr;
    std::unique_ptr<OrdenesPintor> _pintor;
    ColumnaTarjetas* _columna = nullptr;
    // The card of the step just taken, brought into sight (the least scrolling) once the cards are
    // refilled, should the new heights have moved it out.
    QString _actuada;
    Refresco* _refresco = nullptr;
    bool _listo = false;
};
