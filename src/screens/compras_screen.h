#pragma once

// The owner's section "Compras": what is owed to suppliers, what is on its way and what was bought this
// month, and one card per purchase order, newest first, with the steps its state allows.

#include "screens/compras_logica.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <array>
#include <functional>

class Initials;
class Pill;
class QPushButton;
class QVBoxLayout;
class Refresco;
class RelojApp;
class StatTile;
class Store;

// One order: who and when, the total, the state and payment pills, the lines, and the actions.
class OrdenCard : public TCard {
    Q_OBJECT
public:
    struct Pasos {
        std::function<void(const QString& id)> enviar, recibir, pagar, descartar;
    };

    OrdenCard(const compras::Tarjeta& tarjeta, Pasos pasos, QWidget* parent = nullptr);

    const compras::Tarjeta& tarjeta() const { return _tarjeta; }
    // The action buttons shown, in order.
    QList<QPushButton*> botones() const { return _botones; }
    QPushButton* boton(const QString& texto) const;
    QList<Pill*> pills() const { return _pills; }

private:
    compras::Tarjeta _tarjeta;
    QList<QPushButton*> _botones;
    QList<Pill*> _pills;
};

class ComprasScreen : public QWidget {
    Q_OBJECT
public:
    // `reloj` turns a due date red when its instant passes.
    ComprasScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);
    // With the app's clock, as the shell builds its sections.
    explicit ComprasScreen(Store& store, QWidget* parent = nullptr);

    const compras::Contenido& contenido() const { return _contenido; }
    QList<OrdenCard*> tarjetas() const { return _cartas; }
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
    Store& _store;
    compras::Contenido _contenido;
    std::array<StatTile*, 3> _cifras{};
    QPushButton* _sugerir = nullptr;
    QPushButton* _nueva = nullptr;
    QVBoxLayout* _columnaTarjetas = nullptr;
    QList<OrdenCard*> _cartas;
    Refresco* _refresco = nullptr;
    bool _listo = false;
};
