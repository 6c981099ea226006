#pragma once

// The owner's section "Metas": one card per goal with its progress ring, how many are reached, and the
// form that adds, edits and deletes goals.

#include "screens/metas/metas_logica.h"
#include "widgets/ui_tarjeta.h"

#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <vector>

class EmptyState;
class PageHeader;
class Refresco;
class RelojApp;
class ResponsiveGrid;
class Store;
class PiezaTexto;
class TIcono;

class MetaCard;

class MetasScreen : public QWidget {
    Q_OBJECT
public:
    MetasScreen(Store& store, RelojApp& reloj, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    Refresco* refresco() const { return _refresco; }
    // The cards shown, in order.
    QList<MetaCard*> tarjetas() const;
    bool muestraVacio() const;

    // Opens the form for a new goal (null) or for `meta`; completes when it closes.
    QCoro::Task<> _editar(std::shared_ptr<Meta> meta = nullptr);
    void recalcular();

private:
    Store& _store;
    PageHeader* _encabezado = nullptr;
    ResponsiveGrid* _rejilla = nullptr;
    TCard* _vacio = nullptr;
    Refresco* _refresco = nullptr;
    std::vector<MetaCard*> _cartas;
};

// The progress ring of one goal: the track in `borde`, the arc in the goal's colour, and in its centre
// the percentage or, once reached, the trophy.
class AnilloMeta : public QWidget {
    Q_OBJECT
public:
    explicit AnilloMeta(QWidget* parent = nullptr);
    void mostrar(double progreso, Tono tono, const QString& centro);
    Tono tono() const { return _tono; }
    QString centro() const { return _centro; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double _progreso = 0;
    Tono _tono = Tono::aviso;
    QString _centro;
    TIcono* _trofeo = nullptr;
};

class MetaCard : public TCard {
    Q_OBJECT
public:
    MetaCard(std::function<void(const std::shared_ptr<Meta>&)> alTocar, QWidget* parent = nullptr);
    void mostrar(const metas::Tarjeta& tarjeta);
    const metas::Tarjeta& datos() const { return _datos; }
    AnilloMeta* anillo() const { return _anillo; }
    PiezaTexto* estado() const { return _estado; }

private:
    metas::Tarjeta _datos;
    AnilloMeta* _anillo;
    PiezaTexto* _titulo;
    PiezaTexto* _avance;
    PiezaTexto* _estado;
};
