#pragma once

// The one in-memory holder of the open workspace's business data. Screens read its lists and queries,
// edit records in place and call notifyListeners(tipos) with the kinds they changed; the Store's own
// operations keep orders, stock, payments and notices consistent and name what they touched. Every
// notice while a workspace is loaded schedules a save of the whole workspace file 400 ms after the last
// one.
//
// The display formatters (fmtMoney and the rest) come with this header.

#include "data/formato.h"
#include "data/archivo/guardado.h"
#include "data/listas.h"
#include "data/models.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include <rapidjson/fwd.h>

class EscritorJson;

// The fourteen lists come from ListasEspacio. The Store's own operations insert at the head, so orders,
// notices, movements, payments and debts stay newest first; screens append the other kinds at the end.
class Store : public QObject, public ListasEspacio {
    Q_OBJECT
public:
    // The app's instance, built on first use (and seeded with the demo business). Tests build their own
    // Store and install it for their duration; a Store that is destroyed uninstalls itself.
    static Store& i();
    static void instalar(Store* store);

    // Tests and tools that bring their own data start from empty lists. demoSiNoSeLee is the start's:
    // the demo business is made only when the first load finds no file or one it cannot read (what the
    // Store then writes or keeps), not to be thrown away by a file that reads.
    enum class Semilla { demo, ninguna, demoSiNoSeLee };

    explicit Store(QObject* parent = nullptr);
    explicit Store(Semilla semilla, QObject* parent = nullptr);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Stamped as author on new orders, payments, debts and stock movements. A change of either field is
    // told as TipoRegistro::espacio.
    QString usuario = QStringLiteral("Administrador");
    QString negocio = QStringLiteral("Bodega La Esperanza");
    // The last part of every new id; saved with the data.
    std::int64_t seq = 1000;
    // "demo" or a cloud business id: picks the data file.
    QString espacio = QStringLiteral("demo");
    bool esDemo = true;
    // The workspace file has been read (or created). Nothing is saved while it is false.
    bool cargado = false;

    // Set by cloud sync while it runs: writes one JSON value (its object), saved under "nube".
    std::function<void(EscritorJson&)> exportarNube;
    // Set by cloud sync while it runs: the copy it keeps of the record `registro` of kind `tipo`, found
    // at `posicion` of its list when sync last looked, or null. A copy of a record of that kind, which
    // nobody changes; it may be older than the record. The autosave takes it, when it still compares
    // equal, instead of making a copy of its own: at 100 000 orders both kept some 60 MB of the same.
    std::function<std::shared_ptr<const void>(TipoRegistro tipo, std::size_t posicion, const void* registro)>
        copiasAjenas;
    // The "nube" object read back from the data file, or null.
    std::shared_ptr<const rapidjson::Document> nube;

    // The autosave debounce: single shot, 400 ms, runs guardarEnSegundoPlano(). Tests shorten it or fire
    // it by hand.
    QTimer temporizadorGuardado;

    // A new record id: base-36 microseconds of now, base-36 of a random number below 2^30, then `seq`
    // in decimal (which advances).
    QString nuevoId();

    // Emits cambio(tipos) and, while a workspace is loaded, restarts the autosave timer. Inside a
    // LoteCambios the kinds are gathered and sent once, when the outermost batch ends. The caller names
    // what it changed (`usuario` and `negocio` are TipoRegistro::espacio): a notice wakes only the
    // screens that show those kinds.
    void notifyListeners(TiposRegistro tipos);

    // Gathers the notices sent while it lives into one. Batches nest; the outermost one sends the notice
    // (none when nothing was notified).
    class LoteCambios {
    public:
        explicit LoteCambios(Store& store);
        ~LoteCambios();
        LoteCambios(const LoteCambios&) = delete;
        LoteCambios& operator=(const LoteCambios&) = delete;

    private:
        Store& _store;
    };

    // Grows by one at every notice (also one held back by a batch) and whenever the lists are
    // replaced: what was derived from the lists at one generation holds until the next.
    std::uint64_t generacion() const { return _generacion; }

