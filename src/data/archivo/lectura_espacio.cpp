#include "data/archivo/lectura_espacio.h"

#include "data/archivo/json_recorrido.h"
#include "data/archivo/monton_hilo.h"
#include "data/archivo/persistencia.h"
#include "data/archivo/tabla_tipos.h"

#include <QFile>

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Every list with its reader, in the order the file is written in.
template<class F>
void paraCadaLista(ContenidoEspacio& c, F&& f)
{
    paraCadaTipo([&](const auto& k) { f(k.clave, c.*k.lista, k.leer, k.lista); });
}

// The first "usuario" or "negocio" of the file's object, with the errors of json::textoOpcional.
std::optional<QString> textoSuelto(const JsonValor& obj, const char* clave)
{
    const auto it = obj.FindMember(clave);
    if (it == obj.MemberEnd() || it->value.IsNull())
        return std::nullopt;
    if (!it->value.IsString())
        throw ErrorLectura(std::string("JSON: \"") + clave + "\" no es texto");
    return textoJson(it->value);
}

// seq, usuario and negocio of an object that has them; of a repeated key the first counts, as the file
// reader keeps it.
void leerSueltos(const JsonValor& obj, ContenidoEspacio& c)
{
    if (const auto it = obj.FindMember("seq"); it != obj.MemberEnd() && !it->value.IsNull()) {
        if (!it->value.IsInt64())
            throw ErrorLectura(std::string("seq: no es un entero"));
        c.seq = it->value.GetInt64();
    }
    c.usuario = textoSuelto(obj, "usuario");
    c.negocio = textoSuelto(obj, "negocio");
}

// RapidJSON's own copy shares the strings of an in-place parse, which live in the file's text; this
// copy owns every string.
rapidjson::Value copiaProfunda(const rapidjson::Value& v, rapidjson::Document::AllocatorType& a)
{
    switch (v.GetType()) {
    case rapidjson::kStringType:
        return rapidjson::Value(v.GetString(), v.GetStringLength(), a);
    case rapidjson::kArrayType: {
        rapidjson::Value r(rapidjson::kArrayType);
        r.Reserve(v.Size(), a);
        for (const auto& e : v.GetArray())
            r.PushBack(copiaProfunda(e, a), a);
        return r;
    }
    case rapidjson::kObjectType: {
        rapidjson::Value r(rapidjson::kObjectType);
        for (const auto& m : v.GetObject())
            r.AddMember(copiaProfunda(m.name, a), copiaProfunda(m.value, a), a);
        return r;
    }
    default: {
        rapidjson::Value r;
        r.CopyFrom(v, a);
        return r;
    }
    }
}

const char* const noEsLista = "no es una lista";
const char* const elementoNoObjeto = "un elemento de la lista no es un objeto";

// How every record this app writes starts.
constexpr std::string_view inicioDeRegistro = R"({"id":")";

// The second key of a record laid out as this app writes it ({"id":"…","clave":), else empty.
std::string_view segundaClave(std::string_view t)
{
    if (!t.starts_with(inicioDeRegistro))
        return {};
    const std::size_t finId = t.find('"', inicioDeRegistro.size());
    if (finId == std::string_view::npos
        || t.substr(inicioDeRegistro.size(), finId - inicioDeRegistro.size()).find('\\') != std::string_view::npos
        || t.substr(finId + 1, 2) != R"(,")")
        return {};
    const std::size_t desde = finId + 3;
    const std::size_t hasta = t.find('"', desde);
    constexpr std::size_t largoMaximo = 32;
    if (hasta == std::string_view::npos || hasta - desde > largoMaximo)
        return {};
    return t.substr(desde, hasta - desde);
}

// Builds one JSON value from the reader's events as rapidjson::Document would, in a pool the caller
// chooses. Strings stay in the parsed text unless the value must outlive it. It also checks, while the
// keys are at hand, that no object of the value holds a key twice.
class Constructor {
public:
    void empezar(rapidjson::Document::AllocatorType& pool, bool copiarTextos)
    {
        _pool = &pool;
        _copiar = copiarTextos;
        _pila.clear();
        _abiertos.clear();
        _clavesUnicas = true;
        _cubetas.clear();
    }
    // The value, once its last event came.
    JsonValor& valor() { return _pila.front(); }
    // Whether every object of the value holds each key once. False also when two keys of one object
    // only share a bucket, which no object of ours does.
    bool clavesUnicas() const { return _clavesUnicas; }
    // The key buckets of every object of the value, by its first member.
    const std::vector<ClavesUnicas::Cubetas>& cubetas() const { return _cubetas; }

