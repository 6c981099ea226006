// The list models over the Store: rows by record id through every kind of change, selection kept, the
// search and segment filter, checked with QAbstractItemModelTester and a dump of the rows.

#include "data/clientes_modelo.h"
#include "data/filtro_lista.h"
#include "data/pedidos_modelo.h"
#include "entorno_prueba.h"
#include "volcado.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

struct Banco {
    EntornoPrueba entorno;
    Store store{Store::Semilla::ninguna};

    Banco()
    {
        fecha::fijar(FechaHora::local(2025, 3, 10, 9, 0));
        for (auto [id, nombre, telefono, mayorista] :
             {std::tuple{"c1", "Carmen Rojas", "0414-1", false}, std::tuple{"c2", "Luis Pérez", "0412-2", true},
              std::tuple{"c3", "Ana Díaz", "0416-3", false}}) {
            auto c = std::make_shared<Cliente>();
            c->id = QString::fromUtf8(id);
            c->nombre = QString::fromUtf8(nombre);
            c->telefono = QString::fromUtf8(telefono);
            c->mayorista = mayorista;
            store.clientes.push_back(c);
        }
        orden(0, 10, true);   // #1001
        orden(1, 20, false);  // #1002
        orden(2, 30, true);   // #1003, first in the list
    }

    std::shared_ptr<Pedido> orden(int cliente, double precio, bool pagada)
    {
        return store.crearOrden(*store.clientes[std::size_t(cliente)],
                                {ItemPedido{.productoId = QStringLiteral("x"), .cantidad = 1, .precio = precio}},
                                QStringLiteral("Efectivo"), {}, pagada, 0);
    }
};

const QList<int> rolesPedido{Qt::DisplayRole, PedidosRasgos::rolTotal, rolSegmentos};

QStringList filas(const QAbstractItemModel& m) { return volcarModelo(m, rolesPedido); }

// The ids of the selected rows, in row order.
QStringList seleccion(const QItemSelectionModel& s)
{
    QStringList r;
    QModelIndexList filas = s.selectedRows();
    std::sort(filas.begin(), filas.end());
    for (const QModelIndex& i : filas)
        r << i.data(rolId).toString();
    return r;
}

} // namespace

