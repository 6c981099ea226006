// The upload: the rows that changed here since their fingerprint, after reading again the ones the
// backend may have changed meanwhile; the owner's installation also deletes the rows of records removed
// here. After it, a seller's new orders are announced through "avisar-venta".

#include "data/json.h"
#include "data/persistencia.h"
#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"
#include "nube/sincronizador.h"
#include "nube/sync_interno.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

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

} // namespace

QCoro::Task<> Sincronizador::_subir(bool segundaVuelta)
{
    const quint64 corrida = _corrida;
    if (!_enSuEspacio(corrida))
        co_return;
    const QString negocio = *_negocio;
    PasoSubida paso;
    // Every upload looks at the records afresh; the download that follows it may reuse what it saw.
    _fotos.clear();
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
        _fijarEstado(paso.rechazo.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error: ") + paso.rechazo);
        if (paso.cambiado)
            _store.guardar();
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
        if (corrida == _corrida)
            _fijarEstado(QStringLiteral("error: ") + texto);
    }
    if (!segundaVuelta)
        _movimientosAlSubir.reset();
}

QCoro::Task<> Sincronizador::_subirTipo(const TipoSync& tipo, QString negocio, PasoSubida& paso)
{
    const std::shared_ptr<const FotoTipo> foto = co_await _foto(tipo, true);
    const quint64 corrida = _corrida;
    if (!_enSuEspacio(corrida))
        co_return;
    const bool esPedido = tipo.tipo == u"pedido";

    std::vector<QString> ids;     // the send list, in list order
    std::vector<QByteArray> filas; // each row as sent
    MapaHuellas N;
    QSet<QString> locales;
    {
        const MapaHuellas& F = _huellas[tipo.tipo];
        locales.reserve(qsizetype(foto->ids.size()));
        EscritorJson w;
        for (std::size_t i = 0; i < foto->ids.size(); ++i) {
            const QString& id = foto->ids[i];
            locales.insert(id);
            const QString& h = foto->huellas[i];
            const auto f = F.constFind(id);
            if (f != F.constEnd() && *f == h)
                continue;
            if (esPedido && f == F.constEnd() && !_esDueno && !_porAvisar.contains(id))
                _porAvisar.push_back(id);
            w.reiniciar();
            w.inicioObjeto();
            w.par("negocio_id", negocio);
            w.par("tipo", tipo.tipo);
            w.par("id", id);
            w.clave("datos");
            const QByteArray& texto = foto->textos[i];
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
            N.insert(id, h);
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
        const RespuestaDb r = co_await consulta.filas();
        Q_EMIT peticion(QStringLiteral("releer"), tipo.tipo, int(trozo.size()));
        if (!_enSuEspacio(corrida))
            co_return;
        const MapaHuellas& F = _huellas[tipo.tipo];
        const JsonValor& lista = r.json();
        if (!lista.IsArray())
            throw ErrorNube(QStringLiteral("la base de datos no respondió una lista de filas"));
        QSet<QString> vistos;
        for (const JsonValor& fila : lista.GetArray()) {
            if (!fila.IsObject() || !fila.HasMember("id") || !fila["id"].IsString() || !fila.HasMember("datos"))
                throw ErrorNube(QStringLiteral("una fila releída no tiene id o datos"));
            const QString id = textoJson(fila["id"]);
            vistos.insert(id);
            RegistroSync remoto;
            try {
                remoto = tipo.leer(fila["datos"]);
            } catch (const ErrorLectura& e) {
                throw ErrorNube(QStringLiteral("%1 %2 ilegible en la nube: %3").arg(tipo.tipo, id, e.texto()));
            }
            const QString h = huella(tipo.texto(remoto));
            if (h == F.value(id))
                continue; // unchanged there since this installation saw it
            apartados.insert(id);
            if (h != N.value(id)) {
                N.remove(id);
                paso.conflicto = true;
            }
            // Otherwise the backend already holds exactly this text: nothing to send, and no conflict.
        }
        for (const QString& id : trozo) {
            if (!vistos.contains(id)) { // deleted on the backend
                apartados.insert(id);
                N.remove(id);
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
                const QString texto = QStringLiteral("%1 %2 rechazado: %3").arg(tipo.tipo, id, QString::fromUtf8(e.what()));
                qWarning().noquote() << QStringLiteral("Sincronizador.subir: ") + texto;
                if (paso.rechazo.isEmpty())
                    paso.rechazo = texto;
                N.remove(id);
            }
            if (!_enSuEspacio(corrida))
                co_return;
        }
    }

    MapaHuellas& F = _huellas[tipo.tipo];
    for (auto it = N.constBegin(); it != N.constEnd(); ++it)
        F.insert(it.key(), it.value());
    if (!N.isEmpty())
        paso.cambiado = true;

    if (!_esDueno)
        co_return;
    QStringList quitados;
    for (auto it = F.constBegin(); it != F.constEnd(); ++it)
        if (!locales.contains(it.key()))
            quitados.push_back(it.key());
    for (qsizetype desde = 0; desde < quitados.size(); desde += idsPorBorrado) {
        const QStringList trozo = quitados.mid(desde, idsPorBorrado);
        Q_EMIT peticion(QStringLiteral("borrar"), tipo.tipo, int(trozo.size()));
        ConsultaDb consulta = _clienteConSesion().desde(QStringLiteral("registros"));
        consulta.eq(QStringLiteral("negocio_id"), negocio)
            .eq(QStringLiteral("tipo"), tipo.tipo)
            .in(QStringLiteral("id"), trozo);
        co_await consulta.borrar();
        if (!_enSuEspacio(corrida))
            co_return;
        MapaHuellas& G = _huellas[tipo.tipo];
        for (const QString& id : trozo)
            G.remove(id);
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
            QByteArray cuerpo = QJsonDocument(QJsonObject{{QStringLiteral("pedido_id"), id}}).toJson(QJsonDocument::Compact);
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
            _store.guardar(); // the notice is no longer pending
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