    void nulo() { _pila.emplace_back(); }
    template<class Numero>
    void numero(Numero n) // bool, int, unsigned, std::int64_t, std::uint64_t or double
    {
        _pila.emplace_back(n);
    }
    void texto(const char* s, rapidjson::SizeType n)
    {
        if (_copiar)
            _pila.emplace_back(s, n, *_pool);
        else
            _pila.emplace_back(rapidjson::StringRef(s, n));
    }
    void clave(const char* s, rapidjson::SizeType n)
    {
        const std::uint64_t bit = std::uint64_t(1) << json::cubetaClave(s, n);
        std::uint64_t& vistas = _abiertos.back().claves;
        if (vistas & bit)
            _clavesUnicas = false;
        vistas |= bit;
        texto(s, n);
    }
    void inicio() { _abiertos.push_back({_pila.size(), 0}); }
    void finObjeto()
    {
        const std::uint64_t claves = _abiertos.back().claves;
        const std::size_t desde = cerrar();
        JsonValor objeto(rapidjson::kObjectType);
        for (std::size_t i = desde; i + 1 < _pila.size(); i += 2)
            objeto.AddMember(_pila[i], _pila[i + 1], *_pool);
        if (objeto.MemberCount() != 0)
            _cubetas.push_back({&*objeto.MemberBegin(), claves});
        reemplazar(desde, objeto);
    }
    void finLista()
    {
        const std::size_t desde = cerrar();
        JsonValor lista(rapidjson::kArrayType);
        lista.Reserve(rapidjson::SizeType(_pila.size() - desde), *_pool);
        for (std::size_t i = desde; i < _pila.size(); ++i)
            lista.PushBack(_pila[i], *_pool);
        reemplazar(desde, lista);
    }

private:
    std::size_t cerrar()
    {
        const std::size_t desde = _abiertos.back().desde;
        _abiertos.pop_back();
        return desde;
    }
    void reemplazar(std::size_t desde, JsonValor& v)
    {
        _pila.erase(_pila.begin() + std::ptrdiff_t(desde), _pila.end());
        _pila.push_back(std::move(v));
    }

    rapidjson::Document::AllocatorType* _pool = nullptr;
    bool _copiar = false;
    bool _clavesUnicas = true;
    std::vector<JsonValor> _pila; // finished values, and the members of open objects as name, value
    struct Abierto {
        std::size_t desde;    // where the container's values start in _pila
        std::uint64_t claves; // of an object: the buckets of its keys so far
    };
    std::vector<Abierto> _abiertos;
    std::vector<ClavesUnicas::Cubetas> _cubetas;
};

// The reader's handler. It keeps the first of each key of the file's object that the Store reads
// (seq, usuario, negocio, nube and the fourteen lists), builds each element of a list alone, reads it
// into a record and drops it, and skips everything else. Errors of records are kept, not thrown, so
// that a syntax error later in the file still wins over them. The cloud state is copied out of the
// text, which dies with the load.
class LectorArchivo {
public:
    using Ch = char;

    // What the reading of a text needs beyond its handler: the text's end, how its lists are shared out,
    // and what the records' readers on another thread must be told.
    struct Entorno {
        const char* fin = nullptr;
        RepartoLectura reparto;
        bool conEscapes = true;
        TextosCompartidos* compartidos = nullptr;
    };

    // For the whole file's object.
    LectorArchivo(ContenidoEspacio& c, const Entorno& entorno) : LectorArchivo(c, entorno, nullptr) {}
    // For the elements of list number `lista` from one on to the list's end, on another thread; it
    // stops at the next element once `dejar` is set.
    LectorArchivo(ContenidoEspacio& c, std::size_t lista, const std::atomic<bool>* dejar)
        : LectorArchivo(c, Entorno{}, dejar)
    {
        _modo = Modo::lista;
        _destino = Destino::lista;
        _indice = lista;
        _listas[lista].vista = true;
    }
    ~LectorArchivo() { parar(); }
    LectorArchivo(const LectorArchivo&) = delete;
    LectorArchivo& operator=(const LectorArchivo&) = delete;

