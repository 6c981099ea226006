/*
 * Builds the benchmarks' data by cycling copies of a store's records up to a requested order count
 * and repointing them at one another. One growth factor, taken before anything grows, sizes the
 * lists other than the orders. Products and clients go first because later records draw their
 * references from them. The same growth feeds a function that saves a workspace and returns its
 * file's size; separately, raw bytes can be written out through a temporary file.
 */
#include "generador.h"

#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

#include "data/store.h"

#include <QFile>

#include <cstdio>

#include <algorithm>
#include <cstdint>

namespace {

// Small fixed generator: the workspace must be the same on every run and machine.
struct Lcg {
    std::uint64_t s = 0x2545F4914F6CDD1DULL;
    std::uint32_t operator()(std::uint32_t n)
    {
        // The low bits of a generator modulo a power of two repeat in short cycles, so the top 31
        // are used. `n` must not be zero.
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((s >> 33) % n);
    }
};

// Cycles through the existing records: 3 records and a target of 7 copy sources 0, 1, 2, 0, 1, 2,
// 0. `ajustar` gets the new position, which keeps generated ids unique. A list already long enough
// is adjusted in place and never shrinks; an empty one stays empty.
template<class T, class F>
void escalarLista(Lista<T>& lista, std::size_t objetivo, F&& ajustar)
{
    const std::size_t base = lista.size();
    if (base == 0 || objetivo <= base) {
        for (std::size_t k = 0; k < base; ++k)
            ajustar(*lista[k], k);
        return;
    }
    Lista<T> nueva;
    nueva.reserve(objetivo);
    for (std::size_t k = 0; k < objetivo; ++k) {
        // Each position needs its own object: with a shared pointer, later adjustments would
        // overwrite earlier ones.
        auto r = std::make_shared<T>(*lista[k % base]);
        ajustar(*r, k);
        nueva.push_back(std::move(r));
    }
    lista = std::move(nueva);
}

QString id(const char* prefijo, std::size_t k) { return QString::fromLatin1(prefijo) + QString::number(k); }

} // namespace

void escalarEspacio(Store& s, int n)
{
    // Must be computed before the orders grow: 40 orders taken to 10 000 give 250, so 12 clients
    // become 3000. The minimum of 1 avoids a division by zero.
    const double f = double(n) / double(std::max<std::size_t>(1, s.pedidos.size()));
    auto escala = [f](std::size_t base) { return std::max<std::size_t>(base, std::size_t(double(base) * f + 0.5)); };
    Lcg azar;
    const FechaHora ahora = FechaHora::ahora();
    const std::int64_t periodo = 730 * FechaHora::microsPorDia;

    escalarLista(s.productos, escala(s.productos.size()), [](Producto& p, std::size_t k) { p.id = id("bpr", k); });
    escalarLista(s.clientes, escala(s.clientes.size()), [](Cliente& c, std::size_t k) { c.id = id("bcl", k); });
    const std::uint32_t nProd = std::uint32_t(s.productos.size());
    const std::uint32_t nCli = std::uint32_t(s.clientes.size());

    const std::size_t nPedidos = std::size_t(n);
    escalarLista(s.pedidos, nPedidos, [&](Pedido& p, std::size_t k) {
        p.id = id("bpe", k);
        // Position 0 is the newest: of 10 000 orders, k = 0 is number 10 000 dated now, and k =
        // 5000 is number 5000 dated 365 days back.
        p.numero = std::int64_t(nPedidos - k);
        p.fecha = ahora.mas(-std::int64_t(double(periodo) * double(k) / double(nPedidos)));
        const auto& c = s.clientes[azar(nCli)];
        p.clienteId = c->id;
        p.cliente = c->nombre;
        for (ItemPedido& it : p.items)
            it.productoId = s.productos[azar(nProd)]->id;
    });
    auto fechaEn = [&](std::size_t k, std::size_t total) {
        return ahora.mas(-std::int64_t(double(periodo) * double(k) / double(std::max<std::size_t>(1, total))));
    };
    const std::size_t nAbonos = escala(s.abonos.size());
    escalarLista(s.abonos, nAbonos, [&](Abono& a, std::size_t k) {
        a.id = id("bab", k);
        a.cliente = s.clientes[azar(nCli)]->id;
        a.fecha = fechaEn(k, nAbonos);
    });
    const std::size_t nDeudas = escala(s.deudas.size());
    escalarLista(s.deudas, nDeudas, [&](Deuda& d, std::size_t k) {
        d.id = id("bde", k);
        d.cliente = s.clientes[azar(nCli)]->id;
        d.fecha = fechaEn(k, nDeudas);
    });
    const std::size_t nMov = escala(s.movimientos.size());
    escalarLista(s.movimientos, nMov, [&](Movimiento& m, std::size_t k) {
        m.productoId = s.productos[azar(nProd)]->id;
        m.fecha = fechaEn(k, nMov);
    });
    const std::size_t nNot = escala(s.notificaciones.size());
    escalarLista(s.notificaciones, nNot, [&](Notificacion& x, std::size_t k) {
        x.id = id("bno", k);
        x.fecha = fechaEn(k, nNot);
    });
    const std::size_t nGastos = escala(s.gastos.size());
    escalarLista(s.gastos, nGastos, [&](Gasto& g, std::size_t k) {
        g.id = id("bga", k);
        g.fecha = fechaEn(k, nGastos);
    });
    const std::size_t nCompras = escala(s.compras.size());
    escalarLista(s.compras, nCompras, [&](Compra& c, std::size_t k) {
        c.id = id("bco", k);
        c.fecha = fechaEn(k, nCompras);
        for (ItemCompra& it : c.items)
            it.productoId = s.productos[azar(nProd)]->id;
    });
}

long long escribirEspacio(const QString& espacio, int pedidos)
{
    Store s;
    // The installed pointer refers to a local, so it is uninstalled below before `s` is destroyed,
    // whether or not the save worked.
    Store::instalar(&s);
    escalarEspacio(s, pedidos);
    s.espacio = espacio;
    s.cargado = true;
    const bool escrito = s.guardar();
    if (!escrito)
        std::fprintf(stderr, "no se pudo escribir el espacio de %d pedidos\n", pedidos);
    Store::instalar(nullptr);
    return escrito ? QFile(s._archivo()).size() : -1;
}

void escribirComoGuardar(const std::string& ruta, const char* datos, std::size_t n)
{
    const std::string tmp = ruta + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        std::abort();
    std::size_t hecho = 0;
    // write() may take fewer bytes than asked, so each turn resumes at `hecho`; an error or a zero
    // return aborts the run.
    while (hecho < n) {
        const ssize_t w = ::write(fd, datos + hecho, n - hecho);
        if (w <= 0)
            std::abort();
        hecho += std::size_t(w);
    }
    ::fsync(fd);
    ::close(fd);
    // Renaming after fsync keeps the final name from pointing at bytes not yet flushed. The
    // temporary sits beside the target, so the rename replaces it within one directory.
    std::filesystem::rename(tmp, ruta);
}
