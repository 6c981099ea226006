// The upload: the rows that changed here since their fingerprint, after reading again the ones the
// backend may have changed meanwhile; the owner's installation also deletes the rows of records removed
// here. After it, a seller's new orders are announced through "avisar-venta".

#include "data/archivo/json.h"
#include "data/archivo/persistencia.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "nube/sync_interno.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <optional>
#include <vector>

struct Sincronizador::PasoSubida {
    bool conflicto = false;
    bool cambiado = false;
    QString rechazo; // the first row the backend refused on its own
};

namespace {

const QString enConflicto = QStringLiteral("negocio_id,tipo,id");

// A refusal of the rows themselves, as opposed to no connection or no valid login, which would refuse
// every other row too.
bool esRechazoDeFila(const std::exception& e)
{
    const auto* http = dynamic_cast<const ErrorHttp*>(&e);
    return http != nullptr && dynamic_cast<const ErrorAuth*>(&e) == nullptr && http->estado != 401
        && http->estado < 500;
}

// A row read again before it is overwritten or deleted: its fingerprint as this installation's own
// writer makes it, or none when it cannot be read (someone wrote it since this installation last saw
// it) with the reason, and the server's stamp of its last write.
struct Releida {
    QString id;
    std::optional<QString> huella;
    QString error;
    QString sello;
};

std::vector<Releida> releidas(const TipoSync& tipo, const FilasDb& r)
{
    std::vector<Releida> filas;
    filas.reserve(r.filas.size());
    for (const FilasDb::Fila& leida : r.filas) {
        Releida f;
        if (leida.valor == nullptr) {
            f.id = leida.texto(u"id");
            if (f.id.isEmpty())
                throw ErrorNube(QStringLiteral("una fila releída no tiene id o datos"));
            f.error = leida.error;
            filas.push_back(std::move(f));
            continue;
        }
        const JsonValor& fila = *leida.valor;
        if (!fila.IsObject() || !fila.HasMember("id") || !fila["id"].IsString() || !fila.HasMember("datos"))
            throw ErrorNube(QStringLiteral("una fila releída no tiene id o datos"));
        f.id = textoJson(fila["id"]);
        if (const auto s = fila.FindMember("updated_at"); s != fila.MemberEnd() && s->value.IsString())
            f.sello = textoJson(s->value);
        try {
            f.huella = huella(tipo.texto(tipo.leer(fila["datos"])));
        } catch (const ErrorLectura& e) {
            f.error = QString::fromUtf8(e.what());
        }
        filas.push_back(std::move(f));
    }
    return filas;
}

} // namespace

void Sincronizador::_releidaIlegible(const QString& tipo, const QString& id, const QString& error)
{
    // Until a download has let go of its fingerprint and the local record has replaced it, the status
    // names it as the download does (the download reads it again by id).
    qWarning().noquote() << QStringLiteral("Sincronizador.subir: %1 %2 ilegible: %3").arg(tipo, id, error);
    _ilegibles[tipo].insert(id);
}

QCoro::Task<> Sincronizador::_subir(bool segundaVuelta)
{
    const quint64 corrida = _corrida;
    if (!_enSuEspacio(corrida))
        co_return;
    const QString negocio = *_negocio;
    PasoSubida paso;
    // Every upload looks at the records afresh; the download that follows it may reuse what it saw.
    _soltarFotos();
    if (!segundaVuelta)
        _movimientosAlSubir = _huellas.value(QStringLiteral("movimiento"));
    try {
        co_await _comprobarAcceso(negocio);
        for (const TipoSync* tipo : _misTipos()) {
            if (!_enSuEspacio(corrida)) {
                if (!segundaVuelta)
                    _movimientosAlSubir.reset();
                co_return;
            }
            co_await _subirTipo(*tipo, negocio, paso);
        }
        if (!_enSuEspacio(corrida))
            co_return;
        _falloSubida = paso.rechazo;
        _fijarEstado(_estadoTrasTrabajo());
        // The new fingerprints go to the file on the autosave's worker: written here, a large business's
        // file would hold the window for as long as the write takes.
        if (paso.cambiado)
            _store.guardarEnSegundoPlano();
        if (paso.conflicto && !segundaVuelta) {
            co_await _bajar();
            co_await _subir(true);
            _movimientosAlSubir.reset();
            co_return;
        }
        co_await _avisarVentas();
    } catch (const std::exception& e) {
        const QString texto = QString::fromUtf8(e.what());
        qWarning().noquote() << QStringLiteral("Sincronizador.subir: ") + texto;
        if (corrida == _corrida) {
            _falloSubida = texto;
            _fijarEstado(QStringLiteral("error: ") + texto);
        }
    }
    if (!segundaVuelta)
        _movimientosAlSubir.reset();
}