    // Ends the other thread's reading, if any, whatever it was doing.
    void parar()
    {
        if (!_trozo)
            return;
        _trozo->dejar.store(true, std::memory_order_relaxed);
        _trozo->hilo.join();
        _trozo.reset();
    }

    // Before each element of every list: where the reading goes on when another thread read the list
    // from this element to its end, else null.
    const char* saltar(const char* p)
    {
        if (_modo != Modo::lista) [[likely]]
            return nullptr;
        return enLista(p);
    }

    bool Null()
    {
        return escalar([](Constructor& k) { k.nulo(); }, true);
    }
    bool Bool(bool b)
    {
        return escalar([b](Constructor& k) { k.numero(b); });
    }
    bool Int(int n)
    {
        return escalar([n](Constructor& k) { k.numero(n); });
    }
    bool Uint(unsigned n)
    {
        return escalar([n](Constructor& k) { k.numero(n); });
    }
    bool Int64(std::int64_t n)
    {
        return escalar([n](Constructor& k) { k.numero(n); });
    }
    bool Uint64(std::uint64_t n)
    {
        return escalar([n](Constructor& k) { k.numero(n); });
    }
    bool Double(double x)
    {
        return escalar([x](Constructor& k) { k.numero(x); });
    }
    bool String(const Ch* s, rapidjson::SizeType n, bool)
    {
        return escalar([s, n](Constructor& k) { k.texto(s, n); });
    }
    bool Key(const Ch* s, rapidjson::SizeType n, bool)
    {
        if (_modo == Modo::construir)
            _k.clave(s, n);
        else if (_modo == Modo::claves) {
            elegir(std::string_view(s, n));
            _modo = Modo::valor;
        }
        return true;
    }
    bool StartObject() { return abrir(true); }
    bool StartArray() { return abrir(false); }
    bool EndObject(rapidjson::SizeType) { return cerrar(true); }
    bool EndArray(rapidjson::SizeType) { return cerrar(false); }

    // After a parse without syntax errors: the checks in their fixed order, then what is not a list.
    void terminar()
    {
        parar();
        if (_raizNoObjeto)
            throw ErrorLectura(std::string("el archivo no contiene un objeto JSON"));
        // The same checks as for a parsed file, on an object that holds just these keys.
        _cabecera.SetObject();
        for (Suelto& s : _sueltos)
            if (s.visto)
                _cabecera.AddMember(rapidjson::StringRef(s.nombre), s.valor, _cabecera.GetAllocator());
        leerSueltos(_cabecera, _c);
        for (const EstadoLista& l : _listas) {
            if (l.noEsLista)
                throw ErrorLectura(std::string(l.clave) + ": " + noEsLista);
            if (l.elementoNoObjeto)
                throw ErrorLectura(std::string(l.clave) + ": " + elementoNoObjeto);
            if (l.fallo)
                throw ErrorLectura(persistencia::errorDeElemento(l.clave, l.fallido, *l.fallo));
        }
        if (_nube && _nube->IsObject())
            _c.nube = std::move(_nube);
    }

private:
    enum class Modo {
        raiz,      // before the file's value
        claves,    // in the file's object, before a key or its end
        valor,     // after a key of the file's object
        lista,     // in a list, before an element or its end
        construir, // in a value being built
        saltar,    // in a value nobody reads
        fin,       // after the file's value
    };
    enum class Destino { ninguno, suelto, nube, lista };

