#pragma once

// The owner's section "Alertas": a count per level and one card per alert, each leading to the section
// where the matter is handled.

#include "screens/alertas_logica.h"
#include "theme/t_theme.h"

#include <QWidget>

class AlertaCard;
class QVBoxLayout;
class TCard;
class Refresco;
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
    explicit AlertasScreen(Store& store, QWidget* parent = nullptr);

    const ContenidoAlertas& contenido() const { return _contenido; }
    StatTile* tile(NivelAlerta nivel) const { return _tiles[std::size_t(nivel)]; }
    // The alert cards shown (object name "alertaCard"), or the single empty card ("alertasVacio").
    QList<QWidget*> tarjetas() const;
    Refresco* refresco() const { return _refresco; }

private:
    void _recalcular();
    void _disponerTarjetas();

    Store& _store;
    ContenidoAlertas _contenido;
    std::array<StatTile*, 3> _tiles{};
    QWidget* _tarjetas = nullptr;
    QVBoxLayout* _columnaTarjetas = nullptr;
    Refresco* _refresco = nullptr;
    bool _compacto = false;
    bool _listo = false;
    TCard* _vacio = nullptr;
    std::vector<AlertaCard*> _cartas;
};
