#pragma once

// The welcome carousel without its widgets: the six pages' texts, the auto-advance rule and the size
// of the phone frame for the room a page leaves it.

#include "data/fecha.h"

#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace bienvenida {

// The sample screen a page shows in its phone frame.
enum class Captura { inicio, ordenes, inventario, cobros, ganancias, final };

struct Pagina {
    QString titulo;
    std::optional<QString> texto;
    std::optional<QString> consejo;
    Captura captura;
};

const std::vector<Pagina>& paginas();
inline constexpr int kUltimaPagina = 5;

inline constexpr int kIntervaloMs = 5000;
inline constexpr std::int64_t kPausaMicros = 10 * FechaHora::microsPorSegundo;
inline constexpr int kAnimacionPaginaMs = 450;
inline constexpr int kFundidoMs = 250;
inline constexpr int kFundidoSaltarMs = 200;

// The page a tick moves to, or none: nothing on the last page, nothing while held.
std::optional<int> pasoAutomatico(int actual, const FechaHora& ahora, const FechaHora& pausaHasta);

// The phone frame's body, and the largest size keeping its proportions that fits `espacio` (never
// negative).
inline constexpr double kAnchoTelefono = 250;
inline constexpr double kAltoTelefono = 400;
QSizeF tamanoTelefono(const QSizeF& espacio);

// The page the view settles on after a drag of `arrastre` pages from `desde` (positive = forwards):
// the next one after a third of a page or a quick flick, else back where it started.
int paginaTrasArrastre(int desde, double arrastre, double velocidadPaginasPorSegundo, int cuantas);

} // namespace bienvenida