    struct EstadoLista {
        const char* clave = "";
        std::function<void(const JsonValor&)> leer;
        // Puts the records of the same list of another content after this one's.
        std::function<void(ContenidoEspacio&)> tomar;
        bool vista = false;
        bool noEsLista = false;
        bool elementoNoObjeto = false;
        std::optional<ErrorLectura> fallo; // of the first element that failed
        std::size_t fallido = 0;           // its index
        std::size_t elementos = 0;
        bool leyendo() const { return !elementoNoObjeto && !fallo; }
    };
    // A list's elements read on another thread, from `desde` (an element's first byte) to the list's end.
    struct Trozo {
        std::size_t lista = 0;
        const char* desde = nullptr;
        std::atomic<bool> dejar{false};
        std::thread hilo;
        // Once the thread ended: whether the text from `desde` is valid JSON up to the list's ']' at
        // `hasta`, and what its elements gave.
        bool leido = false;
        const char* hasta = nullptr;
        ContenidoEspacio contenido;
        EstadoLista estado;
    };

    LectorArchivo(ContenidoEspacio& c, const Entorno& entorno, const std::atomic<bool>* dejar)
        : _c(c), _entorno(entorno), _dejar(dejar), _poolElemento(_bufferElemento.data(), _bufferElemento.size())
    {
        std::size_t i = 0;
        paraCadaLista(c, [&](const char* clave, auto& lista, auto lector, auto miembro) {
            EstadoLista& l = _listas[i++];
            l.clave = clave;
            l.leer = [&lista, lector](const JsonValor& v) { lista.push_back(lector(v)); };
            l.tomar = [&lista, miembro](ContenidoEspacio& otro) {
                auto& suya = otro.*miembro;
                lista.insert(lista.end(), std::make_move_iterator(suya.begin()), std::make_move_iterator(suya.end()));
                suya = {};
            };
        });
    }

    // At an element of a list being read: shares the list out when it is long, and takes the other
    // thread's part when the reading gets to where it starts.
    __attribute__((noinline)) const char* enLista(const char* p)
    {
        EstadoLista& l = _listas[_indice];
        if (!_trozo && l.elementos == 0 && _entorno.reparto.hilos > 1 && l.leyendo()
            && std::size_t(_entorno.fin - p) >= _entorno.reparto.desde)
            repartir(p);
        if (!_trozo || _trozo->lista != _indice || _trozo->desde != p)
            return nullptr;
        Trozo& t = *_trozo;
        t.hilo.join();
        const char* hasta = nullptr;
        if (t.leido) {
            // Its first element is this one: its indices follow this thread's.
            if (!l.fallo && t.estado.fallo) {
                l.fallo = t.estado.fallo;
                l.fallido = l.elementos + t.estado.fallido;
            }
            l.elementoNoObjeto = l.elementoNoObjeto || t.estado.elementoNoObjeto;
            l.elementos += t.estado.elementos;
            l.tomar(t.contenido);
            if (_entorno.reparto.aparte)
                *_entorno.reparto.aparte += t.estado.elementos;
            hasta = t.hasta;
        }
        // Not read to the end without a fault: read here in turn, with this thread's verdict.
        _trozo.reset();
        return hasta;
    }

    // Another thread reads from the first element that starts past the `parte` of the text from `p`
    // on, when its second key is this list's first element's (a record of ours is written
    // {"id":"…","numero":…, in its kind's order: a short list is not split with the next one's
    // elements). Whether it is an element of this list is only known when this reading gets there: when
    // the list ends first, the other's reading is dropped.
    void repartir(const char* p)
    {
        const std::string_view resto(p, std::size_t(_entorno.fin - p));
        const std::string_view clave = segundaClave(resto);
        if (clave.empty())
            return;
        const double parte = std::clamp(_entorno.reparto.parte, 0.0, 1.0);
        std::size_t k = std::min(resto.size(), std::size_t(parte * double(resto.size())));
        for (;; ++k) {
            k = resto.find(inicioDeRegistro, k);
            if (k == std::string_view::npos)
                return;
            if (k == 0 || resto[k - 1] == ',')
                break;
        }
        if (segundaClave(resto.substr(k)) != clave)
            return;
        auto t = std::make_unique<Trozo>();
        t->lista = _indice;
        t->desde = p + k;
        Trozo* trozo = t.get();
        const Entorno entorno = _entorno;
        try {
            t->hilo = std::thread([trozo, entorno] { leerTrozo(*trozo, entorno); });
        } catch (const std::system_error&) {
            return; // no thread to be had: this one reads it all
        }
        _trozo = std::move(t);
    }

