// The download: every row of the business, page by page, checked complete against the backend's own
// count, then merged three-way into the Store against the fingerprints of the last sync. Once one has
// completed, the next downloads of the run read only what changed (sync_cambios.cpp).
//
// Reading the rows into records and writing them again for their fingerprints is pure work and runs on
// a pool thread; the Store is only read and written on this thread, a slice at a time, so that a large
// business does not freeze the window.

#include "data/archivo/json.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/sincronizador.h"
#include "nube/sync_cambios.h"
#include "nube/sync_interno.h"

#include <QDebug>

#include <algorithm>

std::shared_ptr<QHash<QString, LeidosTipo>> leerFilas(const FilasRemotas& filas)
{
    auto leidos = std::make_shared<QHash<QString, LeidosTipo>>();
    EscritorJson w;
    for (const TipoSync* tipo : tiposSync()) {
        const auto& remotas = filas.de(tipo->tipo);
        LeidosTipo& l = (*leidos)[tipo->tipo];
        l.filas.reserve(remotas.size());
        for (const auto& f : remotas) {
            LeidosTipo::Fila fila;
            fila.id = f.id;
            if (f.datos == nullptr) {
                fila.error = f.error;
                l.filas.push_back(std::move(fila));
                continue;
            }
            try {
                fila.registro = tipo->leer(*f.datos);
                w.reiniciar();
                tipo->escribir(w, fila.registro);
                const std::string_view t = w.vista();
                fila.huella = huella(QByteArrayView(t.data(), qsizetype(t.size())));
                fila.copia = tipo->copia(fila.registro);
            } catch (const std::exception& e) {
                fila.registro.reset();
                fila.error = QString::fromUtf8(e.what());
            }
            l.filas.push_back(std::move(fila));
        }
    }
    return leidos;
}

namespace {

struct LeerFilas {
    std::shared_ptr<const FilasRemotas> filas;
    std::shared_ptr<QHash<QString, LeidosTipo>> operator()() const { return leerFilas(*filas); }
};

} // namespace

QCoro::Task<> Sincronizador::_bajar()
{
    const quint64 corrida = _corrida;
    if (!_enSuEspacio(corrida))
        co_return;
    const QString negocio = *_negocio;
    try {
        co_await _comprobarAcceso(negocio);
        // What changed since the last download, when this run has one; else, or when the backend's
        // digests tell of something the changes do not explain, every row.
        bool hecho = false;
        if (_remoto) {
            try {
                hecho = co_await _bajarCambios(negocio);
            } catch (const std::exception& e) {
                qWarning().noquote() << QStringLiteral("Sincronizador.bajar: por cambios: ")
                                            + QString::fromUtf8(e.what());
                _remoto.reset();
            }
        }
        if (!hecho) {
            _remoto.reset();
            auto estado = std::make_shared<EstadoRemoto>();
            FilasRemotas filas = co_await _leerTodo(negocio, estado);
            if (!_enSuEspacio(corrida)) {
                _aplicando = false;
                co_return;
            }
            const QString espacio = _store.espacio;
            co_await aplicar(std::move(filas));
            if (_enSuEspacio(corrida) && _store.espacio == espacio && estado->completo)
                _remoto = std::move(estado);
        }
        if (_enSuEspacio(corrida))
            _fijarEstado(_estadoTrasTrabajo());
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("Sincronizador.bajar: ") + texto;
        if (corrida == _corrida)
            _fijarEstado(QStringLiteral("error: ") + texto);
    }
    _aplicando = false;
}

