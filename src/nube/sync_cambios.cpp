// The download by change stamps: the periodic sync asks the backend for one digest per kind first, and
// reads rows only when a digest differs from the one this installation keeps, and then only the rows and
// deletions stamped after the highest stamp it saw. What it read is merged with the same rules as a full
// download (sync_bajada.cpp); a difference that the changes do not explain (a write that committed late,
// rows that moved during the last download) sends the job back to the full download, which settles it.
//
// The merge here reaches only what a full download would change: for a row unchanged on the backend, the
// fingerprint equals what the backend holds (the last download or upload set it), so the full merge
// keeps the local record, or keeps it removed on the owner's installation; only a seller's installation,
// which takes back what it removed, needs such rows again, and reads them by id.

#include "nube/sync_cambios.h"

#include "data/archivo/json.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/sincronizador.h"
#include "nube/sync_interno.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QSet>
#include <QtEndian>

#include <algorithm>

quint64 huellaFila(const QString& id, qint64 cambio)
{
    QByteArray texto = id.toUtf8();
    texto += '/';
    texto += QByteArray::number(cambio);
    const QByteArray md5 = QCryptographicHash::hash(texto, QCryptographicHash::Md5);
    return qFromBigEndian<quint64>(md5.constData());
}

bool antesEnLaNube(const QString& a, const QString& b) { return a.toUtf8() > b.toUtf8(); }

void RemotoTipo::agregar(const QString& id, qint64 cambio)
{
    orden.push_back(id);
    cambios.insert(id, cambio);
    huella ^= huellaFila(id, cambio);
}

void RemotoTipo::poner(const QString& id, qint64 cambio)
{
    const auto it = cambios.find(id);
    if (it != cambios.end()) {
        huella ^= huellaFila(id, *it) ^ huellaFila(id, cambio);
        *it = cambio;
        return;
    }
    cambios.insert(id, cambio);
    huella ^= huellaFila(id, cambio);
    orden.insert(std::lower_bound(orden.begin(), orden.end(), id, antesEnLaNube), id);
}

void RemotoTipo::quitar(const QString& id)
{
    const auto it = cambios.find(id);
    if (it == cambios.end())
        return;
    huella ^= huellaFila(id, *it);
    cambios.erase(it);
    auto p = std::lower_bound(orden.begin(), orden.end(), id, antesEnLaNube);
    if (p == orden.end() || *p != id)
        p = std::find(orden.begin(), orden.end(), id); // a backend that orders ids otherwise
    if (p != orden.end())
        orden.erase(p);
}

void EstadoRemoto::agregar(const QString& tipo, const QString& id, qint64 cambio)
{
    if (cambio < 0) {
        completo = false;
        return;
    }
    tipos[tipo].agregar(id, cambio);
    hasta = std::max(hasta, cambio);
}

qint64 selloDeTexto(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.toLongLong(&ok);
    return ok && n >= 0 ? n : -1;
}

qint64 selloDe(const JsonValor& fila)
{
    const auto it = fila.FindMember("cambio");
    if (it == fila.MemberEnd())
        return -1;
    if (it->value.IsString())
        return selloDeTexto(textoJson(it->value));
    return it->value.IsInt64() && it->value.GetInt64() >= 0 ? qint64(it->value.GetInt64()) : -1;
}

namespace {

// One row or deletion read since the last stamp.
struct Cambio {
    QString id;
    qint64 cambio = 0;
    const JsonValor* datos = nullptr; // null for a deletion, and for a row that could not be read
    bool existe = true;               // false for a deletion
    QString error;                    // why the row could not be read
};

} // namespace

struct Sincronizador::CambiosLeidos {
    QHash<QString, QHash<QString, Cambio>> porTipo; // the latest of each id
    std::vector<std::shared_ptr<const JsonDocumento>> docs;
    qint64 hasta = 0;

    void poner(const QString& tipo, Cambio c)
    {
        hasta = std::max(hasta, c.cambio);
        QHash<QString, Cambio>& t = porTipo[tipo];
        const auto it = t.constFind(c.id);
        if (it == t.constEnd() || it->cambio <= c.cambio)
            t.insert(c.id, std::move(c));
    }
};