    static void leerTrozo(Trozo& t, const Entorno& entorno)
    {
        try {
            ensancharMontonDelHilo(montonParaLeer(std::size_t(entorno.fin - t.desde)));
            const TextosSinNulos sinNulos(!entorno.conEscapes);
            const TextosCompartidos::EnOtroHilo compartidos(*entorno.compartidos);
            auto lector = std::make_unique<LectorArchivo>(t.contenido, t.lista, &t.dejar);
            // Inside the file's object and the list.
            constexpr int profundidad = 2;
            json::Filtro<LectorArchivo> filtro(*lector, entorno.conEscapes, profundidad);
            json::Recorrido<json::Filtro<LectorArchivo>> recorrido(t.desde, entorno.fin, filtro);
            t.leido = recorrido.restoDeLista(profundidad) && !t.dejar.load(std::memory_order_relaxed);
            t.hasta = recorrido.posicion();
            EstadoLista& l = lector->_listas[t.lista];
            t.estado.elementos = l.elementos;
            t.estado.elementoNoObjeto = l.elementoNoObjeto;
            t.estado.fallo = std::move(l.fallo);
            t.estado.fallido = l.fallido;
        } catch (...) {
            t.leido = false; // read again on the reading thread, where it throws as it would have
        }
    }
    struct Suelto {
        explicit Suelto(const char* n) : nombre(n) {}
        const char* nombre;
        bool visto = false;
        JsonValor valor;
    };

    void elegir(std::string_view clave)
    {
        _destino = Destino::ninguno;
        for (std::size_t i = 0; i < _listas.size(); ++i)
            if (clave == _listas[i].clave) {
                if (!_listas[i].vista) {
                    _listas[i].vista = true;
                    _destino = Destino::lista;
                    _indice = i;
                }
                return;
            }
        for (std::size_t i = 0; i < _sueltos.size(); ++i)
            if (clave == _sueltos[i].nombre) {
                if (!_sueltos[i].visto) {
                    _sueltos[i].visto = true;
                    _destino = Destino::suelto;
                    _indice = i;
                }
                return;
            }
        if (clave == "nube" && !_nubeVista) {
            _nubeVista = true;
            _destino = Destino::nube;
        }
    }

    // The value of a key that is kept whole: into the header's pool, or the cloud state's own.
    void empezarValor()
    {
        if (_destino == Destino::nube) {
            _nube = std::make_shared<rapidjson::Document>();
            _k.empezar(_nube->GetAllocator(), true);
        } else {
            _k.empezar(_cabecera.GetAllocator(), false);
        }
    }

    void valorCompleto()
    {
        if (_destino == Destino::nube)
            static_cast<JsonValor&>(*_nube) = _k.valor();
        else
            _sueltos[_indice].valor = _k.valor();
    }

    void elementoCompleto()
    {
        EstadoLista& l = _listas[_indice];
        try {
            const ClavesUnicas unicas(_k.clavesUnicas(), &_k.cubetas());
            l.leer(_k.valor());
        } catch (const ErrorLectura& e) {
            l.fallo = e;
            l.fallido = _elemento;
        }
        _k.empezar(_poolElemento, false);
        _poolElemento.Clear();
    }

    void entrar(Modo modo, Modo vuelta)
    {
        _modo = modo;
        _vuelta = vuelta;
        _profundidad = 1;
    }

    // Nearly every value comes inside a value being built: that case stays small enough to inline.
    template<class F>
    bool escalar(F&& alConstructor, bool esNulo = false)
    {
        if (_modo == Modo::construir) [[likely]] {
            alConstructor(_k);
            return true;
        }
        return escalarFuera(alConstructor, esNulo);
    }

