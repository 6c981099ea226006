#pragma once

// Cloud sync of the Store: every record of the fourteen lists is one row of the backend table
// `registros`. Changes go up 900 ms after the last Store notice, and every 30 s the engine uploads and then
// downloads; a download merges three-way against the fingerprints of the last sync (nube/huellas.h).
// All work runs as jobs on one chain, so two jobs never overlap; jobs never throw at their caller, they
// log and publish their outcome in estado().
//
// The app has one engine, Sincronizador::i(), on Store::i() and the backend client of Nube::db(). Tests
// build their own, each with its own Store and client, so that two installations of one business can
// run side by side in one process.
//
// Signing out: call detener() while the Store still has the business open, and only then switch the
// workspace (Store::abrirEspacio). detener() leaves the business's fingerprints and its pending sale
// notices with the Store, so that the save made by that switch writes them into the business's own
// file, and the next iniciar() of that business merges (unsent edits are uploaded, not overwritten).

#include "nube/huellas.h"
#include "nube/sync_tipos.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdint>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ClienteNube;
class EscritorJson;
class Store;
struct EstadoRemoto;
struct FotoTipo;
struct LeidosTipo;
struct MemoriaTipo;
struct RemotoTipo;
struct ResumenTipo;

class Sincronizador : public QObject {
    Q_OBJECT
public:
    // The app's engine, built on first use on Store::i() and Nube::db(). Tests install their own for
    // their duration; an engine that is destroyed uninstalls itself.
    static Sincronizador& i();
    static void instalar(Sincronizador* sincronizador);

    // `cliente` gives the backend client at the moment a job needs it, or null while there is none (the
    // jobs then fail with "error: …"). The Store must outlive the engine.
    Sincronizador(Store& store, std::function<ClienteNube*()> cliente, QObject* parent = nullptr);
    ~Sincronizador() override;
    Sincronizador(const Sincronizador&) = delete;
    Sincronizador& operator=(const Sincronizador&) = delete;

    // Starts syncing `negocio` (the backend business id, which is also the open workspace's id). Stops
    // whatever ran before, takes the fingerprints back from the workspace file when they are this
    // business's, and completes after the first download (whose outcome is in estado()).
    QCoro::Task<> iniciar(bool esDueno, QString negocio);
    // Stops at once: no more timers, no more Store listening; a job already on the chain ends at its next
    // check. The fingerprints and pending notices stay with the open workspace (see the top of this file).
    void detener();

    // Puts an upload / a download on the chain; the task completes when that job has run. Without a
    // running sync (or once the Store left the business's workspace) the job does nothing.
    QCoro::Task<> subir();
    QCoro::Task<> bajar();
    // subir(), awaited, then bajar(), awaited.
    QCoro::Task<> sincronizar();

    // Merges downloaded rows into the Store, three-way. Only the download job calls it (and tests, to
    // check the merge on its own). Throws on a failure in the middle of it.
    QCoro::Task<> aplicar(FilasRemotas filas);

    // The business id while running; none when stopped. Other parts read it to know whether sync runs.
    const std::optional<QString>& negocio() const { return _negocio; }
    // This installation is the owner's (false for a seller's).
    bool esDueno() const { return _esDueno; }
    // Kind name → (sync id → fingerprint of the row as last seen on, or sent to, the backend).
    const Huellas& huellas() const { return _huellas; }
    Huellas& huellas() { return _huellas; }
    // Ids of this seller's new orders whose sale notice is still to be sent, in the order they came.
    const QStringList& porAvisar() const { return _porAvisar; }

    // The outcome of the last job: "" until one finished, "ok", or "error: " and the error's text. Kept
    // when sync stops. estadoCambiado() is emitted whenever it is set.
    QString estado() const { return _estado; }
    // Back to "": a sync stopped for a sign-out leaves nothing for the next session to show. Jobs of the
    // stopped run publish nothing after detener().
    void olvidarEstado();

    // The upload debounce (900 ms, single shot) and the periodic sync (30 s): tests shorten or fire them.
    QTimer _espera;
    QTimer _reloj;