QCoro::Task<FilasRemotas> Sincronizador::_leerTodo(QString negocio, std::shared_ptr<EstadoRemoto> estado)
{
    FilasRemotas filas;
    std::optional<qint64> total;
    for (qint64 desde = 0;; desde += filasPorPagina) {
        ConsultaDb consulta = _clienteConSesion().desde(tablaDeBajada(_esDueno));
        // The stamp as text, in front of `datos`: a row that cannot be read is still named by it.
        consulta.select(QStringLiteral("tipo, id, cambio::text, datos"))
            .eq(QStringLiteral("negocio_id"), negocio)
            .orden(QStringLiteral("tipo"), false)
            .orden(QStringLiteral("id"), false)
            .rango(desde, desde + filasPorPagina - 1)
            .contar();
        // Read row by row: one row that cannot be read is left out of the merge, not the whole page.
        const FilasDb pagina = co_await consulta.filasSueltas();
        // Paging that stops at a short page cannot tell a complete table from rows that moved under it,
        // nor an empty answer from a missing login: the backend's count settles it.
        if (!pagina.total)
            throw ErrorNube(QStringLiteral("la base de datos no dijo cuántas filas tiene el negocio"));
        if (total && *total != *pagina.total)
            throw ErrorNube(QStringLiteral("las filas del negocio cambiaron durante la descarga"));
        total = pagina.total;
        filas.conservar(pagina.docs);
        for (const FilasDb::Fila& leida : pagina.filas) {
            if (leida.valor == nullptr) {
                filas.agregarIlegible(leida.texto(u"tipo"), leida.texto(u"id"), leida.error);
                estado->agregar(leida.texto(u"tipo"), leida.texto(u"id"), selloDeTexto(leida.texto(u"cambio")));
                continue;
            }
            const JsonValor& fila = *leida.valor;
            if (!fila.IsObject())
                throw ErrorNube(QStringLiteral("una fila no es un objeto"));
            const auto tipo = fila.FindMember("tipo");
            const auto id = fila.FindMember("id");
            const auto datos = fila.FindMember("datos");
            if (tipo == fila.MemberEnd() || !tipo->value.IsString() || id == fila.MemberEnd() || !id->value.IsString())
                throw ErrorNube(QStringLiteral("una fila no tiene tipo o id"));
            const QString idTexto = textoJson(id->value);
            if (datos == fila.MemberEnd() || !datos->value.IsObject())
                throw ErrorNube(
                    QStringLiteral("los datos de %1 %2 no son un objeto").arg(textoJson(tipo->value), idTexto));
            filas.agregar(textoJson(tipo->value), idTexto, datos->value, nullptr);
            estado->agregar(textoJson(tipo->value), idTexto, selloDe(fila));
        }
        Q_EMIT peticion(QStringLiteral("pagina"), QString(), int(pagina.filas.size()));
        if (qint64(pagina.filas.size()) < filasPorPagina)
            break;
    }
    if (filas.cantidad() != *total)
        throw ErrorNube(
            QStringLiteral("la descarga trajo %1 de las %2 filas del negocio").arg(filas.cantidad()).arg(*total));
    co_return filas;
}

QCoro::Task<> Sincronizador::aplicar(FilasRemotas filas)
{
    // Ends without a change when sync stops or the Store switches workspace while it waits.
    const quint64 corrida = _corrida;
    const QString espacio = _store.espacio;
    // The reading is started in a statement of its own: GCC 12 destroys a temporary that holds a
    // shared pointer twice when it sits inside a co_await expression.
    const auto remotas = std::make_shared<const FilasRemotas>(std::move(filas));
    QCoro::Task<std::shared_ptr<QHash<QString, LeidosTipo>>> lectura = enSegundoPlano(LeerFilas{remotas});
    const std::shared_ptr<QHash<QString, LeidosTipo>> leidos = co_await std::move(lectura);
    if (corrida != _corrida || _store.espacio != espacio)
        co_return;

    // The merge sees the lists as they are when it writes them: a picture taken across turns of the
    // event loop is taken again when the Store changed meanwhile, and the last try takes it in one go.
    std::vector<std::shared_ptr<const FotoTipo>> fotos;
    const std::chrono::milliseconds tramoNormal = tramo;
    for (int intento = 0;; ++intento) {
        if (intento == 3)
            tramo = std::chrono::milliseconds::max();
        fotos.clear();
        const std::uint64_t generacion = _store.generacion();
        for (const TipoSync* tipo : tiposSync()) {
            std::shared_ptr<const FotoTipo> foto = co_await _foto(*tipo);
            fotos.push_back(std::move(foto));
        }
        if (corrida != _corrida || _store.espacio != espacio) {
            tramo = tramoNormal;
            co_return;
        }
        if (_store.generacion() == generacion)
            break;
    }
    tramo = tramoNormal;

    // From here on nothing awaits: the Store cannot change under the merge.
    _aplicando = true;
    // Rows that cannot be read are counted afresh by every download (the merge adds its own).
    _ilegibles.clear();
    for (const auto& [tipo, id, error] : remotas->ilegiblesDeOtrosTipos()) {
        qWarning().noquote() << QStringLiteral("Sincronizador: %1 %2 ilegible: %3").arg(tipo, id, error);
        _ilegibles[tipo].insert(id);
    }
    TiposRegistro cambiados;
    const MapaHuellas movimientos = _movimientosAlSubir ? *_movimientosAlSubir
                                                        : _huellas.value(QStringLiteral("movimiento"));
    try {
        for (qsizetype i = 0; i < tiposSync().size(); ++i) {
            const TipoSync& tipo = *tiposSync()[i];
            if (_mezclar(tipo, *fotos[std::size_t(i)], leidos->value(tipo.tipo), movimientos))
                cambiados |= tipo.bandera;
        }
    } catch (...) {
        _aplicando = false;
        throw;
    }
    _soltarFotos();
    // A merge that changed nothing sends no notice, so a quiet periodic sync does not rewrite the file.
    if (cambiados)
        _store.notifyListeners(cambiados);
    _aplicando = false;
}