    // First record with that id, or null.
    std::shared_ptr<Empleado> empleado(QStringView id) const;
    std::shared_ptr<Cliente> cliente(QStringView id) const;
    std::shared_ptr<Pedido> pedido(QStringView id) const;
    std::shared_ptr<Proveedor> proveedor(QStringView id) const;
    std::shared_ptr<Producto> producto(QStringView id) const;
    std::shared_ptr<Categoria> categoria(QStringView id) const;

    // Another member (id differs from `id`) already has this e-mail (trimmed, lower-cased) stored.
    bool correoEnUso(const QString& email, QStringView id = {}) const;
    // The seller login check: an active member with a login, this e-mail and this password.
    std::shared_ptr<Empleado> empleadoConAcceso(const QString& email, const QString& clave) const;
    // The first supplier / category, adding "Sin proveedor" / "General" to an empty list. No notice.
    std::shared_ptr<Proveedor> proveedorInicial();
    std::shared_ptr<Categoria> categoriaInicial();
    // Orders, clients or products still carry the demo seed's ids (pe…, cl…, pr… and digits).
    bool tieneDatosDeEjemplo() const;

    // --- Workspace file and workspaces (archivo/store_archivo.cpp) ---------------------------------

    // A workspace id that can safely become part of a file name: not empty, no path separator, no
    // "..", no control character.
    static bool espacioValido(QStringView espacio);

    // Writes the whole Store to its file now (temporary file, flushed to disk, renamed over the old
    // one). False when nothing was written: no workspace loaded, the file is blocked because it could
    // not be read, or an error (logged as "Store.guardar: "). Never throws.
    bool guardar();
    // The autosave: the same save, with only the comparison of the records with their last saved
    // copies (and a copy of what changed) on this thread; the file is put together, written, put on
    // disk and renamed on a worker. One save runs at a time: one asked for meanwhile starts when it
    // ends, with what the Store holds then. A failure is logged as guardar's is, and the next notice
    // (or the quit) tries again.
    void guardarEnSegundoPlano();
    // A background save is under way.
    bool guardandoEnSegundoPlano() const { return _enCurso != nullptr; }
    // Waits for the background save under way, if any (its failure is logged here).
    void esperarGuardado();
    // For tests: runs on the worker just before a background save writes its file.
    static inline std::function<void()> antesDeEscribirEnSegundoPlano;
    // Reads the open workspace's file, or writes it from memory when there is none. A file that exists
    // but cannot be read is left untouched, the Store keeps what it held, and saves to that file stay
    // blocked: the result is then false and errorDeCarga() says why.
    bool cargarGuardado();
    // Starts reading the file of workspace `espacio` on a worker thread, so that the reading overlaps
    // whatever the caller does next (start-up: the toolkit, the theme). The next cargarGuardado of that
    // same file takes what was read, with the same records and the same errors, unless the file has
    // changed since; any other load drops it. Needs no Store yet, nor an application object.
    static void precargar(const QString& espacio);
    // True while a reading started by precargar is still under way.
    static bool leyendoAdelantado();
    // Saves the open workspace and switches to `espacio` ("demo" seeds the sample data first), then
    // loads it. When that save fails, the switch still happens: the changes are kept in memory and
    // written to their own file by a later save or at quit (or taken back if that workspace is opened
    // again first). An unsafe id is refused (false) and nothing changes.
    bool abrirEspacio(const QString& espacio);
    // Removes a workspace's file for good, with its temporary files and any changes kept to be written
    // to it later, so that no later save brings it back. False when the file is still there.
    bool borrarArchivo(const QString& ruta);
    // Deletes the temporary files that saves of the workspaces cut short (a crash, a power cut) left in
    // the data folder. Only by the one process that owns the folder (start-up, once it holds the lock):
    // another one's save may be writing one of them.
    static void borrarTemporalesSobrantes();
    // Empties the open workspace and saves it at once.
    void reiniciarEspacio();

    // Path of the open workspace's file; empty when `espacio` is not a safe id.
    QString _archivo() const;
    static QString archivoDe(const QString& espacio);
    // The whole Store as the compact JSON text of the data file, encoded whole (what the saves write,
    // without their kept texts).
    QByteArray aJson() const;
    void aJson(EscritorJson& w) const;
    // Fills the Store from a data-file object. All or nothing: on a bad value it throws ErrorLectura and
    // the Store is unchanged.
    void desdeJson(const rapidjson::Value& objeto);
    // Clears the fourteen lists.
    void _vaciar();