namespace {

QString texto(const JsonValor& fila, const char* clave)
{
    const auto it = fila.FindMember(clave);
    if (it == fila.MemberEnd() || !it->value.IsString())
        throw ErrorNube(QStringLiteral("una fila no tiene %1").arg(QLatin1StringView(clave)));
    return textoJson(it->value);
}

qint64 sello(const JsonValor& fila)
{
    const qint64 n = selloDe(fila);
    if (n < 0)
        throw ErrorNube(QStringLiteral("una fila no tiene su sello de cambio"));
    return n;
}

const JsonValor& lista(const RespuestaDb& r)
{
    if (!r.json().IsArray())
        throw ErrorNube(QStringLiteral("la base de datos no respondió una lista de filas"));
    return r.json();
}

// The kind's digest and row count once `cambios` are applied to what this installation knows.
std::pair<qint64, quint64> conCambios(const RemotoTipo* r, const QHash<QString, Cambio>* cambios)
{
    qint64 filas = r ? qint64(r->orden.size()) : 0;
    quint64 h = r ? r->huella : 0;
    if (cambios == nullptr)
        return {filas, h};
    for (const Cambio& c : *cambios) {
        if (r != nullptr) {
            if (const auto v = r->cambios.constFind(c.id); v != r->cambios.constEnd()) {
                h ^= huellaFila(c.id, *v);
                --filas;
            }
        }
        if (c.existe) {
            h ^= huellaFila(c.id, c.cambio);
            ++filas;
        }
    }
    return {filas, h};
}

} // namespace

QCoro::Task<QHash<QString, ResumenTipo>> Sincronizador::_leerResumen(QString negocio)
{
    ConsultaDb consulta = _clienteConSesion().desde(QStringLiteral("registros_resumen"));
    consulta.select(QStringLiteral("tipo, filas, huella, cambio")).eq(QStringLiteral("negocio_id"), negocio);
    const RespuestaDb r = co_await consulta.filas();
    Q_EMIT peticion(QStringLiteral("resumen"), QString(), int(r.cantidad()));
    QHash<QString, ResumenTipo> resumen;
    for (const JsonValor& fila : lista(r).GetArray()) {
        if (!fila.IsObject())
            throw ErrorNube(QStringLiteral("una fila del resumen no es un objeto"));
        const auto filas = fila.FindMember("filas");
        const auto huella = fila.FindMember("huella");
        if (filas == fila.MemberEnd() || !filas->value.IsInt64() || huella == fila.MemberEnd()
            || !huella->value.IsInt64())
            throw ErrorNube(QStringLiteral("el resumen de la nube no se entiende"));
        resumen.insert(texto(fila, "tipo"),
                       ResumenTipo{qint64(filas->value.GetInt64()), quint64(huella->value.GetInt64()), sello(fila)});
    }
    co_return resumen;
}