    // Page size of the download and the chunk sizes of the upload; tests may lower them.
    int filasPorPagina = 1000;
    int idsPorLectura = 200;
    int filasPorEnvio = 200;
    int idsPorBorrado = 100;

    // How long the engine may keep the event loop busy in one go while it prepares or merges large lists.
    std::chrono::milliseconds tramo{4};

    // How many records the pictures of the lists have written and fingerprinted so far: a pass over
    // lists that did not change writes none.
    std::size_t registrosEscritos = 0;

Q_SIGNALS:
    void estadoCambiado();
    // A job left the chain (tests follow the order of the chain with it): "subir" or "bajar".
    void trabajoTerminado(const QString& trabajo);
    // A request to `registros` went out: "pagina" (a download page), "releer", "upsert" or "borrar", the
    // kind ("" for a page) and the number of rows or ids it carried (for a page, the rows it brought).
    // The download by change stamps adds "resumen" (the digests), "cambios" and "borrados" (a page of
    // rows or deletions newer than the last stamp seen) and "faltantes" (rows a seller removed, by id).
    void peticion(const QString& operacion, const QString& tipo, int filas);

private:
    struct Cadena;
    struct PasoSubida;
    struct Despedida;
    struct CambiosLeidos;
    struct MezclaTipo;

    QCoro::Task<> _enCola(std::function<QCoro::Task<>()> trabajo, QString nombre);
    // True while this run (`corrida`) goes on and the Store still has its business open.
    bool _enSuEspacio(quint64 corrida) const;
    bool _enSuEspacio() const { return _enSuEspacio(_corrida); }
    void _alCambiar();
    void _fijarEstado(const QString& estado);
    // The status after a job that went through itself: "ok", unless the last upload left rows behind
    // (a row the backend refused, or the whole upload failed) or the backend holds rows this
    // installation cannot read; those are not hidden by a later job's success.
    QString _estadoTrasTrabajo() const;
    void _exportar(EscritorJson& w) const;
    void _soltarGancho();
    // The copy the pictures keep of `registro`, at `posicion` of its kind's list in the last picture
    // (Store::copiasAjenas), or null.
    std::shared_ptr<const void> _copiaEn(TipoRegistro tipo, std::size_t posicion, const void* registro) const;
    QList<const TipoSync*> _misTipos() const;

    // The client, with a session; throws ErrorNube without one.
    ClienteNube& _clienteConSesion() const;
    // The session's user is still an active member of the business: the backend shows a member who was
    // removed or deactivated an empty table, which must never read as "everything was deleted".
    QCoro::Task<> _comprobarAcceso(QString negocio);
    // Gives the event loop a turn once this job has held it for `tramo`.
    QCoro::Task<> _ceder(QElapsedTimer& reloj);
    // When the job's current slice began: restarted at the start of a job and by every turn _ceder
    // gives. One clock for every step of a job, so that steps that follow one another without a turn
    // between them (a picture, then the upload's pass, then the next kind's picture) share one slice
    // instead of each taking a whole one.
    QElapsedTimer _tramoDesde;
    // The kind's local records with ids and fingerprints, taken a slice at a time; only the records that
    // changed since the last picture are written and fingerprinted. What an upload took is reused by the
    // download right after it while the Store's generation has not moved.
    QCoro::Task<std::shared_ptr<const FotoTipo>> _foto(const TipoSync& tipo);
    void _soltarFotos();

