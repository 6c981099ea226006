#pragma once

// The segmented choice: a row of options in a rounded box, the selected one raised.

#include "theme/t_theme.h"

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QVariantAnimation;

// A row of options in a rounded box; the selected one is raised. It keeps no choice of its own: a tap
// calls the action with the option's key (also when it is already selected), and the caller keeps the
// value and shows it with `setValor`. An invalid QVariant is a valid key ("Todos").
class Segmented : public QWidget {
    Q_OBJECT
public:
    using Opciones = QList<QPair<QVariant, QString>>;

    Segmented(const QVariant& valor, Opciones opciones, std::function<void(const QVariant&)> alCambiar = {},
              QWidget* parent = nullptr);

    void setValor(const QVariant& valor);
    QVariant valor() const { return _valor; }
    const Opciones& opciones() const { return _opciones; }
    // Index of the selected option, or -1 when the value is none of the keys.
    int indiceSeleccionado() const;
    // Where option `i` is drawn, in the widget's coordinates.
    QRectF rectOpcion(int i) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    void elegido(const QVariant& clave);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    int opcionEn(const QPointF& p) const;
    const QList<double>& anchos() const;

    QVariant _valor;
    Opciones _opciones;
    // The options' widths, in the one type they are drawn in: measured once, not at every paint, hit test
    // and size hint.
    mutable QList<double> _anchos;
    std::function<void(const QVariant&)> _alCambiar;
    QList<double> _seleccion; // 0…1 per option, animated
    QVariantAnimation* _animacion;
    QList<double> _desde;
    int _pulsada = -1;
};

// Typed convenience over `Segmented`: keys are optional values of T (nullopt for the "all" choice).
template<typename T>
Segmented* segmentado(std::optional<T> valor, const std::vector<std::pair<std::optional<T>, QString>>& opciones,
                      std::function<void(std::optional<T>)> alCambiar, QWidget* parent = nullptr)
{
    auto aVariante = [](const std::optional<T>& v) { return v ? QVariant::fromValue(*v) : QVariant(); };
    Segmented::Opciones o;
    for (const auto& [clave, etiqueta] : opciones)
        o.append({aVariante(clave), etiqueta});
    return new Segmented(
        aVariante(valor), o,
        [f = std::move(alCambiar)](const QVariant& v) {
            if (f)
                f(v.isValid() ? std::optional<T>(v.value<T>()) : std::nullopt);
        },
        parent);
}