QCoro::Task<bool> Sincronizador::_bajarCambios(QString negocio)
{
    const quint64 corrida = _corrida;
    const std::shared_ptr<EstadoRemoto> remoto = _remoto;
    if (!remoto)
        co_return false;
    QElapsedTimer& reloj = _tramoDesde; // the slice under way, shared by every step of the job

    // Rows read again by id although their stamps did not move: those a seller's installation removed
    // (it takes them back, where the owner's keeps them removed), and those that could not be read,
    // which every download reports again.
    QHash<QString, QStringList> faltantes;
    for (auto it = _ilegibles.constBegin(); it != _ilegibles.constEnd(); ++it) {
        const auto r = remoto->tipos.constFind(it.key());
        if (r == remoto->tipos.constEnd())
            continue;
        for (const QString& id : *it)
            if (r->cambios.contains(id))
                faltantes[it.key()].push_back(id);
    }
    if (!_esDueno) {
        for (const TipoSync* tipo : tiposSync()) {
            const auto r = remoto->tipos.constFind(tipo->tipo);
            if (r == remoto->tipos.constEnd() || r->orden.empty())
                continue;
            const std::vector<RegistroSync> registros = tipo->lista(_store);
            QSet<QString> locales;
            locales.reserve(qsizetype(registros.size()));
            for (std::size_t i = 0; i < registros.size(); ++i) {
                if ((i & 255) == 255)
                    co_await _ceder(reloj);
                locales.insert(tipo->id(registros[i]));
            }
            for (std::size_t i = 0; i < r->orden.size(); ++i) {
                if ((i & 1023) == 1023)
                    co_await _ceder(reloj);
                if (!locales.contains(r->orden[i]))
                    faltantes[tipo->tipo].push_back(r->orden[i]);
            }
            if (!_enSuEspacio(corrida))
                co_return true;
        }
    }

    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        const QHash<QString, ResumenTipo> resumen = co_await _leerResumen(negocio);
        if (!_enSuEspacio(corrida) || _remoto != remoto)
            co_return true;
        bool igual = true;
        qint64 ultimo = 0;
        for (auto it = resumen.constBegin(); it != resumen.constEnd(); ++it) {
            const auto r = remoto->tipos.constFind(it.key());
            const auto [filas, h] = conCambios(r == remoto->tipos.constEnd() ? nullptr : &*r, nullptr);
            igual = igual && filas == it->filas && h == it->huella;
            ultimo = std::max(ultimo, it->cambio);
        }
        for (auto it = remoto->tipos.constBegin(); it != remoto->tipos.constEnd(); ++it)
            igual = igual && (resumen.contains(it.key()) || it->orden.empty());
        if (igual && ultimo <= remoto->hasta && faltantes.isEmpty())
            co_return true; // nothing changed there since the last download

        // What changed since the highest stamp seen: rows, then deletions, each page after the last stamp
        // of the one before.
        auto leidos = std::make_shared<CambiosLeidos>();
        CambiosLeidos& cambios = *leidos;
        cambios.hasta = remoto->hasta;
        for (const bool borrados : {false, true}) {
            for (qint64 desde = remoto->hasta;;) {
                ConsultaDb consulta = _clienteConSesion().desde(borrados ? QStringLiteral("registros_borrados")
                                                                         : tablaDeBajada(_esDueno));
                consulta
                    .select(borrados ? QStringLiteral("tipo, id, cambio")
                                     : QStringLiteral("tipo, id, cambio::text, datos"))
                    .eq(QStringLiteral("negocio_id"), negocio)
                    .gt(QStringLiteral("cambio"), desde)
                    .orden(QStringLiteral("cambio"))
                    .rango(0, filasPorPagina - 1);
                // Rows are read one by one: one that cannot be read is merged as such, not the page.
                FilasDb pagina;
                RespuestaDb borradas;
                if (borrados)
                    borradas = co_await consulta.filas();
                else
                    pagina = co_await consulta.filasSueltas();
                const qint64 cantidad = borrados ? qint64(borradas.cantidad()) : qint64(pagina.filas.size());
                Q_EMIT peticion(borrados ? QStringLiteral("borrados") : QStringLiteral("cambios"), QString(),
                                int(cantidad));
                if (!_enSuEspacio(corrida) || _remoto != remoto)
                    co_return true;
                if (borrados) {
                    cambios.docs.push_back(borradas.doc);
                    for (const JsonValor& fila : lista(borradas).GetArray()) {
                        if (!fila.IsObject())
                            throw ErrorNube(QStringLiteral("una fila no es un objeto"));
                        Cambio c{texto(fila, "id"), sello(fila), nullptr, false, {}};
                        desde = std::max(desde, c.cambio);
                        cambios.poner(texto(fila, "tipo"), std::move(c));
                    }
                } else {
                    cambios.docs.insert(cambios.docs.end(), pagina.docs.begin(), pagina.docs.end());
                    for (const FilasDb::Fila& leida : pagina.filas) {
                        if (leida.valor == nullptr) {
                            const qint64 n = selloDeTexto(leida.texto(u"cambio"));
                            if (n < 0)
                                throw ErrorNube(QStringLiteral("una fila ilegible no tiene su sello de cambio"));
                            desde = std::max(desde, n);
                            cambios.poner(leida.texto(u"tipo"),
                                          Cambio{leida.texto(u"id"), n, nullptr, true, leida.error});
                            continue;
                        }
                        const JsonValor& fila = *leida.valor;
                        if (!fila.IsObject())
                            throw ErrorNube(QStringLiteral("una fila no es un objeto"));
                        Cambio c{texto(fila, "id"), sello(fila), nullptr, true, {}};
                        const auto datos = fila.FindMember("datos");
                        if (datos == fila.MemberEnd() || !datos->value.IsObject())
                            throw ErrorNube(QStringLiteral("los datos de %1 no son un objeto").arg(c.id));
                        c.datos = &datos->value;
                        desde = std::max(desde, c.cambio);
                        cambios.poner(texto(fila, "tipo"), std::move(c));
                    }
                }
                if (cantidad < filasPorPagina)
                    break;
            }
        }

        // Every kind's digest, with the changes, must be the backend's: otherwise a row was missed.
        igual = true;
        QSet<QString> tipos;
        for (auto it = resumen.constBegin(); it != resumen.constEnd(); ++it)
            tipos.insert(it.key());
        for (auto it = remoto->tipos.constBegin(); it != remoto->tipos.constEnd(); ++it)
            tipos.insert(it.key());
        for (auto it = cambios.porTipo.constBegin(); it != cambios.porTipo.constEnd(); ++it)
            tipos.insert(it.key());
        for (const QString& tipo : tipos) {
            const auto r = remoto->tipos.constFind(tipo);
            const auto c = cambios.porTipo.constFind(tipo);
            const auto [filas, h] = conCambios(r == remoto->tipos.constEnd() ? nullptr : &*r,
                                               c == cambios.porTipo.constEnd() ? nullptr : &*c);
            const ResumenTipo s = resumen.value(tipo);
            igual = igual && filas == s.filas && h == s.huella;
        }
        if (!igual)
            continue; // the summary and the changes were read at different moments: once more

        // The rows a seller removed here, read again by id.
        for (auto f = faltantes.constBegin(); f != faltantes.constEnd(); ++f) {
            for (qsizetype desde = 0; desde < f->size(); desde += idsPorLectura) {
                const QStringList trozo = f->mid(desde, idsPorLectura);
                ConsultaDb consulta = _clienteConSesion().desde(tablaDeBajada(_esDueno));
                consulta.select(QStringLiteral("tipo, id, cambio::text, datos"))
                    .eq(QStringLiteral("negocio_id"), negocio)
                    .eq(QStringLiteral("tipo"), f.key())
                    .in(QStringLiteral("id"), trozo);
                const FilasDb r = co_await consulta.filasSueltas();
                Q_EMIT peticion(QStringLiteral("faltantes"), f.key(), int(trozo.size()));
                if (!_enSuEspacio(corrida) || _remoto != remoto)
                    co_return true;
                cambios.docs.insert(cambios.docs.end(), r.docs.begin(), r.docs.end());
                for (const FilasDb::Fila& leida : r.filas) {
                    if (leida.valor == nullptr) {
                        const qint64 n = selloDeTexto(leida.texto(u"cambio"));
                        if (n >= 0 && n <= cambios.hasta)
                            cambios.poner(f.key(), Cambio{leida.texto(u"id"), n, nullptr, true, leida.error});
                        continue;
                    }
                    const JsonValor& fila = *leida.valor;
                    if (!fila.IsObject())
                        throw ErrorNube(QStringLiteral("una fila no es un objeto"));
                    const auto datos = fila.FindMember("datos");
                    if (datos == fila.MemberEnd() || !datos->value.IsObject())
                        throw ErrorNube(QStringLiteral("los datos de una fila no son un objeto"));
                    Cambio c{texto(fila, "id"), sello(fila), &datos->value, true, {}};
                    // A row that changed after the stamps read above: the next download reads it.
                    if (c.cambio <= cambios.hasta)
                        cambios.poner(f.key(), std::move(c));
                }
            }
        }
        co_return co_await _aplicarCambios(leidos);
    }
    co_return false;
}