    // Why the open workspace's file could not be read at the last load; empty when it read (or did
    // not exist). While it is set, that file is never written.
    QString errorDeCarga() const { return _errorDeCarga; }

    // --- Orders and stock (store_pedidos.cpp) --------------------------------------------------------

    std::shared_ptr<Pedido> crearOrden(const Cliente& cliente, std::vector<ItemPedido> items, const QString& pago,
                                       const QString& nota, bool pagada, double envio, const QString& vendedorId = {});
    void editarPedido(Pedido& pedido, std::vector<ItemPedido> items, const QString& pago, const QString& nota,
                      bool pagada, double envio);
    void avanzarPedido(Pedido& pedido);
    void cancelarPedido(Pedido& pedido);
    void eliminarPedido(Pedido& pedido);
    // An entrada per line of an existing product; no notice of its own (each movement sends one).
    void _devolverStock(const Pedido& pedido, const QString& motivo);
    void registrarMovimiento(Producto& producto, TipoMovimiento tipo, const QString& motivo, const QString& talla,
                             double cantidad);
    void recibirCompra(Compra& compra);
    void recibirTransito(Producto& producto, const QString& talla, double cantidad);

    // --- Payments, debts and sale notices (store_pagos.cpp) ------------------------------------------

    // Within this much a pending amount counts as settled, and a rest this small is not kept as credit.
    static constexpr double toleranciaPago = 0.004;

    // What applying a payment may change: the client's credit, orders and debts.
    static constexpr TiposRegistro tiposDeUnPago = TipoRegistro::clientes | TipoRegistro::pedidos
                                                 | TipoRegistro::deudas;

    // Applies `monto` plus the client's credit to the client's open orders and debts, oldest first;
    // the rest becomes credit. The detail texts, in order. No notice.
    QStringList _aplicarPago(Cliente& cliente, double monto);
    std::shared_ptr<Abono> registrarAbono(Cliente& cliente, const QString& metodo, double monto,
                                          const QString& nota = {});
    void _devolverAbonado(const Pedido& pedido, double monto);
    std::shared_ptr<Deuda> agregarDeuda(const Cliente& cliente, const QString& moneda, const QString& motivo,
                                        std::optional<FechaHora> vence, double monto);
    void cobrarDeuda(Deuda& deuda);
    void eliminarDeuda(const Deuda& deuda);
    // No notice: the caller sends it.
    void notificarVenta(const Empleado& empleado, const Pedido& pedido, bool leida = false);
    void marcarLeida(Notificacion& notificacion);
    void marcarTodasLeidas();

    // --- Figures and alerts (store_cifras.cpp, store_alertas.cpp) -----------------------------------

    // Read-only. The figures of the orders that the home screen and the sidebar ask for on every
    // rebuild (sales of the month and of today, the daily series up to 90 days, by category, best
    // sellers, cost of the month, pending and receivable orders, and what the alerts read of the
    // orders) are worked out together the first time one is asked for, and kept while the generation,
    // the lists they read, the rate and the local day stay the same; the others walk the lists at every
    // call. The look-ups of products, categories, clients and suppliers by id are kept for one
    // generation. A record edited in place is seen once a notice is sent. A valid order is one that is
    // not cancelled; "this month" and "today" are the local calendar month and day of the app clock.
    struct VentaCategoria {
        std::shared_ptr<Categoria> categoria;
        double monto = 0;
    };
    struct MasVendido {
        std::shared_ptr<Producto> producto;
        double unidades = 0; // units: a pack line counts its packs × units per pack
        double ingresos = 0;
    };
    struct ResultadoMes {
        FechaHora mes; // first day of the month, 00:00 local
        double ventas = 0;
        double gastos = 0;
    };
    struct ResumenVendedor {
        int pedidos = 0;
        double ventas = 0;   // sum of subtotals
        double comision = 0; // at the percentage stored in each order, each order's rounded to the cent
    };

