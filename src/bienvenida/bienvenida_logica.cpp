/*
 * Holds the carousel's page texts and its decisions: whether a tick moves on, how large the phone
 * may be and where a drag ends. The decisions read neither the clock nor a widget, so the caller
 * passes in the times, the room or the drag's figures. Page numbers count from 0 in the order of
 * the list here.
 */
#include "bienvenida/bienvenida_logica.h"

#include <algorithm>
#include <cmath>

namespace bienvenida {

// Built on the first call and shared by reference afterwards. kUltimaPagina has to stay one less
// than the number of entries.
const std::vector<Pagina>& paginas()
{
    static const std::vector<Pagina> lista{
        {QStringLiteral("Bienvenido a Tendalia"),
         QStringLiteral("Todo tu negocio en el teléfono: órdenes, inventario, cobros y ganancias."), std::nullopt,
         Captura::inicio},
        {QStringLiteral("Crea órdenes para tus clientes"),
         QStringLiteral("Elige el cliente, agrega los productos y listo. Sigue cada orden: nueva, preparando, "
                        "despachada."),
         QStringLiteral("Las órdenes a crédito quedan solas en \"por cobrar\"."), Captura::ordenes},
        {QStringLiteral("Tu inventario al día"),
         QStringLiteral("El stock baja solo cuando despachas, y te avisamos antes de que algo se agote."),
         QStringLiteral("En Compras, \"Sugerir reposición\" arma el pedido al proveedor por ti."), Captura::inventario},
        {QStringLiteral("Sabe quién te debe"),
         QStringLiteral("Cada cliente con su historial: lo que compró, lo que debe y su última orden."),
         QStringLiteral("Marca a tus clientes grandes como mayoristas para darles precio especial."), Captura::cobros},
        {QStringLiteral("Tu ganancia real, cada día"),
         QStringLiteral("Ventas, costos y gastos juntos, en números que se entienden de un vistazo."),
         QStringLiteral("Registra tus gastos fijos una vez y se cuentan solos cada mes."), Captura::ganancias},
        {QStringLiteral("Todo listo para empezar"), std::nullopt, std::nullopt, Captura::final},
    };
    return lista;
}

std::optional<int> pasoAutomatico(int actual, const FechaHora& ahora, const FechaHora& pausaHasta)
{
    if (actual >= kUltimaPagina)
        return std::nullopt;
    // At exactly `pausaHasta` the hold is already over.
    if (ahora < pausaHasta)
        return std::nullopt;
    return actual + 1;
}

QSizeF tamanoTelefono(const QSizeF& espacio)
{
    const double ancho = std::max(0.0, espacio.width());
    const double alto = std::max(0.0, espacio.height());
    // The tighter side decides: a room of 500 × 300 gives min(2, 0.75), so the phone becomes 187.5
    // × 300.
    const double escala = std::min(ancho / kAnchoTelefono, alto / kAltoTelefono);
    return {kAnchoTelefono * escala, kAltoTelefono * escala};
}

int paginaTrasArrastre(int desde, double arrastre, double velocidad, int cuantas)
{
    constexpr double kUmbral = 1.0 / 3.0;
    constexpr double kRapido = 1.2;
    int destino = desde;
    // A flick counts only with movement the same way: 0.1 of a page at 1.5 pages per second
    // advances, at 1.0 it stays.
    if (arrastre > kUmbral || (arrastre > 0 && velocidad > kRapido))
        destino = desde + 1;
    else if (arrastre < -kUmbral || (arrastre < 0 && velocidad < -kRapido))
        destino = desde - 1;
    // With no pages the upper bound becomes 0, since clamp needs it not to be below the lower one.
    return std::clamp(destino, 0, std::max(0, cuantas - 1));
}

} // namespace bienvenida