struct Sincronizador::MezclaTipo {
    // The list a full download would make, and whether it differs from the current one.
    std::vector<RegistroSync> resultado;
    bool cambio = false;
    // The fingerprints to set (none: to drop) once the list is written.
    std::vector<std::pair<QString, std::optional<QString>>> nuevas;
    // Rows that could not be read, reported when the merge writes.
    std::vector<const LeidosTipo::Fila*> ilegibles;
    // Products changed on both sides, joined when the merge writes.
    std::vector<std::pair<std::shared_ptr<Producto>, RegistroSync>> juntas;
    // Rows whose record the Store takes as read.
    std::vector<const LeidosTipo::Fila*> tomadas;
};

QCoro::Task<bool> Sincronizador::_aplicarCambios(std::shared_ptr<CambiosLeidos> cambios)
{
    const quint64 corrida = _corrida;
    const QString espacio = _store.espacio;
    const std::shared_ptr<EstadoRemoto> remoto = _remoto;

    // The rows that are there now, kind by kind in the order of their stamps, read and fingerprinted
    // off this thread; the deletions by id.
    auto filas = std::make_shared<FilasRemotas>();
    QHash<QString, QSet<QString>> borradas;
    for (auto t = cambios->porTipo.constBegin(); t != cambios->porTipo.constEnd(); ++t) {
        std::vector<const Cambio*> orden;
        orden.reserve(std::size_t(t->size()));
        for (const Cambio& c : *t)
            orden.push_back(&c);
        std::sort(orden.begin(), orden.end(), [](const Cambio* a, const Cambio* b) { return a->cambio < b->cambio; });
        for (const Cambio* c : orden) {
            if (c->datos != nullptr)
                filas->agregar(t.key(), c->id, *c->datos, nullptr);
            else if (c->existe)
                filas->agregarIlegible(t.key(), c->id, c->error);
            else
                borradas[t.key()].insert(c->id);
        }
    }
    QCoro::Task<std::shared_ptr<QHash<QString, LeidosTipo>>> lectura = enSegundoPlano([filas, cambios] {
        return leerFilas(*filas);
    });
    const std::shared_ptr<QHash<QString, LeidosTipo>> leidos = co_await std::move(lectura);
    if (corrida != _corrida || _store.espacio != espacio || _remoto != remoto)
        co_return true;

    std::vector<const TipoSync*> tocados;
    for (const TipoSync* tipo : tiposSync())
        if (cambios->porTipo.contains(tipo->tipo))
            tocados.push_back(tipo);

    // What the backend holds now. Known before the merge works out the lists, which follow its order; a
    // merge given up half way leaves it to the next download to read everything.
    for (auto t = cambios->porTipo.constBegin(); t != cambios->porTipo.constEnd(); ++t) {
        RemotoTipo& r = remoto->tipos[t.key()];
        const auto ilegibles = _ilegibles.find(t.key());
        for (const Cambio& c : *t) {
            if (c.existe)
                r.poner(c.id, c.cambio);
            else
                r.quitar(c.id);
            // Counted again by the merge below when it still cannot be read.
            if (ilegibles != _ilegibles.end())
                ilegibles->remove(c.id);
        }
    }
    const auto abandonar = [this, remoto] {
        if (_remoto == remoto)
            _remoto.reset();
    };

    // The lists as they are when the merge writes them, and what the merge makes of them, worked out
    // across turns of the event loop: all of it again when the Store changed meanwhile, and in one go on
    // the last try.
    std::vector<std::shared_ptr<const FotoTipo>> fotos;
    std::vector<MezclaTipo> mezclas;
    const MapaHuellas movimientos = _movimientosAlSubir ? *_movimientosAlSubir
                                                        : _huellas.value(QStringLiteral("movimiento"));
    const std::chrono::milliseconds tramoNormal = tramo;
    static const QSet<QString> ningunaBorrada;
    static const LeidosTipo ningunaLeida;
    for (int intento = 0;; ++intento) {
        if (intento == 3)
            tramo = std::chrono::milliseconds::max();
        fotos.clear();
        mezclas.clear();
        const std::uint64_t generacion = _store.generacion();
        QElapsedTimer& reloj = _tramoDesde; // the slice under way, shared by every step of the job
        for (const TipoSync* tipo : tocados) {
            std::shared_ptr<const FotoTipo> foto = co_await _foto(*tipo);
            fotos.push_back(std::move(foto));
        }
        mezclas.resize(tocados.size());
        for (std::size_t i = 0; i < tocados.size() && _store.generacion() == generacion; ++i) {
            const TipoSync& tipo = *tocados[i];
            const auto b = borradas.constFind(tipo.tipo);
            const QSet<QString>& deTipo = b == borradas.constEnd() ? ningunaBorrada : *b;
            const auto l = leidos->constFind(tipo.tipo);
            const LeidosTipo& cambiadas = l == leidos->constEnd() ? ningunaLeida : *l;
            const RemotoTipo& remotoTipo = remoto->tipos[tipo.tipo];
            // Its arguments are all named: GCC 12 may destroy the temporaries of a co_await expression twice.
            co_await _prepararCambios(tipo, *fotos[i], cambiadas, deTipo, remotoTipo, movimientos, mezclas[i], reloj);
            if (corrida != _corrida || _store.espacio != espacio || _remoto != remoto)
                break;
        }
        if (corrida != _corrida || _store.espacio != espacio || _remoto != remoto) {
            tramo = tramoNormal;
            abandonar();
            co_return true;
        }
        if (_store.generacion() == generacion)
            break;
    }
    tramo = tramoNormal;

    // From here on nothing awaits: the Store cannot change while the merge writes.
    _aplicando = true;
    TiposRegistro cambiados;
    try {
        for (const auto& [tipo, id, error] : filas->ilegiblesDeOtrosTipos()) {
            qWarning().noquote() << QStringLiteral("Sincronizador: %1 %2 ilegible: %3").arg(tipo, id, error);
            _ilegibles[tipo].insert(id);
        }
        for (std::size_t i = 0; i < tocados.size(); ++i)
            if (_escribirCambios(*tocados[i], mezclas[i], movimientos))
                cambiados |= tocados[i]->bandera;
        remoto->hasta = std::max(remoto->hasta, cambios->hasta);
    } catch (...) {
        _aplicando = false;
        _remoto.reset(); // the next download reads everything
        throw;
    }
    _soltarFotos();
    // The pictures and the lists worked out hold as many records as the business: let go of on a pool
    // thread.
    QThreadPool::globalInstance()->start([fotos = std::move(fotos), mezclas = std::move(mezclas)]() mutable {
        mezclas.clear();
        fotos.clear();
    });
    if (cambiados)
        _store.notifyListeners(cambiados);
    _aplicando = false;
    co_return true;
}


