/*
 * Holds the navigation rules of the shell apart from its widgets: the two lists of sections, the
 * index of the current one, and the contents of the sidebar, breadcrumbs, avatar and cloud notice.
 * The current section is a plain index into the list of the role in force, so the same number
 * means another section when the role changes: 1 is "Vender" for the owner and "Mis ventas" for a
 * seller. Requests by title or id are turned into that index by irA, and SeccionActual signals the
 * change. The remaining functions compute their result from their arguments.
 */
#include "shell/shell_logica.h"

#include "cuenta/cuenta_service.h"
#include "data/store.h"

#include <QRegularExpression>

namespace {

Seccion seccion(IdSeccion id, const char* titulo, const char* grupo, const char* icono, const char* iconoActivo)
{
    // The braces follow the fields of Seccion, where the group comes after both icons, unlike the
    // parameters. Four of them are QString, so a swap would still compile. The titles carry
    // accents, hence fromUtf8.
    return {QString::fromUtf8(titulo), QString::fromUtf8(icono), QString::fromUtf8(iconoActivo),
            QString::fromUtf8(grupo), id};
}

FilaSidebar filaAccion(FilaSidebar::Tipo tipo, QString titulo, QString icono)
{
    FilaSidebar f;
    f.tipo = tipo;
    f.titulo = std::move(titulo);
    f.icono = std::move(icono);
    return f;
}

} // namespace

// The order matters twice: a section's position is its index, and sections of one group must stay
// together, or the sidebar would repeat the group's heading.
const std::vector<Seccion>& seccionesDueno()
{
    static const std::vector<Seccion> lista = {
        seccion(IdSeccion::inicio, "Inicio", "", "space_dashboard_outlined", "space_dashboard_rounded"),
        seccion(IdSeccion::vender, "Vender", "Operación", "point_of_sale_outlined", "point_of_sale_rounded"),
        seccion(IdSeccion::catalogoEnLinea, "Catálogo en línea", "Operación", "public_rounded", "public_rounded"),
        seccion(IdSeccion::ordenes, "Órdenes", "Operación", "receipt_long_outlined", "receipt_long_rounded"),
        seccion(IdSeccion::tablero, "Tablero", "Operación", "view_kanban_outlined", "view_kanban_rounded"),
        seccion(IdSeccion::clientes, "Clientes", "Operación", "people_alt_outlined", "people_alt_rounded"),
        seccion(IdSeccion::alertas, "Alertas", "Operación", "notifications_none_rounded", "notifications_rounded"),
        seccion(IdSeccion::agenda, "Agenda", "Operación", "calendar_today_outlined", "calendar_today_rounded"),
        seccion(IdSeccion::productos, "Productos", "Inventario", "inventory_2_outlined", "inventory_2_rounded"),
        seccion(IdSeccion::categorias, "Categorías", "Inventario", "label_outline_rounded", "label_rounded"),
        seccion(IdSeccion::movimientos, "Movimientos", "Inventario", "swap_horiz_rounded", "swap_horiz_rounded"),
        seccion(IdSeccion::compras, "Compras", "Inventario", "local_shipping_outlined", "local_shipping_rounded"),
        seccion(IdSeccion::proveedores, "Proveedores", "Inventario", "storefront_outlined", "storefront_rounded"),
        seccion(IdSeccion::finanzas, "Finanzas", "Administración", "account_balance_wallet_outlined",
                "account_balance_wallet_rounded"),
        seccion(IdSeccion::reportes, "Reportes", "Administración", "bar_chart_rounded", "bar_chart_rounded"),
        seccion(IdSeccion::metas, "Metas", "Administración", "track_changes_rounded", "track_changes_rounded"),
        seccion(IdSeccion::comisiones, "Comisiones", "Administración", "percent_rounded", "percent_rounded"),
        seccion(IdSeccion::equipo, "Equipo", "Administración", "people_outline_rounded", "people_rounded"),
        seccion(IdSeccion::ajustes, "Ajustes", "", "tune_rounded", "tune_rounded"),
    };
    return lista;
}