QCoro::Task<> Sincronizador::_subirTipo(const TipoSync& tipo, QString negocio, PasoSubida& paso)
{
    const std::shared_ptr<const FotoTipo> foto = co_await _foto(tipo);
    const quint64 corrida = _corrida;
    if (!_enSuEspacio(corrida))
        co_return;
    const bool esPedido = tipo.tipo == u"pedido";

    std::vector<QString> ids;      // the send list, in list order
    std::vector<QByteArray> filas; // each row as sent
    MapaHuellas enviadas;
    qsizetype conocidosAqui = 0; // local records that the fingerprints know
    {
        const MapaHuellas& conocidas = _huellas[tipo.tipo];
        EscritorJson w;
        QElapsedTimer& reloj = _tramoDesde; // the slice under way, shared by every step of the job
        for (std::size_t i = 0; i < foto->ids.size(); ++i) {
            // A large list is gone through a slice at a time; only this job changes the fingerprints.
            if ((i & 255) == 255 && reloj.hasExpired(tramo.count())) {
                co_await _ceder(reloj);
                if (!_enSuEspacio(corrida))
                    co_return;
            }
            const QString& id = foto->ids[i];
            const QString& h = foto->huellas[i];
            const auto f = conocidas.constFind(id);
            if (f != conocidas.constEnd())
                ++conocidosAqui;
            if (f != conocidas.constEnd() && *f == h)
                continue;
            if (esPedido && f == conocidas.constEnd() && !_esDueno && !_porAvisar.contains(id))
                _porAvisar.push_back(id);
            w.reiniciar();
            w.inicioObjeto();
            w.par("negocio_id", negocio);
            w.par("tipo", tipo.tipo);
            w.par("id", id);
            w.clave("datos");
            const QByteArray texto = foto->texto(tipo, i);
            w.escritor().RawValue(texto.constData(), std::size_t(texto.size()), rapidjson::kObjectType);
            w.clave("vendedor_id");
            const QString vendedor = tipo.vendedor(foto->registros[i]);
            if (vendedor.isEmpty())
                w.nulo();
            else
                w.texto(vendedor);
            w.finObjeto();
            ids.push_back(id);
            filas.push_back(w.resultado());
            enviadas.insert(id, h);
        }
    }

    // Rows synced before may have been changed or deleted on the backend since: those are not
    // overwritten now, but merged by a download first.
    QStringList conocidos;
    for (const QString& id : ids)
        if (_huellas[tipo.tipo].contains(id))
            conocidos.push_back(id);
    QSet<QString> apartados;
    for (qsizetype desde = 0; desde < conocidos.size(); desde += idsPorLectura) {
        const QStringList trozo = conocidos.mid(desde, idsPorLectura);
        ConsultaDb consulta = _clienteConSesion().desde(QStringLiteral("registros"));
        consulta.select(QStringLiteral("id, datos"))
            .eq(QStringLiteral("negocio_id"), negocio)
            .eq(QStringLiteral("tipo"), tipo.tipo)
            .in(QStringLiteral("id"), trozo);
        const FilasDb r = co_await consulta.filasSueltas();
        Q_EMIT peticion(QStringLiteral("releer"), tipo.tipo, int(trozo.size()));
        if (!_enSuEspacio(corrida))
            co_return;
        const MapaHuellas& conocidas = _huellas[tipo.tipo];
        QSet<QString> vistos;
        for (const Releida& fila : releidas(tipo, r)) {
            const QString& id = fila.id;
            vistos.insert(id);
            if (fila.huella == conocidas.value(id))
                continue; // unchanged there since this installation saw it
            apartados.insert(id);
            // A row that cannot be read was written by someone else since: the download that follows
            // merges it like any other change (and keeps the local record).
            if (!fila.huella)
                _releidaIlegible(tipo.tipo, id, fila.error);
            if (!fila.huella || *fila.huella != enviadas.value(id)) {
                enviadas.remove(id);
                paso.conflicto = true;
            }
            // Otherwise the backend already holds exactly this text: nothing to send, and no conflict.
        }
        for (const QString& id : trozo) {
            if (!vistos.contains(id)) { // deleted on the backend
                apartados.insert(id);
                enviadas.remove(id);
                paso.conflicto = true;
            }
        }
    }

    std::vector<std::size_t> envio;
    envio.reserve(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!apartados.contains(ids[i]))
            envio.push_back(i);
    for (std::size_t desde = 0; desde < envio.size(); desde += std::size_t(filasPorEnvio)) {
        const std::size_t hasta = std::min(envio.size(), desde + std::size_t(filasPorEnvio));
        QByteArray cuerpo = "[";
        for (std::size_t k = desde; k < hasta; ++k) {
            if (k > desde)
                cuerpo += ',';
            cuerpo += filas[envio[k]];
        }
        cuerpo += ']';
        std::optional<QString> rechazoDelTrozo;
        try {
            Q_EMIT peticion(QStringLiteral("upsert"), tipo.tipo, int(hasta - desde));
            const ConsultaDb tabla = _clienteConSesion().desde(QStringLiteral("registros"));
            co_await tabla.upsert(std::move(cuerpo), enConflicto);
        } catch (const std::exception& e) {
            if (!esRechazoDeFila(e))
                throw;
            rechazoDelTrozo = QString::fromUtf8(e.what());
        }
        if (!_enSuEspacio(corrida))
            co_return;
        if (!rechazoDelTrozo)
            continue;
        // One row the backend always refuses must not hold back the others: each goes on its own, and
        // the refused ones are logged and tried again by the next upload.
        for (std::size_t k = desde; k < hasta; ++k) {
            const QString& id = ids[envio[k]];
            try {
                Q_EMIT peticion(QStringLiteral("upsert"), tipo.tipo, 1);
                const ConsultaDb tabla = _clienteConSesion().desde(QStringLiteral("registros"));
                QByteArray una = "[" + filas[envio[k]] + "]";
                co_await tabla.upsert(std::move(una), enConflicto);
            } catch (const std::exception& e) {
                if (!esRechazoDeFila(e))
                    throw;
                const QString texto = QStringLiteral("%1 %2 rechazado: %3")
                                          .arg(tipo.tipo, id, QString::fromUtf8(e.what()));
                qWarning().noquote() << QStringLiteral("Sincronizador.subir: ") + texto;
                if (paso.rechazo.isEmpty())
                    paso.rechazo = texto;
                enviadas.remove(id);
            }
            if (!_enSuEspacio(corrida))
                co_return;
        }
    }

    MapaHuellas& conocidas = _huellas[tipo.tipo];
    const qsizetype antes = conocidas.size();
    const auto ilegibles = _ilegibles.find(tipo.tipo);
    for (auto it = enviadas.constBegin(); it != enviadas.constEnd(); ++it) {
        conocidas.insert(it.key(), it.value());
        if (ilegibles != _ilegibles.end())
            ilegibles->remove(it.key()); // the row that could not be read is this record now
    }
    if (!enviadas.isEmpty())
        paso.cambiado = true;

    if (!_esDueno)
        co_return;
    // Every fingerprint is of a local record (those just made are of local records too): nothing was
    // removed here.
    if (!foto->duplicados && conocidosAqui + (conocidas.size() - antes) == conocidas.size())
        co_return;
    QStringList quitados;
    QElapsedTimer& reloj = _tramoDesde; // the slice under way, shared by every step of the job
    std::size_t vistos = 0;
    for (auto it = conocidas.constBegin(); it != conocidas.constEnd(); ++it) {
        if ((++vistos & 1023) == 0 && reloj.hasExpired(tramo.count())) {
            co_await _ceder(reloj);
            if (!_enSuEspacio(corrida))
                co_return;
        }
        if (!foto->posicion(it.key()))
            quitados.push_back(it.key());
    }
    for (qsizetype desde = 0; desde < quitados.size(); desde += idsPorBorrado) {
        co_await _borrarSinCambios(tipo, negocio, quitados.mid(desde, idsPorBorrado), paso);
        if (!_enSuEspacio(corrida))
            co_return;
    }
}