QCoro::Task<> Sincronizador::_prepararCambios(const TipoSync& tipo, const FotoTipo& foto, const LeidosTipo& cambiadas,
                                              const QSet<QString>& borradas, const RemotoTipo& remoto,
                                              const MapaHuellas& subidos, MezclaTipo& mezcla, QElapsedTimer& reloj)
{
    // The fingerprints change only when the merge writes: every rule reads them as they were (a copy
    // that shares them, safe from whatever the engine's map goes through while this waits).
    const MapaHuellas conocidas = _huellas.value(tipo.tipo);
    std::vector<std::pair<QString, std::optional<QString>>>& nuevas = mezcla.nuevas;
    // id → the record kept for a changed row (null: none).
    QHash<QString, RegistroSync> elegidos;
    elegidos.reserve(qsizetype(cambiadas.filas.size()));

    for (const LeidosTipo::Fila& fila : cambiadas.filas) {
        const std::optional<std::size_t> l = foto.posicion(fila.id);
        const bool hayLocal = l.has_value();
        if (!fila.registro) {
            mezcla.ilegibles.push_back(&fila);
            elegidos.insert(fila.id, hayLocal ? foto.registros[*l] : RegistroSync());
            nuevas.emplace_back(fila.id, std::nullopt);
            continue;
        }
        const auto f = conocidas.constFind(fila.id);
        const QString* conocida = f != conocidas.constEnd() ? &*f : nullptr;
        Eleccion elegido = _elegir(tipo, foto, hayLocal ? &*l : nullptr, conocida, fila.registro, fila.huella, subidos,
                                   &mezcla.juntas);
        if (elegido.sigueBorrado) {
            elegidos.insert(fila.id, RegistroSync()); // removed here: stays removed, keeps its fingerprint
            continue;
        }
        if (elegido.registro == fila.registro)
            mezcla.tomadas.push_back(&fila);
        elegidos.insert(fila.id, std::move(elegido.registro));
        nuevas.emplace_back(fila.id, fila.huella);
    }
    for (const QString& id : borradas)
        nuevas.emplace_back(id, std::nullopt);

    // The list a full download would make: the backend's rows in its order, then the records never
    // uploaded; orders and notices newest first.
    std::vector<RegistroSync>& resultado = mezcla.resultado;
    resultado.reserve(foto.registros.size() + std::size_t(elegidos.size()));
    if (!tipo.porFecha) {
        for (std::size_t k = 0; k < remoto.orden.size(); ++k) {
            if ((k & 255) == 255)
                co_await _ceder(reloj);
            const QString& id = remoto.orden[k];
            if (const auto e = elegidos.constFind(id); e != elegidos.constEnd()) {
                if (*e)
                    resultado.push_back(*e);
            } else if (const std::optional<std::size_t> l = foto.posicion(id)) {
                resultado.push_back(foto.registros[*l]);
            }
        }
        for (std::size_t i = 0; i < foto.registros.size(); ++i) {
            if ((i & 255) == 255)
                co_await _ceder(reloj);
            const QString& id = foto.ids[i];
            if (!remoto.cambios.contains(id) && !conocidas.contains(id))
                resultado.push_back(foto.registros[i]);
        }
    } else {
        // Records of equal dates may come in any order: the current list is the base, and the rows that
        // changed find their place in it.
        for (std::size_t i = 0; i < foto.registros.size(); ++i) {
            if ((i & 255) == 255)
                co_await _ceder(reloj);
            const QString& id = foto.ids[i];
            if (elegidos.contains(id))
                continue;
            if (remoto.cambios.contains(id)) {
                if (foto.posicion(id) == i)
                    resultado.push_back(foto.registros[i]);
            } else if (!conocidas.contains(id)) {
                resultado.push_back(foto.registros[i]);
            }
        }
        co_await _ceder(reloj);
        const auto masNuevo = [&tipo](const RegistroSync& a, const RegistroSync& b) {
            return tipo.fecha(a) > tipo.fecha(b);
        };
        // Each record's date is a cache miss of its own: looked at a slice at a time.
        bool ordenada = true;
        for (std::size_t i = 1; ordenada && i < resultado.size(); ++i) {
            if ((i & 255) == 255)
                co_await _ceder(reloj);
            ordenada = !masNuevo(resultado[i], resultado[i - 1]);
        }
        co_await _ceder(reloj);
        for (const RegistroSync& e : elegidos) {
            if (!e)
                continue;
            if (ordenada)
                resultado.insert(std::upper_bound(resultado.begin(), resultado.end(), e, masNuevo), e);
            else
                resultado.push_back(e);
        }
        if (!ordenada)
            std::stable_sort(resultado.begin(), resultado.end(), masNuevo);
    }
    co_await _ceder(reloj);
    mezcla.cambio = resultado != foto.registros;
}