    template<class F>
    bool escalarFuera(F& alConstructor, bool esNulo)
    {
        switch (_modo) {
        case Modo::construir:
            alConstructor(_k);
            break;
        case Modo::raiz:
            _raizNoObjeto = true;
            _modo = Modo::fin;
            break;
        case Modo::valor:
            if (_destino == Destino::suelto || _destino == Destino::nube) {
                empezarValor();
                alConstructor(_k);
                valorCompleto();
            } else if (_destino == Destino::lista && !esNulo) {
                _listas[_indice].noEsLista = true;
            }
            _modo = Modo::claves;
            break;
        case Modo::lista: {
            EstadoLista& l = _listas[_indice];
            ++l.elementos;
            l.elementoNoObjeto = true;
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool abrir(bool objeto)
    {
        switch (_modo) {
        case Modo::construir:
            _k.inicio();
            ++_profundidad;
            break;
        case Modo::saltar:
            ++_profundidad;
            break;
        case Modo::raiz:
            if (objeto) {
                _modo = Modo::claves;
            } else {
                _raizNoObjeto = true;
                entrar(Modo::saltar, Modo::fin);
            }
            break;
        case Modo::valor:
            if (_destino == Destino::suelto || _destino == Destino::nube) {
                empezarValor();
                _k.inicio();
                entrar(Modo::construir, Modo::claves);
            } else if (_destino == Destino::lista && !objeto) {
                _modo = Modo::lista;
            } else {
                if (_destino == Destino::lista)
                    _listas[_indice].noEsLista = true;
                entrar(Modo::saltar, Modo::claves);
            }
            break;
        case Modo::lista: {
            if (_dejar && _dejar->load(std::memory_order_relaxed)) [[unlikely]]
                return false;
            EstadoLista& l = _listas[_indice];
            _elemento = l.elementos++;
            if (!objeto)
                l.elementoNoObjeto = true;
            if (objeto && l.leyendo()) {
                _k.empezar(_poolElemento, false);
                _k.inicio();
                entrar(Modo::construir, Modo::lista);
            } else {
                entrar(Modo::saltar, Modo::lista);
            }
            break;
        }
        default:
            break;
        }
        return true;
    }

    bool cerrar(bool objeto)
    {
        switch (_modo) {
        case Modo::construir:
            if (objeto)
                _k.finObjeto();
            else
                _k.finLista();
            if (--_profundidad == 0) {
                _modo = _vuelta;
                if (_vuelta == Modo::lista)
                    elementoCompleto();
                else
                    valorCompleto();
            }
            break;
        case Modo::saltar:
            if (--_profundidad == 0)
                _modo = _vuelta;
            break;
        case Modo::claves: // the end of the file's object
            _modo = Modo::fin;
            break;
        case Modo::lista:
            _modo = Modo::claves;
            // The other thread started past this list's end: not an element of it.
            if (_trozo && _trozo->lista == _indice)
                parar();
            break;
        default:
            break;
        }
        return true;
    }

    ContenidoEspacio& _c;
    const Entorno _entorno;
    const std::atomic<bool>* const _dejar;
    std::unique_ptr<Trozo> _trozo;
    Modo _modo = Modo::raiz;
    Modo _vuelta = Modo::raiz; // where a built or skipped value returns to
    int _profundidad = 0;
    Destino _destino = Destino::ninguno;
    std::size_t _indice = 0;   // of the list or header key being read
    std::size_t _elemento = 0; // of the element being built in its list
    bool _raizNoObjeto = false;
    bool _nubeVista = false;

    Constructor _k;
    std::array<EstadoLista, kTiposDeRegistro> _listas;
    std::array<Suelto, 3> _sueltos{Suelto("seq"), Suelto("usuario"), Suelto("negocio")};
    rapidjson::Document _cabecera;
    std::shared_ptr<rapidjson::Document> _nube;
    // One record's value fits: building it costs no allocation.
    std::array<char, 16 * 1024> _bufferElemento;
    rapidjson::Document::AllocatorType _poolElemento;
};

// NUL bytes after the text: the most any reader of it reads ahead.
constexpr std::size_t rellenoDelTexto = json::Recorrido<LectorArchivo>::relleno;

} // namespace

ContenidoEspacio contenidoDe(const JsonValor& obj)
{
    if (!obj.IsObject())
        throw ErrorLectura(std::string("el archivo no contiene un objeto JSON"));
    TextosCompartidos compartidos;
    ContenidoEspacio c;
    leerSueltos(obj, c);
    if (const auto it = obj.FindMember("nube"); it != obj.MemberEnd() && it->value.IsObject()) {
        auto copia = std::make_shared<rapidjson::Document>();
        copia->SetObject();
        static_cast<rapidjson::Value&>(*copia) = copiaProfunda(it->value, copia->GetAllocator());
        c.nube = std::move(copia);
    }
    paraCadaLista(c, [&](const char* clave, auto& lista, auto lector, auto) { lista = listaDe(obj, clave, lector); });
    return c;
}

ContenidoEspacio leerArchivoEspacio(const QString& ruta)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorLectura(QStringLiteral("no se pudo abrir: ") + f.errorString());
    // With room for the NUL bytes leerTextoEspacio puts after the text, so that they cost no copy.
    QByteArray texto;
    const qint64 tamano = std::max<qint64>(f.size(), 0);
    texto.reserve(qsizetype(tamano) + qsizetype(rellenoDelTexto));
    texto.resize(qsizetype(tamano));
    const qint64 leidos = f.read(texto.data(), tamano);
    texto.resize(qsizetype(std::max<qint64>(leidos, 0)));
    if (leidos == tamano)
        texto += f.readAll(); // a file that grew meanwhile
    if (leidos < 0 || f.error() != QFileDevice::NoError)
        throw ErrorLectura(QStringLiteral("no se pudo leer: ") + f.errorString());
    f.close();
    return leerTextoEspacio(std::move(texto));
}

RepartoLectura repartoPorDefecto()
{
    return RepartoLectura{.hilos = std::thread::hardware_concurrency() >= 2 ? 2 : 1,
                          .desde = 16 * 1024 * 1024,
                          .parte = 0.5};
}

std::size_t bytesDelQueLee(std::size_t bytes, const RepartoLectura& reparto)
{
    return reparto.hilos > 1 && bytes > reparto.desde ? std::size_t(double(bytes) * reparto.parte) : bytes;
}

ContenidoEspacio leerTextoEspacio(QByteArray texto) { return leerTextoEspacio(std::move(texto), repartoPorDefecto()); }

ContenidoEspacio leerTextoEspacio(QByteArray texto, const RepartoLectura& reparto)
{
    // RapidJSON's UTF-8 check takes the continuation bytes a lead byte announces without looking for
    // the end: a text ending in a lead byte would be read past its end. NUL bytes after the text end
    // the parse there instead, and bound the word reads of json::Recorrido.
    const qsizetype largo = texto.size();
    texto.append(qsizetype(rellenoDelTexto), '\0');
    const std::string_view vista(texto.constData(), std::size_t(largo));
    const std::size_t bom = json::largoBom(vista);
    const bool conEscapes = json::conEscapesU(vista);
    const TextosSinNulos sinNulos(!conEscapes);
    TextosCompartidos compartidos;
    const LectorArchivo::Entorno entorno{texto.constData() + largo, reparto, conEscapes, &compartidos};
    {
        ContenidoEspacio c;
        auto lector = std::make_unique<LectorArchivo>(c, entorno);
        json::Filtro<LectorArchivo> filtro(*lector, conEscapes);
        json::Recorrido<json::Filtro<LectorArchivo>> recorrido(texto.constData() + bom, texto.constData() + largo,
                                                               filtro);
        if (recorrido.recorrer()) {
            lector->terminar();
            return c;
        }
    }
    // Refused, or past what the quick reader judges: RapidJSON reads the text, untouched so far, again
    // from the start and gives the verdict, with its own reason and position for a refusal. No NUL
    // byte passes the quick reader (none is valid anywhere in JSON); in-place parsing would stop at
    // one, and a file holding one is not the text we wrote.
    if (std::memchr(texto.constData(), 0, std::size_t(largo)))
        throw ErrorLectura(std::string("el archivo contiene un byte nulo"));
    ContenidoEspacio c;
    auto lector = std::make_unique<LectorArchivo>(c, entorno);
    json::Filtro<LectorArchivo> filtro(*lector, conEscapes);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream flujo(texto.data() + bom);
    reader.Parse<json::banderasLectura | rapidjson::kParseInsituFlag>(flujo, filtro);
    if (reader.HasParseError())
        throw json::errorDeSintaxis(rapidjson::ParseResult(reader.GetParseErrorCode(), reader.GetErrorOffset()), filtro,
                                    bom);
    lector->terminar();
    return c;
}