    Lista<Pedido> pedidosValidos() const;
    double ventasMes() const;
    int pedidosHoy() const;
    double ventasHoy() const;
    double ticketPromedio() const;
    // Current unit cost × units sold; a pack line is cantidad × unidadesBulto units.
    double costoVendidoMes() const;
    double gananciaBrutaMes() const;
    double gastosMes() const;
    double gananciaNetaMes() const;
    // n daily totals, n − 1 days ago first, today last.
    std::vector<double> ventasPorDia(int n) const;
    std::vector<VentaCategoria> ventasPorCategoria() const;
    std::vector<MasVendido> masVendidos() const;
    std::vector<ResultadoMes> resultadoPorMes() const;
    Lista<Empleado> vendedores() const;
    Lista<Pedido> ventasDe(const QString& vendedorId, const FechaHora& fecha) const;
    ResumenVendedor resumenVendedor(const Empleado& empleado, const FechaHora& fecha) const;

    double debeCliente(const Cliente& cliente) const;
    Lista<Pedido> ordenesDe(const QString& clienteId) const;
    Lista<Abono> abonosDe(const QString& clienteId) const;
    Lista<Deuda> deudasDe(const QString& clienteId) const;
    double porCobrar() const;
    int pedidosPendientes() const;
    double porPagar() const;
    Lista<Producto> stockBajo() const;
    Lista<Producto> enTransito() const;
    double valorTransito() const;
    double valorInventario() const;
    double valorInventarioVenta() const;
    int notificacionesNuevas() const;

    std::vector<Alerta> alertas() const;

private:
    // Calendar tests against the app clock, read at each call.
    bool _esEsteMes(const FechaHora& fecha) const;
    bool _esHoy(const FechaHora& fecha) const;

public:
    // --- Demo data (semilla.cpp) ---------------------------------------------------------------------

    // Fills the empty lists with the demo business. Runs as the constructor's last step and when the
    // demo workspace is opened again; uses this Store's nuevoId, never Store::i().
    void _sembrar();

Q_SIGNALS:
    // The kinds whose lists or records changed. Listeners without an argument still connect.
    void cambio(TiposRegistro tipos);

private:
    struct IndicePorId;
    IndicePorId& _indice() const;
    struct CifrasPedidos;
    // The kept order figures, worked out again first when they no longer hold (data/cifras_pedidos.h).
    const CifrasPedidos& _cifras() const;
    std::vector<double> _ventasPorDiaRecorriendo(int n) const;
    void _alSalir();
    // Sends the notice and schedules the save: notifyListeners without the batching.
    void _emitir(TiposRegistro tipos);
    // The load and the reset replace everything: every kind changed, but nothing new needs saving.
    void _avisarReemplazo();

    std::uint64_t _generacion = 0;
    int _lotes = 0;
    TiposRegistro _pendientes;
    mutable std::unique_ptr<IndicePorId> _indicePorId;
    mutable std::unique_ptr<CifrasPedidos> _cifrasPedidos;

    // A change was notified and no save has written it yet (the timer is pending, or the last save
    // failed): quitting must still write it.
    bool _sinGuardar = false;

    // Each record's text as last saved, with the copy it was made from.
    std::unique_ptr<guardado::TextosGuardados> _textos;
    struct GuardadoEnCurso;
    std::shared_ptr<GuardadoEnCurso> _enCurso; // shared: complete only where it is used
    std::uint64_t _serieGuardado = 0;
    // A save was asked for while one was under way.
    bool _guardarDespues = false;
    bool _sembrarSiNoSeLee = false;
    void _alTerminarGuardado(std::uint64_t serie);

    std::mt19937_64 _azar;
    QString _errorDeCarga;
    // Files that existed but could not be read: never written over while this Store lives.
    QSet<QString> _bloqueados;
    // The text of a workspace that was left while its save failed, by file: written at every later
    // save and at quit until it reaches the file, and taken back from here if that workspace is opened
    // again first.
    QHash<QString, QByteArray> _apartados;
    void _guardarApartados();
    // Loads the workspace of `ruta` from _apartados when its text is there and still cannot be written.
    bool _tomarApartado(const QString& ruta);
};