bool Sincronizador::_escribirCambios(const TipoSync& tipo, MezclaTipo& mezcla, const MapaHuellas& subidos)
{
    for (const LeidosTipo::Fila* fila : mezcla.ilegibles) {
        qWarning().noquote() << QStringLiteral("Sincronizador: %1 %2 ilegible: %3")
                                    .arg(tipo.tipo, fila->id, fila->error);
        _ilegibles[tipo.tipo].insert(fila->id);
    }
    for (const auto& [local, remoto] : mezcla.juntas)
        juntarProducto(local, *std::static_pointer_cast<Producto>(remoto), _store.movimientos, subidos);
    if (mezcla.cambio)
        tipo.reemplazar(_store, std::move(mezcla.resultado));
    if (!mezcla.tomadas.empty())
        recordarLeidas(_memoria(tipo), mezcla.tomadas);
    MapaHuellas& conocidas = _huellas[tipo.tipo];
    bool huellasCambiaron = false;
    for (auto& [id, h] : mezcla.nuevas) {
        const auto f = conocidas.find(id);
        if (h) {
            if (f == conocidas.end() || *f != *h) {
                conocidas.insert(id, *h);
                huellasCambiaron = true;
            }
        } else if (f != conocidas.end()) {
            conocidas.erase(f);
            huellasCambiaron = true;
        }
    }
    return mezcla.cambio || huellasCambiaron;
}
