// The saves that keep each record's text: the file they write is the one the whole encoding writes, after
// any edit in place, with or without a notice; the autosave runs on a worker, one at a time, and the
// latest state is the one that lands, at quit too; its failures are told and tried again.
#include "archivos_prueba.h"
#include "base/rutas.h"
#include "data/archivo/guardado.h"
#include "data/archivo/json.h"
#include "data/archivo/lectura_espacio.h"
#include "data/store.h"
#include "data/archivo/tabla_tipos.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "generador.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <semaphore>
#include <thread>

namespace {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Store of its own, loaded in its own folder; `siembra` seeds the demo business first.
struct Banco {
    EntornoPrueba entorno;
    Store store;

    explicit Banco(bool siembra = false) : store(siembra ? Store::Semilla::demo : Store::Semilla::ninguna)
    {
        Store::instalar(&store);
        fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
    }
    ~Banco()
    {
        store.esperarGuardado();
        Store::antesDeEscribirEnSegundoPlano = nullptr;
    }

    QString archivo() const { return store._archivo(); }
    // The file holds exactly what the whole encoding gives for the Store as it is now.
    bool alDia() const { return leer(archivo()) == store.aJson(); }
};

std::shared_ptr<Cliente> clienteCon(const QString& id) { return registro(Cliente{.id = id}); }

// Holds the first background save just before it writes, until soltar().
struct Freno {
    std::binary_semaphore dentro{0};
    std::binary_semaphore suelta{0};
    std::atomic<int> escrituras{0};