class TstModelos : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { EntornoPrueba::reiniciarGlobales(); }

    void pedidosSiguenAlStore()
    {
        Banco b;
        PedidosModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(filas(modelo), (QStringList{"#1003 · Ana Díaz | 30 | nuevo", "#1002 · Luis Pérez | 20 | nuevo,porCobrar",
                                             "#1001 · Carmen Rojas | 10 | nuevo"}));
        QItemSelectionModel sel(&modelo);
        sel.select(modelo.index(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel.setCurrentIndex(modelo.index(2), QItemSelectionModel::NoUpdate);
        QSignalSpy puestas(&modelo, &QAbstractItemModel::rowsInserted);
        QSignalSpy quitadas(&modelo, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);

        // A new order: one row at the head.
        b.orden(1, 40, true);
        QCOMPARE(puestas.count(), 1);
        QCOMPARE(puestas.at(0).at(1).toInt(), 0);
        QCOMPARE(puestas.at(0).at(2).toInt(), 0);
        QCOMPARE(seleccion(sel), QStringList{b.store.pedidos[2]->id});

        // A step that changes the state in place, and a notice for another kind that the model ignores.
        b.store.avanzarPedido(*b.store.pedidos[2]);
        const int aplicados = modelo.cambiosAplicados();
        b.store.notifyListeners(TipoRegistro::clientes);
        QCOMPARE(modelo.cambiosAplicados(), aplicados);

        // Deleting the order in the middle.
        b.store.eliminarPedido(*b.store.pedidos[1]);
        QCOMPARE(quitadas.count(), 1);
        QCOMPARE(quitadas.at(0).at(1).toInt(), 1);
        QCOMPARE(filas(modelo), (QStringList{"#1004 · Luis Pérez | 40 | nuevo", "#1002 · Luis Pérez | 20 | preparando,porCobrar",
                                             "#1001 · Carmen Rojas | 10 | nuevo"}));
        QCOMPARE(seleccion(sel), QStringList{b.store.pedidos[1]->id});
        QCOMPARE(sel.currentIndex().data(rolId).toString(), b.store.pedidos[2]->id);

        // A new order of the same records: a layout change; the selection goes with its record.
        const QString elegido = b.store.pedidos[1]->id;
        std::reverse(b.store.pedidos.begin(), b.store.pedidos.end());
        QSignalSpy disposicion(&modelo, &QAbstractItemModel::layoutChanged);
        b.store.notifyListeners(TipoRegistro::pedidos);
        QCOMPARE(disposicion.count(), 1);
        QCOMPARE(filas(modelo), (QStringList{"#1001 · Carmen Rojas | 10 | nuevo", "#1002 · Luis Pérez | 20 | preparando,porCobrar",
                                             "#1004 · Luis Pérez | 40 | nuevo"}));
        QCOMPARE(seleccion(sel), QStringList{elegido});
        QCOMPARE(sel.currentIndex().data(rolId).toString(), b.store.pedidos[0]->id);

        // The workspace read back from its own text: other objects with the same ids, nothing moves.
        b.store.cargado = true;
        QVERIFY(b.store.guardar());
        puestas.clear();
        quitadas.clear();
        QVERIFY(b.store.cargarGuardado());
        QCOMPARE(puestas.count(), 0);
        QCOMPARE(quitadas.count(), 0);
        QCOMPARE(seleccion(sel), QStringList{elegido});
        QCOMPARE(modelo.registro(1), b.store.pedidos[1]);

        // Emptied, then filled again.
        const auto carmen = b.store.clientes.front();
        b.store.reiniciarEspacio();
        QCOMPARE(modelo.rowCount(), 0);
        QVERIFY(seleccion(sel).isEmpty());
        b.store.clientes.push_back(carmen);
        b.orden(0, 5, true);
        QCOMPARE(filas(modelo), QStringList{"#1001 · Carmen Rojas | 5 | nuevo"});
        QCOMPARE(reinicios.count(), 0);
    }

    // Any mix of records that came, went and moved ends in the Store's order, with the signals a view
    // can follow.
    void pedidosMezclados_data()
    {
        QTest::addColumn<QString>("antes");   // one letter per record id
        QTest::addColumn<QString>("despues");
        QTest::newRow("igual") << "abcd" << "abcd";
        QTest::newRow("al final") << "abc" << "abcde";
        QTest::newRow("en medio") << "abcd" << "abxyd";
        QTest::newRow("todo nuevo") << "abc" << "xyz";
        QTest::newRow("vacía") << "abc" << "";
        QTest::newRow("desde vacía") << "" << "abc";
        QTest::newRow("movido y nuevo") << "abcde" << "xeadc";
        QTest::newRow("ids repetidos") << "aab" << "baa";
        QTest::newRow("repetido que se va") << "aaba" << "ab";
    }
    void pedidosMezclados()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        Banco b;
        const auto lista = [](const QString& ids) {
            Lista<Pedido> r;
            for (QChar c : ids) {
                auto p = std::make_shared<Pedido>();
                p->id = c;
                p->cliente = QString(c).toUpper();
                r.push_back(p);
            }
            return r;
        };
        b.store.pedidos = lista(antes);
        PedidosModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel sel(&modelo);
        for (int f = 0; f < modelo.rowCount(); ++f)
            if (despues.contains(antes[f]))
                sel.select(modelo.index(f), QItemSelectionModel::Select);
        // Records that stay keep their objects; the others are new.
        Lista<Pedido> nueva = lista(despues);
        for (auto& p : nueva)
            for (const auto& q : b.store.pedidos)
                if (q->id == p->id && std::find(nueva.begin(), nueva.end(), q) == nueva.end()) {
                    p = q;
                    break;
                }
        b.store.pedidos = nueva;
        b.store.notifyListeners(TipoRegistro::pedidos);
        QStringList ids;
        for (int f = 0; f < modelo.rowCount(); ++f) {
            ids << modelo.index(f).data(rolId).toString();
            QCOMPARE(modelo.registro(f), b.store.pedidos[std::size_t(f)]);
        }
        QCOMPARE(ids.join(QString()), despues);
        for (const QModelIndex& i : sel.selectedIndexes())
            QVERIFY(antes.contains(i.data(rolId).toString()));
    }

    void filtroDePedidos_data()
    {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QStringList>("segmentos");
        QTest::addColumn<QStringList>("numeros");
        QTest::newRow("todo") << "" << QStringList{} << QStringList{"1003", "1002", "1001"};
        QTest::newRow("nombre sin mayúsculas") << "luis" << QStringList{} << QStringList{"1002"};
        QTest::newRow("acento tal cual") << "DÍAZ" << QStringList{} << QStringList{"1003"};
        QTest::newRow("número") << "100" << QStringList{} << QStringList{"1003", "1002", "1001"};
        QTest::newRow("sin recortar") << " rojas" << QStringList{} << QStringList{"1001"};
        QTest::newRow("no cruza nombre y número") << "z1003" << QStringList{} << QStringList{};
        QTest::newRow("por cobrar") << "" << QStringList{"porCobrar"} << QStringList{"1002"};
        QTest::newRow("estado y por cobrar") << "" << QStringList{"nuevo", "porCobrar"} << QStringList{"1002"};
        QTest::newRow("estado sin órdenes") << "" << QStringList{"entregado"} << QStringList{};
        QTest::newRow("texto y estado") << "a" << QStringList{"nuevo"} << QStringList{"1003", "1001"};
    }
    void filtroDePedidos()
    {
        QFETCH(QString, texto);
        QFETCH(QStringList, segmentos);
        QFETCH(QStringList, numeros);
        Banco b;
        PedidosModel modelo(b.store);
        FiltroLista filtro;
        filtro.setSourceModel(&modelo);
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setTexto(texto);
        filtro.setSegmentos(segmentos);
        QCOMPARE(volcarModelo(filtro, {PedidosRasgos::rolNumero}), numeros);
    }

    // The filter follows the Store: an order that stops owing leaves "por cobrar", a new one that owes
    // comes in.
    void filtroSigueAlStore()
    {
        Banco b;
        PedidosModel modelo(b.store);
        FiltroLista filtro;
        filtro.setSourceModel(&modelo);
        QAbstractItemModelTester probador(&filtro, QAbstractItemModelTester::FailureReportingMode::QtTest);
        filtro.setSegmentos({QStringLiteral("porCobrar")});
        b.orden(0, 7, false);
        QCOMPARE(volcarModelo(filtro, {PedidosRasgos::rolNumero}), (QStringList{"1004", "1002"}));
        b.store.registrarAbono(*b.store.clientes[1], QStringLiteral("Efectivo"), 20);
        QCOMPARE(volcarModelo(filtro, {PedidosRasgos::rolNumero}), QStringList{"1004"});
    }

    void clientes()
    {
        Banco b;
        ClientesModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<int> roles{rolId, Qt::DisplayRole, ClientesRasgos::rolTelefono, ClientesRasgos::rolDebe,
                               rolSegmentos};
        QCOMPARE(volcarModelo(modelo, roles), (QStringList{"c1 | Carmen Rojas | 0414-1 | 0 | ",
                                                           "c2 | Luis Pérez | 0412-2 | 20 | mayorista",
                                                           "c3 | Ana Díaz | 0416-3 | 0 | "}));
        QSignalSpy cambiadas(&modelo, &QAbstractItemModel::dataChanged);
        b.store.clientes[0]->telefono = QStringLiteral("0424-9");
        b.store.notifyListeners(TipoRegistro::clientes);
        QCOMPARE(cambiadas.count(), 1);
        auto nuevo = std::make_shared<Cliente>();
        nuevo->id = QStringLiteral("c4");
        nuevo->nombre = QStringLiteral("Rosa");
        b.store.clientes.push_back(nuevo);
        b.store.notifyListeners(TipoRegistro::clientes);
        FiltroLista filtro;
        filtro.setSourceModel(&modelo);
        filtro.setTexto(QStringLiteral("0424"));
        QCOMPARE(volcarModelo(filtro, roles), QStringList{"c1 | Carmen Rojas | 0424-9 | 0 | "});
        filtro.setTexto({});
        filtro.setSegmentos({QStringLiteral("mayorista")});
        QCOMPARE(volcarModelo(filtro, {rolId}), QStringList{"c2"});
        QCOMPARE(volcarModelo(modelo, {rolId}), (QStringList{"c1", "c2", "c3", "c4"}));
    }
};

QTEST_GUILESS_MAIN(TstModelos)
#include "tst_modelos.moc"