const std::vector<Seccion>& seccionesVendedor()
{
    // No section here has a group, so a seller's sidebar has no headings, and there is no
    // `ajustes`, so its foot has no settings row.
    static const std::vector<Seccion> lista = {
        seccion(IdSeccion::catalogo, "Catálogo", "", "grid_view_outlined", "grid_view_rounded"),
        seccion(IdSeccion::misVentas, "Mis ventas", "", "receipt_long_outlined", "receipt_long_rounded"),
        seccion(IdSeccion::misClientes, "Mis clientes", "", "people_alt_outlined", "people_alt_rounded"),
    };
    return lista;
}

std::optional<int> indiceDe(const std::vector<Seccion>& lista, IdSeccion id)
{
    for (std::size_t i = 0; i < lista.size(); ++i)
        if (lista[i].id == id)
            return int(i);
    return std::nullopt;
}

SeccionActual::SeccionActual(QObject* parent) : QObject(parent) {}

void SeccionActual::fijar(int indice)
{
    // Choosing the current section again emits nothing. The range is not checked here;
    // indiceEnVigor deals with an index the list does not have.
    if (indice == _valor)
        return;
    // Stored before the signal, so a slot that comes back to this object finds the new index, and
    // a nested call with the same one stops at the test above.
    _valor = indice;
    Q_EMIT cambio(indice);
}

void SeccionActual::instalarEsVendedor(const void* dueno, std::function<bool()> esVendedor)
{
    // The owner is kept only to be compared, never dereferenced. A second install replaces the
    // first.
    _dueno = dueno;
    _esVendedor = std::move(esVendedor);
}

void SeccionActual::soltarEsVendedor(const void* dueno)
{
    // If shell B installs its function before shell A lets go, A's late release finds B as the
    // owner and leaves B's function in place.
    if (dueno != _dueno)
        return;
    _dueno = nullptr;
    _esVendedor = nullptr;
}

SeccionActual& seccionActual()
{
    // Never deleted, so it still exists for code that runs while the program exits.
    static SeccionActual* unica = new SeccionActual;
    return *unica;
}

const std::vector<Seccion>& secciones()
{
    return seccionActual().esVendedor() ? seccionesVendedor() : seccionesDueno();
}

std::optional<IdSeccion> idDeTitulo(const QString& titulo)
{
    // Both lists are searched whatever the role, so a title may yield an id the current role
    // lacks; irA then finds no index and stays where it is.
    for (const auto* lista : {&seccionesDueno(), &seccionesVendedor()})
        for (const Seccion& s : *lista)
            if (s.titulo == titulo)
                return s.id;
    return std::nullopt;
}

void irA(IdSeccion id)
{
    // A section outside the current role's list is ignored: `alertas` does nothing for a seller.
    if (const auto i = indiceDe(secciones(), id))
        seccionActual().fijar(*i);
}

void irA(const QString& titulo)
{
    if (const auto id = idDeTitulo(titulo))
        irA(*id);
}

int indiceEnVigor(int valor, const std::vector<Seccion>& lista)
{
    // The owner's settings have index 18; read against the seller's three sections that becomes 0.
    // An empty list also gives 0, so the caller must not index one.
    return valor >= 0 && valor < int(lista.size()) ? valor : 0;
}

bool mostrarCatalogoEnLinea(const CuentaService& cuenta, bool nubeLista)
{
    return cuenta.cuenta.has_value() && !cuenta.vendedor && !cuenta.enDemo && nubeLista;
}

