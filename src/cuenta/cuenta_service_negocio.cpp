// CuentaService with a business open: its cloud membership refreshed, its data and logo saved, signing
// out of it and deleting the account.

#include "cuenta/cuenta_service.h"

#include "cuenta/cuenta_service_interno.h"
#include "data/store.h"
#include "nube/imagenes.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "base/rutas.h"

#include <QSettings>

using namespace cuenta_service;

// --- Membership refresh, business data, sign-out and deletion --------------------------------------

QCoro::Task<> CuentaService::refrescarAcceso()
{
    if (!enNube || !sesionAbierta)
        co_return;
    const auto sesion = Nube::sesion();
    if (!sesion || sesion->usuario.id.isEmpty())
        co_return;
    const QString usuario = sesion->usuario.id;
    if (negocioId && Store::i().espacio != *negocioId) {
        try {
            co_await _arrancarNube(usuario);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("CuentaService.refrescarAcceso: ") + textoDe(e);
        }
    }
    co_await _refrescarNube(usuario);
}

QCoro::Task<> CuentaService::_refrescarNube(QString usuarioId)
{
    try {
        const std::optional<RespuestaDb> miembro =
            co_await Nube::db().desde(QStringLiteral("miembros")).eq(QStringLiteral("id"), usuarioId).quizasUnaFila();
        // Only an answer given to this very sign-in counts: without it the rows were read anonymously,
        // and an empty answer then says nothing about the membership.
        const auto sesion = Nube::sesion();
        const bool vigente = enNube && sesionAbierta && sesion && sesion->usuario.id == usuarioId;
        if (vigente && miembro && activo(miembro->json())) {
            const RespuestaDb negocio = co_await Nube::db()
                                            .desde(QStringLiteral("negocios"))
                                            .eq(QStringLiteral("id"), columna(miembro->json(), "negocio_id"))
                                            .unaFila();
            if (enNube && sesionAbierta) {
                const bool eraDueno = !vendedor;
                const std::optional<QString> negocioAntes = negocioId;
                _aplicarNube(miembro->json(), negocio.json());
                co_await _guardar();
                if (negocioAntes != negocioId) {
                    // Moved to another business: its own workspace and sync.
                    co_await _arrancarNube(usuarioId);
                } else if (eraDueno != !vendedor && negocioId && Sincronizador::i().negocio() == negocioId) {
                    // The role decides which kinds go up and whether rows are deleted: now, not at the
                    // next sign-in.
                    _agregarVendedorAlEquipo();
                    co_await iniciarSync(!vendedor, *negocioId);
                    _agregarVendedorAlEquipo();
                }
            }
        } else if (vigente) {
            co_await salirAsync();
        }
    } catch (const std::exception&) {
        // No network or a refusal: the session stays as it is until the next refresh.
    }
    Q_EMIT accesoRefrescado();
}

QCoro::Task<> CuentaService::guardarDatosNegocio(DatosNegocio d)
{
    if (!cuenta)
        co_return;
    if (enNube && negocioId) {
        EscritorJson w;
        w.inicioObjeto();
        w.par("nombre", d.negocio);
        w.par("telefono", d.telefono);
        w.par("rif", d.rif);
        w.par("direccion", d.direccion);
        w.finObjeto();
        const RespuestaDb r = co_await Nube::db()
                                  .desde(QStringLiteral("negocios"))
                                  .eq(QStringLiteral("id"), *negocioId)
                                  .actualizar(w.resultado());
        if (r.cantidad() == 0)
            throw ErrorNube(QStringLiteral("el negocio no se actualizó"));
    }
    if (!cuenta)
        co_return;
    cuenta->negocio = d.negocio;
    cuenta->telefono = d.telefono;
    cuenta->rif = d.rif;
    cuenta->direccion = d.direccion;
    Store::i().negocio = d.negocio;
    Store::i().notifyListeners(TipoRegistro::espacio);
    co_await _guardar();
}

QCoro::Task<> CuentaService::cambiarLogo(QString logo)
{
    if (!cuenta)
        co_return;
    const QString anterior = cuenta->logo;
    if (enNube && negocioId) {
        EscritorJson w;
        w.inicioObjeto();
        w.par("logo", logo);
        w.finObjeto();
        const RespuestaDb r = co_await Nube::db()
                                  .desde(QStringLiteral("negocios"))
                                  .eq(QStringLiteral("id"), *negocioId)
                                  .actualizar(w.resultado());
        if (r.cantidad() == 0)
            throw ErrorNube(QStringLiteral("el logo no se actualizó"));
    }
    if (!cuenta)
        co_return;
    cuenta->logo = logo;
    co_await _guardar();
    if (!anterior.isEmpty() && anterior != logo)
        Imagenes::borrar(negocioImagenes(), anterior); // logs and swallows its own failures
}

void CuentaService::salir() { salirAsync(); }

QCoro::Task<> CuentaService::salirAsync()
{
    if (enNube) {
        detenerSync();
        // What the last job of this business said is not the next session's: the demo or a local
        // account would show "Cambios sin subir a la nube" that no retry can clear.
        Sincronizador::i().olvidarEstado();
        co_await _salirDelBackend();
        enNube = false;
        negocioId = std::nullopt;
        cuenta = std::nullopt;
        const auto prefs = rutas::preferencias();
        try {
            quitar(*prefs, claveCuentaNube);
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("CuentaService.salirAsync: ") + textoDe(e);
        }
        cuenta = cuentaLocal(*prefs);
        Store::i().abrirEspacio(QStringLiteral("demo"));
    }
    sesionAbierta = false;
    vendedor = nullptr;
    _recordarSesion(std::nullopt);
    if (enDemo) {
        cuenta = _cuentaAntesDeDemo;
        _cuentaAntesDeDemo = std::nullopt;
        enDemo = false;
    }
    notifyListeners();
}

QCoro::Task<> CuentaService::eliminarCuenta()
{
    if (enDemo) {
        co_await salirAsync();
        co_return;
    }
    if (enNube) {
        const std::optional<QString> negocio = negocioId;
        co_await Nube::funcion(QStringLiteral("eliminar-cuenta"), QByteArrayLiteral("{}"));
        co_await salirAsync();
        // The business is gone from the backend; its data leaves this device too, as the settings
        // screen promises. Sign-out has already moved the Store to the demo workspace.
        if (negocio) {
            const QString archivo = archivoEspacio(*negocio);
            if (!archivo.isEmpty() && !Store::i().borrarArchivo(archivo))
                qWarning().noquote() << QStringLiteral("CuentaService.eliminarCuenta: no se pudo borrar ") + archivo;
        }
        co_return;
    }
    cuenta = std::nullopt;
    sesionAbierta = false;
    vendedor = nullptr;
    const auto prefs = rutas::preferencias();
    quitar(*prefs, claveCuenta);
    quitar(*prefs, claveSesion);
    // The account's business lived in the open workspace: its file goes, and the workspace starts over
    // as a fresh one (the demo workspace with its sample data).
    Store& s = Store::i();
    const QString espacio = s.espacio;
    const QString archivo = s._archivo();
    if (!archivo.isEmpty()) {
        s.temporizadorGuardado.stop();
        if (!s.borrarArchivo(archivo))
            qWarning().noquote() << QStringLiteral("CuentaService.eliminarCuenta: no se pudo borrar ") + archivo;
        s.cargado = false;
        s.abrirEspacio(espacio);
    }
    notifyListeners();
}