    explicit Freno()
    {
        Store::antesDeEscribirEnSegundoPlano = [this] {
            if (escrituras++ == 0) {
                dentro.release();
                suelta.acquire();
            }
        };
    }
    void esperarDentro() { dentro.acquire(); }
    void soltar() { suelta.release(); }
};

// A JSON value with every key of the kind present, so that changing each key reaches every field.
const char* const completos[] = {
    "{\"id\":\"ca1\",\"nombre\":\"Víveres\",\"margen\":30.5,\"color\":4278228905}",
    "{\"id\":\"pv1\",\"nombre\":\"Distribuidora \\\"Sol\\\"\",\"rif\":\"J-1\",\"contacto\":\"Ana\",\"telefono\":\"0414\",\"credito\":15,\"activo\":false}",
    "{\"id\":\"pr1\",\"sku\":\"S-1\",\"nombre\":\"Franela\",\"cat\":\"ca1\",\"prov\":\"pv1\",\"costo\":1.25,\"precio\":2.5,\"oferta\":2.25,\"stock\":7.0,\"min\":2.0,\"unidad\":\"kg\",\"activo\":true,\"img\":\"foto.jpg\",\"moneda\":\"VES\",\"mayor\":2.0,\"bulto\":20.0,\"xbulto\":12.0,\"tallas\":{\"S\":3.0,\"M\":4.0},\"transito\":5.0}",
    "{\"id\":\"cl1\",\"nombre\":\"José Peña\",\"telefono\":\"0412\",\"direccion\":\"Av. 1\",\"email\":\"j@x.ve\",\"rif\":\"V-1\",\"notas\":\"n\",\"mayorista\":true,\"vendedor\":\"em1\",\"favor\":2.5}",
    "{\"id\":\"de1\",\"cliente\":\"cl1\",\"monto\":10.0,\"motivo\":\"fiado\",\"fecha\":\"2025-01-02T03:04:05.678901\",\"moneda\":\"VES\",\"vence\":\"2025-02-02T00:00:00.000\",\"cobrada\":true,\"cobro\":\"2025-01-20T10:00:00.000\",\"vendedor\":\"em1\",\"creadaPor\":\"Ana\",\"abonado\":1.5}",
    "{\"id\":\"ab1\",\"cliente\":\"cl1\",\"monto\":3.0,\"fecha\":\"2025-01-03T00:00:00.000\",\"metodo\":\"Efectivo\",\"nota\":\"n\",\"detalle\":\"Orden #1\",\"creadoPor\":\"Ana\"}",
    "{\"id\":\"pe1\",\"numero\":7,\"clienteId\":\"cl1\",\"cliente\":\"José\",\"telefono\":\"0412\",\"direccion\":\"Av. 1\",\"fecha\":\"2025-01-02T03:04:05.678901\",\"items\":[{\"p\":\"pr1\",\"c\":2.0,\"x\":3.3333333333333335,\"t\":\"M\",\"b\":12.0},{\"p\":\"pr1\",\"c\":1.0,\"x\":2.5}],\"estado\":\"enCamino\",\"pago\":\"Pago móvil\",\"envio\":3.0,\"pagada\":false,\"nota\":\"nota\",\"creadaPor\":\"Ana\",\"vendedor\":\"em1\",\"comision\":5.0,\"tasa\":36.5,\"abonado\":1.0}",
    "{\"id\":\"oc1\",\"numero\":\"OC-0001\",\"prov\":\"pv1\",\"fecha\":\"2025-01-04T00:00:00.000\",\"items\":[{\"p\":\"pr1\",\"c\":5.0,\"x\":1.25,\"t\":\"S\"}],\"estado\":\"enviada\",\"pagada\":true}",
    "{\"p\":\"pr1\",\"tipo\":\"entrada\",\"cantidad\":5.0,\"motivo\":\"compra\",\"usuario\":\"Ana\",\"fecha\":\"2025-01-05T00:00:00.000\",\"t\":\"S\"}",
    "{\"id\":\"ga1\",\"concepto\":\"Luz\",\"categoria\":\"Servicios\",\"monto\":20.0,\"fecha\":\"2025-01-06T00:00:00.000\",\"fijo\":true}",
    "{\"id\":\"ta1\",\"titulo\":\"Llamar\",\"nota\":\"n\",\"fecha\":\"2025-01-07T00:00:00.000\",\"hecha\":true,\"prioridad\":0}",
    "{\"id\":\"me1\",\"titulo\":\"Ventas\",\"objetivo\":100.0,\"actual\":40.0,\"unidad\":\"$\",\"vence\":\"2025-03-01T00:00:00.000\"}",
    "{\"id\":\"em1\",\"nombre\":\"Ana\",\"rol\":\"Vendedor\",\"telefono\":\"0416\",\"sueldo\":200.0,\"activo\":true,\"pedidosMes\":3,\"calificacion\":4.5,\"email\":\"ana@x.ve\",\"clave\":\"abc\",\"comision\":5.0}",
    "{\"id\":\"no1\",\"titulo\":\"Venta\",\"detalle\":\"d\",\"fecha\":\"2025-01-08T00:00:00.000\",\"pedido\":\"pe1\",\"vendedor\":\"em1\",\"leida\":true}",
};

// Another value of the same enumeration.
std::string siguienteValor(std::string_view s)
{
    const char* const ciclos[][2] = {{"nuevo", "preparando"},    {"preparando", "enCamino"}, {"enCamino", "entregado"},
                                     {"entregado", "cancelado"}, {"cancelado", "nuevo"},     {"borrador", "enviada"},
                                     {"enviada", "recibida"},    {"recibida", "borrador"},   {"entrada", "salida"},
                                     {"salida", "ajuste"},       {"ajuste", "entrada"}};
    for (const auto& c : ciclos)
        if (s == c[0])
            return c[1];
    return std::string(s);
}

// Every value of `v` changed one at a time (and a line or a size added), each as a whole object again.
void variantes(rapidjson::Value& v, rapidjson::Document& raiz, std::vector<QByteArray>& salida)
{
    auto& a = raiz.GetAllocator();
    const auto anotar = [&] {
        EscritorJson w;
        raiz.Accept(w.escritor());
        salida.push_back(w.resultado());
    };
    for (auto& m : v.GetObject()) {
        rapidjson::Value antes(m.value, a);
        const std::string_view clave(m.name.GetString(), m.name.GetStringLength());
        if (m.value.IsString()) {
            const std::string_view s(m.value.GetString(), m.value.GetStringLength());
            std::string otro = std::string(s) + "x";
            if (const auto f = FechaHora::leerIso(s))
                otro = f->mas(FechaHora::microsPorHora).iso().toStdString();
            else if (clave == "estado" || clave == "tipo")
                otro = siguienteValor(s);
            m.value.SetString(otro.c_str(), rapidjson::SizeType(otro.size()), a);
        } else if (m.value.IsBool()) {
            m.value.SetBool(!m.value.GetBool());
        } else if (m.value.IsInt64()) {
            m.value.SetInt64(m.value.GetInt64() + 1);
        } else if (m.value.IsNumber()) {
            m.value.SetDouble(m.value.GetDouble() + 0.25);
        } else if (m.value.IsArray()) {
            for (auto& linea : m.value.GetArray())
                variantes(linea, raiz, salida);
            rapidjson::Value copia(m.value[0], a);
            m.value.PushBack(copia, a);
        } else if (m.value.IsObject()) {
            for (auto& t : m.value.GetObject()) {
                t.value.SetDouble(t.value.GetDouble() + 1);
                anotar();
                t.value.SetDouble(t.value.GetDouble() - 1);
            }
            m.value.AddMember("XL", 1.0, a);
        }
        anotar();
        m.value = antes;
    }
}

// The two writers of escritoresEnDosProcesos: this program again, told by its environment which one it is.
const char* const kCarpetaEscritor = "TENDALIA_ESCRITOR_CARPETA";
const char* const kNombreEscritor = "TENDALIA_ESCRITOR_NOMBRE";
constexpr int kGuardadosPorEscritor = 150;

// One writer: the demo business grown to 1 000 orders, saved again and again under its own name (the
// changed business name, a client more each time) in the shared folder. Its exit code is the number
// of saves that failed.
int escribirComoOtroProceso(const QString& carpeta, const QString& nombre)
{
    rutas::fijarCarpetaDatos(carpeta);
    Store s(Store::Semilla::demo);
    Store::instalar(&s);
    escalarEspacio(s, 1000);
    s.cargado = true;
    int fallidos = 0;
    for (int i = 0; i < kGuardadosPorEscritor; ++i) {
        s.negocio = nombre + u' ' + QString::number(i);
        s.clientes.push_back(clienteCon(nombre + QString::number(i)));
        s.notifyListeners(TipoRegistro::espacio | TipoRegistro::clientes);
        fallidos += s.guardar() ? 0 : 1;
    }
    Store::instalar(nullptr);
    return fallidos;
}

} // namespace

