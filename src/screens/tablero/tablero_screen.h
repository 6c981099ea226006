#pragma once

// The owner's section "Tablero": the orders still in progress in three columns (new, in preparation,
// dispatched), side by side on a wide window and scrolling sideways on a narrow one. A card opens the
// order's sheet, whose step button moves it one column on; nothing is dragged.

#include "data/models.h"
#include "screens/servicios_shell.h"
#include "theme/t_texto_pintado.h"
#include "widgets/columna_tarjetas.h"

#include <QHash>
#include <QWidget>

#include <array>
#include <memory>

class PageHeader;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class Refresco;
class TEtiqueta;
class Tasa;

// The cards of one column, painted in one widget.
class TarjetasTablero : public ColumnaTarjetas::Pintor {
public:
    TarjetasTablero(const Lista<Pedido>& pedidos, const Tasa& tasa);
    int cantidad() const override { return int(_pedidos.size()); }
    QString clave(int fila) const override;
    int alto(int fila, int ancho) const override;
    bool tocable(int) const override { return true; }
    void pintar(QPainter& p, int fila, const QRectF& caja, const ColumnaTarjetas::Estado& estado) const override;

private:
    // A card's lines as their width cut them and shaped, kept per order: the board is painted again
    // behind every dialog and sheet opened over it, and each line is made again when its text or its
    // width changes.
    struct Renglones {
        LineaCortada hace, numero, cliente, cobrar, total, bolivares;
    };

    const Lista<Pedido>& _pedidos;
    const Tasa& _tasa;
    mutable QHash<QString, Renglones> _renglones;
};

// One state's column: its header with the count, "Nada por aquí" or its scrolling cards.
class ColumnaTablero : public QWidget {
    Q_OBJECT
public:
    ColumnaTablero(EstadoPedido estado, const Tasa& tasa, QWidget* parent = nullptr);
    ~ColumnaTablero() override;

    EstadoPedido estado() const { return _estado; }
    void setPedidos(Lista<Pedido> pedidos);
    const Lista<Pedido>& pedidos() const { return _pedidos; }
    ColumnaTarjetas* tarjetas() const { return _tarjetas; }
    bool muestraVacio() const;

Q_SIGNALS:
    void tocado(const QString& pedidoId);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    EstadoPedido _estado;
    Lista<Pedido> _pedidos;
    std::unique_ptr<TarjetasTablero> _pintor;
    TEtiqueta* _vacio = nullptr;
    QScrollArea* _scroll = nullptr;
    ColumnaTarjetas* _tarjetas = nullptr;
};

class TableroScreen : public QWidget {
    Q_OBJECT
public:
    explicit TableroScreen(ServiciosShell servicios, QWidget* parent = nullptr);

    PageHeader* encabezado() const { return _encabezado; }
    QPushButton* botonNueva() const { return _nueva; }
    const std::array<ColumnaTablero*, 3>& columnas() const { return _columnas; }
    QScrollArea* desplazamiento() const { return _desplazamiento; }
    Refresco& refresco() const { return *_refresco; }
    void recalcular();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void disponer();

    ServiciosShell _s;
    PageHeader* _encabezado = nullptr;
    QPushButton* _nueva = nullptr;
    std::array<ColumnaTablero*, 3> _columnas{};
    QScrollArea* _desplazamiento = nullptr;
    QWidget* _fila = nullptr;
    QHBoxLayout* _filaLayout = nullptr;
    Refresco* _refresco = nullptr;
    bool _compacto = false;
};