ContenidoSidebar contenidoSidebar(const DatosSidebar& datos)
{
    ContenidoSidebar c;
    const auto& lista = datos.vendedor ? seccionesVendedor() : seccionesDueno();
    std::optional<QString> grupoPrevio;
    // `i` is the position in the full list, not the row's place in the sidebar. With the online
    // catalogue hidden, "Órdenes" is the third row but keeps index 3, which is what selecting it
    // needs.
    auto fila = [&](int i) {
        const Seccion& s = lista[std::size_t(i)];
        FilaSidebar f;
        f.indice = i;
        f.titulo = s.titulo;
        f.seleccionada = i == datos.indice;
        f.icono = f.seleccionada ? s.iconoActivo : s.icono;
        f.insignia = insigniaDe(s.id, datos);
        return f;
    };
    for (int i = 0; i < int(lista.size()); ++i) {
        const Seccion& s = lista[std::size_t(i)];
        // The settings sit in the foot, below the list.
        if (s.id == IdSeccion::ajustes || (s.id == IdSeccion::catalogoEnLinea && !datos.mostrarCatalogo))
            continue;
        FilaSidebar f = fila(i);
        // A heading goes on the first visible row of each group: "Inicio" has none, "Vender" gets
        // "OPERACIÓN", "Órdenes" none, "Productos" gets "INVENTARIO".
        if (!s.grupo.isEmpty() && (!grupoPrevio || *grupoPrevio != s.grupo))
            f.encabezado = s.grupo.toUpper();
        // Skipped sections do not reach this line, so hiding the first one of a group passes the
        // heading on to the next.
        grupoPrevio = s.grupo;
        c.filas.push_back(std::move(f));
    }
    if (datos.vendedor)
        c.lineaVendedor = datos.nombreVendedor + QStringLiteral(" · vendedor");
    // Searched for rather than assumed to be last; a list without settings just adds no row.
    if (const auto i = indiceDe(lista, IdSeccion::ajustes))
        c.pie.push_back(fila(*i));
    if (datos.puedeReportar)
        c.pie.push_back(filaAccion(FilaSidebar::Tipo::reportar, QStringLiteral("Reportar un problema"),
                                   QStringLiteral("bug_report_outlined")));
    c.pie.push_back(filaAccion(FilaSidebar::Tipo::salir, QStringLiteral("Cerrar sesión"),
                               QStringLiteral("logout_rounded")));
    return c;
}

int insigniaDe(IdSeccion id, const DatosSidebar& datos)
{
    if (datos.vendedor)
        return 0;
    switch (id) {
    case IdSeccion::ordenes:
        return datos.pedidosPendientes;
    case IdSeccion::alertas:
        return datos.alertas;
    default:
        return 0;
    }
}

Insignias insigniasDe(const Store& store)
{
    // The cast is required: braces refuse to narrow size() to an int.
    return {store.pedidosPendientes(), int(store.alertas().size()), store.notificacionesNuevas()};
}

QStringList migas(const Seccion& seccion)
{
    return {seccion.grupo.isEmpty() ? QStringLiteral("Tendalia") : seccion.grupo, seccion.titulo};
}

QString letraAvatar(const QString& usuario)
{
    // An empty name still gets a circle with a sign in it rather than an empty one.
    if (usuario.isEmpty())
        return QStringLiteral("?");
    // QString counts UTF-16 units, and an emoji takes two: cutting after one would leave half a
    // character. The size test covers a high surrogate standing alone.
    const int largo = usuario.at(0).isHighSurrogate() && usuario.size() > 1 ? 2 : 1;
    return usuario.left(largo);
}

QString segundaLineaAvatar(const QString& negocio, bool vendedor)
{
    return vendedor ? QStringLiteral("Vendedor · ") + negocio : negocio;
}

AvisoNube avisoNube(const QString& estado)
{
    AvisoNube a;
    // Any state that does not begin with "error", in lower case, gets the default notice.
    if (!estado.startsWith(QStringLiteral("error")))
        return a;
    // Matches anywhere in the text and in any case, so "error: connection refused" counts as being
    // offline. Compiled once.
    static const QRegularExpression sinRed(QStringLiteral("Socket|host lookup|Connection|ClientException|timed out"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (sinRed.match(estado).hasMatch()) {
        a.tipo = AvisoNube::Tipo::sinConexion;
        a.titulo = QStringLiteral("Sin conexión");
        a.texto = QStringLiteral("Tus cambios están guardados en este teléfono y se suben solos cuando vuelva el "
                                 "internet.");
        return a;
    }
    a.tipo = AvisoNube::Tipo::rechazado;
    a.titulo = QStringLiteral("No se pudo guardar en la nube");
    a.texto = QStringLiteral("Tus cambios están guardados en este teléfono, pero el servidor no los aceptó. Si sigue "
                             "pasando, reporta el problema con este mensaje:");
    a.detalle = estado;
    // 7 is the length of "error: ", so "error: permission denied" becomes "permission denied". A
    // state such as "error 500" has no such mark and is shown whole.
    const int i = a.detalle.indexOf(QStringLiteral("error: "));
    if (i >= 0)
        a.detalle.remove(i, 7);
    return a;
}