class TstGuardado : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { EntornoPrueba::reiniciarGlobales(FechaHora::local(2025, 3, 10, 9, 0)); }

    // A sequence of edits such as screens and sync make (in place, with and without a notice, records
    // added, removed, reordered, swapped), each followed by a save of either kind.
    void mismosBytesQueLaCodificacionEntera_data()
    {
        QTest::addColumn<int>("pedidos");
        QTest::newRow("demo") << 0;
        QTest::newRow("10 000 pedidos") << 10000;
    }

    void mismosBytesQueLaCodificacionEntera()
    {
        QFETCH(int, pedidos);
        Banco b(true);
        Store& s = b.store;
        if (pedidos > 0)
            escalarEspacio(s, pedidos);
        QVERIFY(s.cargarGuardado()); // no file yet: written from memory
        QVERIFY(b.alDia());

        int paso = 0;
        const auto guardarYComparar = [&] {
            if (++paso % 2 == 0) {
                s.guardarEnSegundoPlano();
                s.esperarGuardado();
            } else {
                QVERIFY(s.guardar());
            }
            QVERIFY2(b.alDia(), qPrintable(QStringLiteral("tras el paso %1").arg(paso)));
        };

        const auto cliente = s.clientes.front();
        ItemPedido linea;
        linea.productoId = s.productos.front()->id;
        linea.cantidad = 2;
        linea.precio = 1.0 / 3;
        s.crearOrden(*cliente, {linea}, QStringLiteral("Efectivo"), QStringLiteral("nueva"), false, 1.5);
        guardarYComparar();
        // In place, without any notice.
        s.pedidos[s.pedidos.size() / 2]->nota = QStringLiteral("cambiada en su sitio");
        s.pedidos[3]->items.front().precio = 10.0 / 7;
        guardarYComparar();
        s.productos[1]->stock = 0.0;
        guardarYComparar();
        s.productos[1]->stock = -0.0; // equal as numbers, written differently
        guardarYComparar();
        s.pedidos[1]->fecha = s.pedidos[1]->fecha.aUtc(); // same instant, other text
        guardarYComparar();
        if (!s.notificaciones.empty())
            s.notificaciones.front()->pedido.reset();
        s.productos.front()->tallas.fijar(QStringLiteral("XL"), 2);
        s.productos.front()->ofertaBase = 0.5;
        guardarYComparar();
        // Two records exchange their contents: the same objects, in the same places.
        std::swap(*s.clientes[0], *s.clientes[1]);
        guardarYComparar();
        // Removed from the middle, the order of a list reversed, a record replaced by an equal copy.
        s.pedidos.erase(s.pedidos.begin() + std::ptrdiff_t(s.pedidos.size() / 3));
        std::reverse(s.movimientos.begin(), s.movimientos.end());
        s.productos[2] = std::make_shared<Producto>(*s.productos[2]);
        s.productos[3] = std::make_shared<Producto>(*s.productos[3]);
        s.productos[3]->nombre += QStringLiteral(" (copia)");
        guardarYComparar();
        // A removed record's memory may come back as a new record of the same kind.
        const QString id = s.gastos.back()->id;
        s.gastos.pop_back();
        auto g = std::make_shared<Gasto>();
        g->id = id + QStringLiteral("-2");
        g->concepto = QStringLiteral("Nuevo");
        s.gastos.push_back(g);
        guardarYComparar();
        s.seq += 5;
        s.negocio = QStringLiteral("Bodega \"Nueva\"");
        s.usuario = QStringLiteral("Ana Díaz");
        s.exportarNube = [](EscritorJson& w) {
            w.inicioObjeto();
            w.par("negocio", "n1");
            w.finObjeto();
        };
        guardarYComparar();
        s.exportarNube = nullptr;
        guardarYComparar();
        // A list emptied and filled again with the same records read anew.
        const QByteArray texto = s.aJson();
        rapidjson::Document d;
        parsearJson(d, texto);
        s._vaciar();
        guardarYComparar();
        s.desdeJson(d);
        guardarYComparar();
        QCOMPARE(leer(b.archivo()), texto);
    }

    // The copy another part keeps of a record (cloud sync's) is shared by the save only while it is equal
    // to the record at that place: a stale one, or one offered for another record, is never written.
    void copiaAjenaSoloSiIgual()
    {
        Banco b;
        Store& s = b.store;
        s.clientes = {clienteCon(QStringLiteral("c1")), clienteCon(QStringLiteral("c2")),
                      clienteCon(QStringLiteral("c3"))};
        s.clientes[0]->nombre = QStringLiteral("Ana");
        s.clientes[1]->nombre = QStringLiteral("Beto");
        s.clientes[2]->nombre = QStringLiteral("Caro");
        auto igual = std::make_shared<const Cliente>(*s.clientes[0]);
        auto vieja = std::make_shared<Cliente>(*s.clientes[1]);
        vieja->nombre = QStringLiteral("Beto antes");
        auto deOtro = std::make_shared<const Cliente>(*s.clientes[0]); // offered for c3's place
        const std::vector<std::shared_ptr<const Cliente>> ofrecidas{igual, vieja, deOtro};
        int preguntas = 0;
        s.copiasAjenas = [&](TipoRegistro tipo, std::size_t i, const void* r) -> std::shared_ptr<const void> {
            ++preguntas;
            if (tipo != TipoRegistro::clientes || i >= ofrecidas.size() || r != s.clientes[i].get())
                return nullptr;
            return ofrecidas[i];
        };
        QVERIFY(s.cargarGuardado()); // no file yet: written from memory
        QCOMPARE(preguntas, 3);
        QVERIFY(b.alDia());
        QCOMPARE(igual.use_count(), 3); // the test's two handles and the save's piece
        QCOMPARE(vieja.use_count(), 2); // the test's two handles only
        QCOMPARE(deOtro.use_count(), 2);

        // Unchanged: the pieces stay, nobody is asked again.
        QVERIFY(s.guardar());
        QCOMPARE(preguntas, 3);
        s.clientes[0]->nombre = QStringLiteral("Ana editada");
        QVERIFY(s.guardar());
        QVERIFY(b.alDia());
        s.copiasAjenas = nullptr;
    }

    // A large workspace's autosave compares a slice per turn of the event loop: a snapshot taken in the
    // smallest slices writes what the whole encoding writes, one given up half way leaves the next one
    // whole, and one begun in slices may be ended in one go.
    void aTramosLosMismosBytes()
    {
        Banco b(true);
        Store& s = b.store;
        escalarEspacio(s, 2000);
        guardado::TextosGuardados textos;
        const auto aTramos = [&](bool terminarDeUnaVez) {
            textos.empezar(s, b.archivo());
            std::shared_ptr<guardado::Instantanea> instantanea;
            int tramos = 0;
            while (!instantanea && !(terminarDeUnaVez && tramos == 10)) {
                instantanea = textos.seguir(s, std::chrono::nanoseconds(1));
                ++tramos;
            }
            QVERIFY(tramos >= 10);
            if (!instantanea)
                instantanea = textos.tomar(s, b.archivo());
            QVERIFY(!textos.tomando());
            QCOMPARE(QByteArray::fromStdString(instantanea->componer()), s.aJson());
        };
        aTramos(false);
        s.pedidos[5]->nota = QStringLiteral("cambiada en su sitio");
        s.clientes.erase(s.clientes.begin());
        aTramos(false);
        textos.empezar(s, b.archivo());
        for (int k = 0; k < 20; ++k)
            QVERIFY(!textos.seguir(s, std::chrono::nanoseconds(1)));
        textos.abandonar();
        s.pedidos[7]->items.front().cantidad = 9;
        s.productos.push_back(std::make_shared<Producto>(*s.productos.front()));
        aTramos(false);
        s.pedidos[9]->nota = QStringLiteral("otra");
        aTramos(true);
    }

    // Every key each writer writes comes from a field the change check compares: changing any one of
    // them, in place, reaches the file at the next save.
    void cadaCampoLlegaAlArchivo()
    {
        Banco b;
        Store& s = b.store;
        QVERIFY(s.cargarGuardado());
        std::size_t t = 0;
        paraCadaTipo([&](const auto& k) {
            rapidjson::Document d;
            parsearJson(d, QByteArray(completos[t++]));
            auto& lista = s.*k.lista;
            lista.push_back(k.leer(d));
        });
        QVERIFY(s.guardar());
        QVERIFY(b.alDia());
        const QByteArray base = s.aJson();
        t = 0;
        int probadas = 0;
        int variantesProbadas = 0;
        paraCadaTipo([&](const auto& k) {
            const QByteArray original(completos[t++]);
            auto& registro = *(s.*k.lista).front();
            const auto inicial = registro;
            rapidjson::Document d;
            parsearJson(d, original);
            std::vector<QByteArray> textos;
            variantes(d, d, textos);
            for (const QByteArray& x : textos) {
                rapidjson::Document otro;
                parsearJson(otro, x);
                // From the saved original each time, so that the one changed field is all that differs.
                registro = inicial;
                QVERIFY(s.guardar());
                registro = *k.leer(otro);
                QVERIFY(s.guardar());
                QVERIFY2(b.alDia(), x.constData());
                probadas += leer(b.archivo()) != base;
                ++variantesProbadas;
            }
            registro = inicial;
            QVERIFY(s.guardar());
            QVERIFY(b.alDia());
        });
        // Nearly every change shows in the file (a currency other than "VES" is written as no key at all).
        QVERIFY2(probadas > 120 && probadas + 3 >= variantesProbadas,
                 qPrintable(QStringLiteral("%1 de %2").arg(probadas).arg(variantesProbadas)));
    }

    // A save asked for while one is being written waits for it, and then writes what the Store holds
    // at that moment: several asked for meanwhile make one more write, not several.
    void guardadoDuranteOtroDejaElUltimo()
    {
        Banco b;
        Store& s = b.store;
        QVERIFY(s.cargarGuardado());
        Freno freno;
        s.negocio = QStringLiteral("Primero");
        s.notifyListeners(TipoRegistro::espacio);
        s.guardarEnSegundoPlano();
        freno.esperarDentro();
        QVERIFY(s.guardandoEnSegundoPlano());
        s.negocio = QStringLiteral("Segundo");
        s.notifyListeners(TipoRegistro::espacio);
        s.guardarEnSegundoPlano();
        s.negocio = QStringLiteral("Tercero");
        s.clientes.push_back(clienteCon(QStringLiteral("c1")));
        s.notifyListeners(TipoRegistro::espacio | TipoRegistro::clientes);
        s.guardarEnSegundoPlano();
        QVERIFY(s.guardandoEnSegundoPlano());
        freno.soltar();
        QTRY_VERIFY(!s.guardandoEnSegundoPlano());
        QCOMPARE(freno.escrituras.load(), 2);
        QVERIFY(leer(b.archivo()).contains("\"negocio\":\"Tercero\""));
        QVERIFY(b.alDia());
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
    }

    // The autosave timer's path: the notice, the 400 ms (shortened here), the worker.
    void elAutoguardadoEscribeEnSegundoPlano()
    {
        Banco b;
        Store& s = b.store;
        QVERIFY(s.cargarGuardado());
        Freno freno;
        s.temporizadorGuardado.setInterval(1);
        s.negocio = QStringLiteral("Desde el temporizador");
        s.notifyListeners(TipoRegistro::espacio);
        QTRY_VERIFY(s.guardandoEnSegundoPlano());
        freno.esperarDentro(); // the save runs on a worker: this thread is free while it is held
        QVERIFY(!leer(b.archivo()).contains("Desde el temporizador"));
        freno.soltar();
        QTRY_VERIFY(!s.guardandoEnSegundoPlano());
        QVERIFY(b.alDia());
    }

    // Quitting while a save is being written waits for it, then writes what came after it.
    void salirDuranteUnGuardado_data()
    {
        QTest::addColumn<bool>("cambioDespues");
        QTest::newRow("con un cambio después") << true;
        QTest::newRow("sin cambios después") << false;
    }

    void salirDuranteUnGuardado()
    {
        QFETCH(bool, cambioDespues);
        Banco b;
        Store& s = b.store;
        QVERIFY(s.cargarGuardado());
        Freno freno;
        s.negocio = QStringLiteral("En curso");
        s.notifyListeners(TipoRegistro::espacio);
        s.guardarEnSegundoPlano();
        freno.esperarDentro();
        if (cambioDespues) {
            s.negocio = QStringLiteral("Al salir");
            s.clientes.push_back(clienteCon(QStringLiteral("c9")));
            s.notifyListeners(TipoRegistro::espacio | TipoRegistro::clientes);
        }
        // Let go once the quit has begun waiting (or, on a slow machine, a little before: the file
        // must be the same either way).
        std::thread soltar([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            freno.soltar();
        });
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
        soltar.join();
        QVERIFY(!s.guardandoEnSegundoPlano());
        QVERIFY(!s.temporizadorGuardado.isActive());
        QVERIFY(leer(b.archivo()).contains(cambioDespues ? "\"negocio\":\"Al salir\"" : "\"negocio\":\"En curso\""));
        QVERIFY(b.alDia());
        QCOMPARE(freno.escrituras.load(), 1); // the quit's own save runs on this thread
    }

    // A background save that fails says why, as guardar does, leaves the file as it was, and the next
    // notice or the quit writes the changes.
    void falloEnSegundoPlanoSeAvisaYReintenta_data()
    {
        QTest::addColumn<bool>("alSalir");
        QTest::newRow("el siguiente aviso") << false;
        QTest::newRow("al salir") << true;
    }

    void falloEnSegundoPlanoSeAvisaYReintenta()
    {
        QFETCH(bool, alSalir);
        Banco b;
        Store& s = b.store;
        QVERIFY(s.cargarGuardado());
        const QByteArray antes = leer(b.archivo());
        // No file of the process may grow past a few bytes: the worker's write fails before the rename.
        prueba::LimiteDelProceso limite(RLIMIT_FSIZE, 64);
        s.negocio = QStringLiteral("Nueva");
        s.temporizadorGuardado.setInterval(1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.guardar: no se pudo escribir "
                                                                             ".*\\.tmp: ")));
        s.notifyListeners(TipoRegistro::espacio);
        QTRY_VERIFY(!s.temporizadorGuardado.isActive() && !s.guardandoEnSegundoPlano());
        QCOMPARE(leer(b.archivo()), antes);
        QCOMPARE(prueba::temporales(b.entorno.carpeta()), QStringList());
        limite.soltar();
        if (alSalir) {
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
            QCoreApplication::exec();
        } else {
            s.notifyListeners(TipoRegistro::espacio);
            QTRY_VERIFY(!s.temporizadorGuardado.isActive() && !s.guardandoEnSegundoPlano());
        }
        QVERIFY(leer(b.archivo()).contains("\"negocio\":\"Nueva\""));
        QVERIFY(b.alDia());
    }

    // Two processes that save one workspace file at once (two windows on it, however they came to be):
    // each save of each succeeds, whatever the other does meanwhile; every read of the file in between
    // finds a whole file that loads; the file left is one of the two's last save, and no temporary.
    void escritoresEnDosProcesos()
    {
        EntornoPrueba entorno;
        const QString archivo = Store::archivoDe(QStringLiteral("demo"));
        QProcess escritores[2];
        for (int k = 0; k < 2; ++k) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kCarpetaEscritor), entorno.carpeta());
            env.insert(QString::fromLatin1(kNombreEscritor), k == 0 ? QStringLiteral("Uno") : QStringLiteral("Dos"));
            escritores[k].setProcessEnvironment(env);
            escritores[k].setProcessChannelMode(QProcess::MergedChannels);
            escritores[k].start(QCoreApplication::applicationFilePath(), {});
        }
        for (QProcess& p : escritores)
            QVERIFY(p.waitForStarted());
        int lecturas = 0;
        QStringList malas;
        while (escritores[0].state() != QProcess::NotRunning || escritores[1].state() != QProcess::NotRunning) {
            if (QFileInfo::exists(archivo)) {
                ++lecturas;
                try {
                    (void)leerArchivoEspacio(archivo);
                } catch (const std::exception& e) {
                    malas << QString::fromUtf8(e.what());
                }
            }
            for (QProcess& p : escritores)
                p.waitForFinished(0);
        }
        for (QProcess& p : escritores) {
            QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0,
                     qPrintable(QStringLiteral("%1 guardados fallidos: %2")
                                    .arg(p.exitCode())
                                    .arg(QString::fromUtf8(p.readAll().right(2000)))));
        }
        QVERIFY2(
            malas.isEmpty(),
            qPrintable(QStringLiteral("%1 de %2 lecturas: %3").arg(malas.size()).arg(lecturas).arg(malas.value(0))));
        QVERIFY(lecturas > 0);
        const ContenidoEspacio final = leerArchivoEspacio(archivo);
        const QString ultimo = QString::number(kGuardadosPorEscritor - 1);
        QVERIFY2(final.negocio == QStringLiteral("Uno ") + ultimo || final.negocio == QStringLiteral("Dos ") + ultimo,
                 qPrintable(final.negocio.value_or(QString())));
        QCOMPARE(prueba::temporales(entorno.carpeta()), QStringList());
    }

    // A file that could not be read is not written by the background save either.
    void archivoIlegibleNoSeEscribeEnSegundoPlano()
    {
        Banco b;
        const QString ruta = b.archivo();
        {
            QFile f(ruta);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("{\"pedidos\":7}");
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Store\\.cargarGuardado: ")));
        QVERIFY(!b.store.cargarGuardado());
        QVERIFY(!b.store.errorDeCarga().isEmpty());
        b.store.negocio = QStringLiteral("Otra");
        b.store.guardarEnSegundoPlano();
        QVERIFY(!b.store.guardandoEnSegundoPlano());
        QCOMPARE(leer(ruta), QByteArray("{\"pedidos\":7}"));
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (const QString carpeta = qEnvironmentVariable(kCarpetaEscritor); !carpeta.isEmpty())
        return escribirComoOtroProceso(carpeta, qEnvironmentVariable(kNombreEscritor));
    TstGuardado t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_guardado.moc"