// Another installation may have edited a record that was removed here, and an edit beats a deletion:
// only rows unchanged since this installation's fingerprint are deleted. The rows are read again first,
// and the delete names the stamp each had then, so that an edit landing between the two is not deleted
// either. A row changed there keeps its fingerprint and makes a conflict: the download that follows
// brings the record back.
QCoro::Task<> Sincronizador::_borrarSinCambios(const TipoSync& tipo, QString negocio, QStringList ids, PasoSubida& paso)
{
    const quint64 corrida = _corrida;
    ConsultaDb lectura = _clienteConSesion().desde(QStringLiteral("registros"));
    lectura.select(QStringLiteral("id, datos, updated_at"))
        .eq(QStringLiteral("negocio_id"), negocio)
        .eq(QStringLiteral("tipo"), tipo.tipo)
        .in(QStringLiteral("id"), ids);
    const FilasDb r = co_await lectura.filasSueltas();
    Q_EMIT peticion(QStringLiteral("releer"), tipo.tipo, int(ids.size()));
    if (!_enSuEspacio(corrida))
        co_return;

    MapaHuellas& conocidas = _huellas[tipo.tipo];
    QSet<QString> vistos;
    QStringList borrables;
    QStringList sellos;
    for (const Releida& fila : releidas(tipo, r)) {
        vistos.insert(fila.id);
        if (fila.huella && *fila.huella == conocidas.value(fila.id) && !fila.sello.isEmpty()) {
            borrables.push_back(fila.id);
            if (!sellos.contains(fila.sello))
                sellos.push_back(fila.sello);
        } else {
            if (!fila.huella)
                _releidaIlegible(tipo.tipo, fila.id, fila.error);
            paso.conflicto = true;
        }
    }
    // Already gone there.
    for (const QString& id : std::as_const(ids)) {
        if (!vistos.contains(id)) {
            conocidas.remove(id);
            paso.cambiado = true;
        }
    }
    if (borrables.isEmpty())
        co_return;

    Q_EMIT peticion(QStringLiteral("borrar"), tipo.tipo, int(borrables.size()));
    ConsultaDb borrado = _clienteConSesion().desde(QStringLiteral("registros"));
    borrado.select(QStringLiteral("id"))
        .eq(QStringLiteral("negocio_id"), negocio)
        .eq(QStringLiteral("tipo"), tipo.tipo)
        .in(QStringLiteral("id"), borrables)
        .in(QStringLiteral("updated_at"), sellos);
    const RespuestaDb borradas = co_await borrado.borrarYDevolver();
    if (!_enSuEspacio(corrida))
        co_return;
    if (!borradas.json().IsArray())
        throw ErrorNube(QStringLiteral("la base de datos no respondió una lista de filas"));
    QSet<QString> hechas;
    for (const JsonValor& fila : borradas.json().GetArray())
        if (fila.IsObject() && fila.HasMember("id") && fila["id"].IsString())
            hechas.insert(textoJson(fila["id"]));
    // Looked up again: the map may have been copied or cleared while the request was out.
    MapaHuellas& conocidasAhora = _huellas[tipo.tipo];
    const auto ilegibles = _ilegibles.find(tipo.tipo);
    for (const QString& id : std::as_const(borrables)) {
        if (!hechas.contains(id)) {
            paso.conflicto = true; // written there between the two requests
            continue;
        }
        conocidasAhora.remove(id);
        if (ilegibles != _ilegibles.end())
            ilegibles->remove(id);
        paso.cambiado = true;
    }
}