    // Download (sync_bajada.cpp).
    QCoro::Task<> _bajar();
    QCoro::Task<FilasRemotas> _leerTodo(QString negocio, std::shared_ptr<EstadoRemoto> estado);
    bool _mezclar(const TipoSync& tipo, const FotoTipo& foto, const LeidosTipo& remotos, const MapaHuellas& subidos);
    // What the pictures of the kind keep from one to the next (made on first use).
    MemoriaTipo& _memoria(const TipoSync& tipo);
    // The three-way rule for one readable backend row, the same for the full and the incremental
    // download: the record kept (the local one, the backend's, or the two joined for a product), or none
    // when the owner removed it here and the row is unchanged since its fingerprint.
    struct Eleccion {
        bool sigueBorrado = false;
        bool deLaNube = false; // the record kept is not the local one as it was
        RegistroSync registro;
    };
    // With `juntas`, a product changed on both sides is not joined yet: the pair is added there, to be
    // joined when the merge writes (the record kept is the local one either way).
    Eleccion _elegir(const TipoSync& tipo, const FotoTipo& foto, const std::size_t* local, const QString* conocida,
                     const RegistroSync& remoto, const QString& huellaRemota, const MapaHuellas& subidos,
                     std::vector<std::pair<std::shared_ptr<Producto>, RegistroSync>>* juntas = nullptr);

    // Download by change stamps (sync_cambios.cpp). False when it could not settle the download on its
    // own (nothing known yet, or the backend's digests tell of a row it missed): the full download follows.
    QCoro::Task<bool> _bajarCambios(QString negocio);
    QCoro::Task<QHash<QString, ResumenTipo>> _leerResumen(QString negocio);
    QCoro::Task<bool> _aplicarCambios(std::shared_ptr<CambiosLeidos> cambios);
    // The merge of one kind's changes in two steps: what to write, worked out a slice at a time without
    // touching anything, then written in one go (true when the list or the fingerprints changed).
    QCoro::Task<> _prepararCambios(const TipoSync& tipo, const FotoTipo& foto, const LeidosTipo& cambiadas,
                                   const QSet<QString>& borradas, const RemotoTipo& remoto, const MapaHuellas& subidos,
                                   MezclaTipo& mezcla, QElapsedTimer& reloj);
    bool _escribirCambios(const TipoSync& tipo, MezclaTipo& mezcla, const MapaHuellas& subidos);

    // Upload and sale notices (sync_subida.cpp).
    QCoro::Task<> _subir(bool segundaVuelta = false);
    QCoro::Task<> _subirTipo(const TipoSync& tipo, QString negocio, PasoSubida& paso);
    QCoro::Task<> _borrarSinCambios(const TipoSync& tipo, QString negocio, QStringList ids, PasoSubida& paso);
    // A row the upload read again before overwriting or deleting it, and could not read.
    void _releidaIlegible(const QString& tipo, const QString& id, const QString& error);
    QCoro::Task<> _avisarVentas();

    Store& _store;
    std::function<ClienteNube*()> _cliente;
    std::optional<QString> _negocio;
    bool _esDueno = false;
    Huellas _huellas;
    QStringList _porAvisar;
    bool _aplicando = false;
    QString _estado;
    // Why the last upload did not send everything ("" when it did), until an upload sends it all.
    QString _falloSubida;
    // Rows of the backend that the last download, or an upload's re-read since, could not read (kind →
    // ids), less those an upload has replaced since.
    QMap<QString, QSet<QString>> _ilegibles;
    // Grows with every start and stop: a job of an earlier run ends at its next check.
    quint64 _corrida = 0;
    std::shared_ptr<Cadena> _cola;
    QMetaObject::Connection _escucha;
    bool _ganchoPuesto = false;
    std::shared_ptr<Despedida> _despedida;
    QMetaObject::Connection _escuchaDespedida;
    // The movement fingerprints as the running upload found them: a product conflict merged during that
    // upload rebuilds its stock from them, so that movements uploaded meanwhile still count once.
    std::optional<MapaHuellas> _movimientosAlSubir;
    // Pictures of the local lists taken by the last upload, valid for one Store generation.
    QHash<QString, std::shared_ptr<const FotoTipo>> _fotos;
    std::uint64_t _generacionFotos = 0;
    // Kind → what the pictures of this run keep of its records from one to the next.
    QHash<QString, std::shared_ptr<MemoriaTipo>> _memorias;
    // The backend's rows as the last download left them (ids, change stamps, digests); none until a full
    // download of this run completed, and again after a failure in the middle of a merge.
    std::shared_ptr<EstadoRemoto> _remoto;
};
