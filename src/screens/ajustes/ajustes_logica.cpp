/*
 * Decides what the settings screen shows and saves without touching widgets: each function works
 * only from its arguments and returns a new value. The session's account picks the visible blocks
 * and the form's starting values; error then checks the name before usuarioGuardado and
 * datosNegocio tidy what is saved. The rest builds texts, where a missing rate, date or version
 * has its own outcome.
 */
#include "screens/ajustes/ajustes_logica.h"

#include "data/formato.h"
#include "moneda/tasa.h"
#include "nube/nube.h"

namespace ajustes {

bool muestraLogo(const CuentaService& c) { return c.cuenta.has_value() && !c.vendedor; }

bool muestraCuenta(const CuentaService& c) { return muestraLogo(c) && !c.enDemo; }

// The user name comes from the Store in both cases. Without an account the tax id, phone and
// address start empty.
DatosFormulario inicial(const CuentaService& c, const QString& negocioStore, const QString& usuarioStore)
{
    DatosFormulario f;
    f.usuario = usuarioStore;
    if (c.cuenta) {
        f.negocio = c.cuenta->negocio;
        f.rif = c.cuenta->rif;
        f.telefono = c.cuenta->telefono;
        f.direccion = c.cuenta->direccion;
    } else {
        f.negocio = negocioStore;
    }
    return f;
}

std::optional<QString> error(const DatosFormulario& f)
{
    if (f.negocio.trimmed().isEmpty())
        return QStringLiteral("Escribe el nombre del negocio.");
    return std::nullopt;
}

QString usuarioGuardado(const QString& usuario)
{
    const QString u = usuario.trimmed();
    return u.isEmpty() ? QStringLiteral("Administrador") : u;
}

CuentaService::DatosNegocio datosNegocio(const DatosFormulario& f)
{
    CuentaService::DatosNegocio d;
    d.negocio = f.negocio.trimmed();
    d.telefono = f.telefono.trimmed();
    // Capitals are applied here too, because a value loaded from the account and never edited has
    // not passed through the field's own conversion.
    d.rif = f.rif.trimmed().toUpper();
    d.direccion = f.direccion.trimmed();
    return d;
}

QString textoTasa(std::optional<double> valor)
{
    if (!valor)
        return QStringLiteral("Sin tasa todavía");
    return fmtBs(*valor) + QStringLiteral(" por dólar");
}

std::optional<QString> textoPublicada(const std::optional<FechaHora>& fecha)
{
    if (!fecha)
        return std::nullopt;
    return QStringLiteral("Publicada el ") + fmtFecha(fecha->aLocal());
}

QString lineaVersion(const QString& version, const QString& build)
{
    if (version.isEmpty())
        return QStringLiteral("Tendalia");
    return QStringLiteral("Tendalia · v") + version + QStringLiteral(" (") + build + QStringLiteral(")");
}

QString preguntaEliminar(const QString& negocio)
{
    return QStringLiteral("Se eliminará la cuenta de ") + negocio
         + QStringLiteral(" y no podrás recuperarla. ¿Seguro?");
}

QString falloEliminar(const std::exception& e)
{
    // The specific type is tried first, since its text is in mensaje; other exceptions give
    // what(), read as UTF-8.
    if (const auto* n = dynamic_cast<const NubeError*>(&e))
        return QStringLiteral("No se pudo eliminar: ") + n->mensaje;
    return QStringLiteral("No se pudo eliminar: ") + QString::fromUtf8(e.what());
}

} // namespace ajustes