QCoro::Task<> Sincronizador::_avisarVentas()
{
    const quint64 corrida = _corrida;
    const QStringList ids = _porAvisar;
    for (const QString& id : ids) {
        if (!_enSuEspacio(corrida))
            co_return;
        QJsonObject respuesta;
        try {
            ClienteNube& cliente = _clienteConSesion();
            QByteArray cuerpo = QJsonDocument(QJsonObject{{QStringLiteral("pedido_id"), id}})
                                    .toJson(QJsonDocument::Compact);
            QString funcion = QStringLiteral("avisar-venta");
            respuesta = co_await Nube::funcion(cliente, std::move(funcion), std::move(cuerpo));
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("avisar-venta %1: %2").arg(id, QString::fromUtf8(e.what()));
            continue;
        }
        if (!_enSuEspacio(corrida))
            co_return;
        _porAvisar.removeAll(id);
        const std::shared_ptr<Pedido> pedido = _store.pedido(id);
        const QJsonValue numero = respuesta.value(u"numero");
        if (!pedido || !numero.isDouble() || numero.toDouble() < 1) {
            _store.guardarEnSegundoPlano(); // the notice is no longer pending
            continue;
        }
        _aplicando = true;
        pedido->numero = std::int64_t(numero.toDouble());
        if (auto h = _huellas.find(QStringLiteral("pedido")); h != _huellas.end())
            h->insert(id, huella(toJson(*pedido)));
        _store.notifyListeners(TipoRegistro::pedidos);
        _aplicando = false;
    }
}
