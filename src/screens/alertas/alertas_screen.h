#pragma once

// The owner's section "Alertas": a count per level and one card per alert, each leading to the section
// where the matter is handled.

#include "screens/alertas/alertas_logica.h"
#include "screens/navegacion.h"
#include "theme/t_theme.h"

#include <QWidget>

#include <memory>

class AlertasPintor;
class ColumnaTarjetas;
class TCard;
class Refresco;
class RelojApp;
class ResponsiveGrid;
class StatTile;
class Store;

// Each level's colours, pill label and count tile.
struct AspectoNivel {
    TPar colores;
    QString etiqueta;
    QString tituloCuenta;
    QString iconoCuenta;
};
AspectoNivel aspectoNivel(NivelAlerta nivel);

class AlertasScreen : public QWidget {
    Q_OBJECT
public:
    // A tapped card asks `navegacion` for its alert's section. The alerts follow the Store and the app
    // clock's minute: an order's age or a day's end raises one with no change of the data.
    AlertasScreen(Store& store, RelojApp& reloj, Navegacion navegacion = {}, QWidget* parent = nullptr);
    ~AlertasScreen() override;

    const ContenidoAlertas& contenido() const { return _contenido; }
    StatTile* tile(NivelAlerta nivel) const { return _tiles[std::size_t(nivel)]; }
    // The alert cards, painted one per alert, and the single empty card ("alertasVacio") shown instead
    // when there is none.
    ColumnaTarjetas* columna() const { return _columna; }
    TCard* vacio() const { return _vacio; }
    // Whether the cards show the level pill (not on a narrow window).
    bool conNivel() const { return !_compacto; }
    Refresco* refresco() const { return _refresco; }

private:
    void _recalcular();
    void _disponerTarjetas();

    Store& _store;
    Navegacion _navegacion;
    ContenidoAlertas _contenido;
    std::array<StatTile*, 3> _tiles{};
    std::unique_ptr<AlertasPintor> _pintor;
    ColumnaTarjetas* _columna = nullptr;
    Refresco* _refresco = nullptr;
    bool _compacto = false;
    bool _listo = false;
    TCard* _vacio = nullptr;
};