bool Sincronizador::_mezclar(const TipoSync& tipo, const FotoTipo& foto, const LeidosTipo& remotos,
                             const MapaHuellas& subidos)
{
    MapaHuellas& conocidas = _huellas[tipo.tipo];

    std::vector<RegistroSync> resultado;
    resultado.reserve(std::max(foto.registros.size(), remotos.filas.size()));
    MapaHuellas huellasNuevas;
    huellasNuevas.reserve(qsizetype(remotos.filas.size()));
    QSet<QString> remotas;
    remotas.reserve(qsizetype(remotos.filas.size()));
    std::vector<const LeidosTipo::Fila*> tomadas; // rows whose record the Store takes as read
    bool cambio = false;

    for (const LeidosTipo::Fila& fila : remotos.filas) {
        remotas.insert(fila.id);
        const std::optional<std::size_t> l = foto.posicion(fila.id);
        const bool hayLocal = l.has_value();
        if (!fila.registro) {
            qWarning().noquote() << QStringLiteral("Sincronizador: %1 %2 ilegible: %3")
                                        .arg(tipo.tipo, fila.id, fila.error);
            _ilegibles[tipo.tipo].insert(fila.id);
            if (hayLocal)
                resultado.push_back(foto.registros[*l]);
            continue;
        }
        const auto f = conocidas.constFind(fila.id);
        const QString* conocida = f != conocidas.constEnd() ? &*f : nullptr;
        Eleccion elegido = _elegir(tipo, foto, hayLocal ? &*l : nullptr, conocida, fila.registro, fila.huella, subidos);
        if (elegido.sigueBorrado) {
            huellasNuevas.insert(fila.id, *conocida);
            continue;
        }
        cambio = cambio || elegido.deLaNube;
        if (elegido.registro == fila.registro)
            tomadas.push_back(&fila);
        resultado.push_back(std::move(elegido.registro));
        huellasNuevas.insert(fila.id, fila.huella);
    }
    if (!tomadas.empty())
        recordarLeidas(_memoria(tipo), tomadas);
    for (std::size_t i = 0; i < foto.registros.size(); ++i) {
        if (remotas.contains(foto.ids[i]))
            continue;
        if (conocidas.contains(foto.ids[i]))
            cambio = true; // deleted on the backend
        else
            resultado.push_back(foto.registros[i]);
    }
    if (tipo.porFecha)
        std::stable_sort(resultado.begin(), resultado.end(), [&tipo](const RegistroSync& a, const RegistroSync& b) {
            return tipo.fecha(a) > tipo.fecha(b);
        });

    if (!cambio) {
        // Same records: did the order change?
        const std::vector<RegistroSync> ahora = tipo.lista(_store);
        cambio = ahora != resultado;
    }
    if (cambio)
        tipo.reemplazar(_store, std::move(resultado));
    const bool huellasCambiaron = huellasNuevas != conocidas;
    conocidas = std::move(huellasNuevas);
    return cambio || huellasCambiaron;
}

Sincronizador::Eleccion Sincronizador::_elegir(const TipoSync& tipo, const FotoTipo& foto, const std::size_t* local,
                                               const QString* conocida, const RegistroSync& remoto,
                                               const QString& huellaRemota, const MapaHuellas& subidos,
                                               std::vector<std::pair<std::shared_ptr<Producto>, RegistroSync>>* juntas)
{
    const QString* hLocal = local ? &foto.huellas[*local] : nullptr;
    const bool cambioLocal = local && conocida && *hLocal != *conocida;
    const bool cambioRemoto = conocida && huellaRemota != *conocida;

    // The owner removed it here and nobody changed it there since: it stays removed, and keeps its
    // fingerprint so that the next upload deletes the row.
    if (!local && conocida && !cambioRemoto && _esDueno)
        return {true, false, {}};
    if (cambioLocal && cambioRemoto && *hLocal != huellaRemota) {
        if (tipo.tipo == u"producto" && juntas != nullptr) {
            juntas->emplace_back(std::static_pointer_cast<Producto>(foto.registros[*local]), remoto);
            return {false, true, foto.registros[*local]};
        }
        if (tipo.tipo == u"producto")
            return {false, true,
                    juntarProducto(std::static_pointer_cast<Producto>(foto.registros[*local]),
                                   *std::static_pointer_cast<Producto>(remoto), _store.movimientos, subidos)};
        // Renumbering an order is not an edit: the number is taken, and the edit made here stays.
        if (tipo.tipo == u"pedido")
            if (std::shared_ptr<Pedido> p = conNumeroDelBackend(
                    *std::static_pointer_cast<Pedido>(foto.registros[*local]),
                    *std::static_pointer_cast<Pedido>(remoto), *conocida))
                return {false, true, std::move(p)};
        return {false, true, remoto};
    }
    // Kept as it is; the same text from the backend does not replace the record.
    if (cambioLocal || (local && *hLocal == huellaRemota))
        return {false, false, foto.registros[*local]};
    return {false, true, remoto};
}
