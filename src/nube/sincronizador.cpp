#include "nube/sincronizador.h"

#include "data/store.h"
#include "nube/cliente.h"
#include "nube/nube.h"

namespace {
Sincronizador* g_instalado = nullptr;
}

struct Sincronizador::Cadena {};
struct Sincronizador::PasoSubida {};

Sincronizador& Sincronizador::i()
{
    if (g_instalado == nullptr) {
        static Sincronizador* propio = new Sincronizador(Store::i(), []() -> ClienteNube* {
            return Nube::lista() ? &Nube::db() : nullptr;
        });
        g_instalado = propio;
    }
    return *g_instalado;
}

void Sincronizador::instalar(Sincronizador* s) { g_instalado = s; }

Sincronizador::Sincronizador(Store& store, std::function<ClienteNube*()> cliente, QObject* parent)
    : QObject(parent), _store(store), _cliente(std::move(cliente)), _cola(std::make_shared<Cadena>())
{
}

Sincronizador::~Sincronizador()
{
    if (g_instalado == this)
        g_instalado = nullptr;
}

QCoro::Task<> Sincronizador::iniciar(bool esDueno, QString negocio)
{
    _esDueno = esDueno;
    _negocio = negocio;
    co_return;
}

void Sincronizador::detener() { _negocio.reset(); }
QCoro::Task<> Sincronizador::subir() { co_return; }
QCoro::Task<> Sincronizador::bajar() { co_return; }
QCoro::Task<> Sincronizador::sincronizar()
{
    co_await subir();
    co_await bajar();
}
QCoro::Task<> Sincronizador::aplicar(FilasRemotas) { co_return; }
