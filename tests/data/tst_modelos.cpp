// The list models over the Store: rows by record id through every kind of change, selection kept, the
// search and segment filter, checked with QAbstractItemModelTester and a dump of the rows.

#include "data/filtro_lista.h"
#include "screens/movimientos/movimientos_modelo.h"
#include "modelos_prueba.h"
#include "entorno_prueba.h"
#include "registros_prueba.h"
#include "screens/movimientos/movimientos_modelo.h"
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
        orden(0, 10, true);  // #1001
        orden(1, 20, false); // #1002
        orden(2, 30, true);  // #1003, first in the list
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

// A list before and after, one letter per record: for the kinds with ids the letter is the id, for
// movements the record object (a letter twice is the same movement twice in the list).
void mezclas()
{
    QTest::addColumn<QString>("antes");
    QTest::addColumn<QString>("despues");
    QTest::newRow("igual") << "abcd"
                           << "abcd";
    QTest::newRow("al final") << "abc"
                              << "abcde";
    QTest::newRow("en medio") << "abcd"
                              << "abxyd";
    QTest::newRow("todo nuevo") << "abc"
                                << "xyz";
    QTest::newRow("vacía") << "abc"
                           << "";
    QTest::newRow("desde vacía") << ""
                                 << "abc";
    QTest::newRow("movido y nuevo") << "abcde"
                                    << "xeadc";
    QTest::newRow("repetidos") << "aab"
                               << "baa";
    QTest::newRow("repetido que se va") << "aaba"
                                        << "ab";
}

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

const QList<int> rolesMovimiento{Qt::DisplayRole, MovimientosRasgos::rolDetalle, MovimientosRasgos::rolCantidad,
                                 rolSegmentos};

// The movements of `m` in a view's selection, as their reasons, in row order.
QStringList motivosElegidos(const QItemSelectionModel& s, const MovimientosModel& m)
{
    QStringList r;
    QModelIndexList filas = s.selectedRows();
    std::sort(filas.begin(), filas.end());
    for (const QModelIndex& i : filas)
        r << m.registro(i.row())->motivo;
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
        QCOMPARE(filas(modelo),
                 (QStringList{"#1003 · Ana Díaz | 30 | nuevo", "#1002 · Luis Pérez | 20 | nuevo,porCobrar",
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
        QCOMPARE(filas(modelo),
                 (QStringList{"#1004 · Luis Pérez | 40 | nuevo", "#1002 · Luis Pérez | 20 | preparando,porCobrar",
                              "#1001 · Carmen Rojas | 10 | nuevo"}));
        QCOMPARE(seleccion(sel), QStringList{b.store.pedidos[1]->id});
        QCOMPARE(sel.currentIndex().data(rolId).toString(), b.store.pedidos[2]->id);

        // A new order of the same records: a layout change; the selection goes with its record.
        const QString elegido = b.store.pedidos[1]->id;
        std::reverse(b.store.pedidos.begin(), b.store.pedidos.end());
        QSignalSpy disposicion(&modelo, &QAbstractItemModel::layoutChanged);
        b.store.notifyListeners(TipoRegistro::pedidos);
        QCOMPARE(disposicion.count(), 1);
        QCOMPARE(filas(modelo),
                 (QStringList{"#1001 · Carmen Rojas | 10 | nuevo", "#1002 · Luis Pérez | 20 | preparando,porCobrar",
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
    void pedidosMezclados_data() { mezclas(); }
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

    // Movements carry no id: their rows go by record object, through a movement recorded, one edited in
    // place, one gone and another kind's notice, with a row per step as a view sees it and no reset.
    void movimientosPorRegistro()
    {
        Banco b;
        const auto arroz = agregar(b.store.productos, Producto{.id = "p1", .nombre = "Arroz", .stock = 10});
        b.store.usuario = QStringLiteral("Ana");
        b.store.registrarMovimiento(*arroz, TipoMovimiento::entrada, QStringLiteral("Compra 1"), QString(), 5);
        b.store.registrarMovimiento(*arroz, TipoMovimiento::salida, QStringLiteral("Orden #1001"), QString(), 2);
        MovimientosModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QString menos = QString(QChar(0x2212));
        QCOMPARE(volcarModelo(modelo, rolesMovimiento),
                 (QStringList{"Arroz | Orden #1001 · Ana · ahora | " + menos + "2 | salida",
                              "Arroz | Compra 1 · Ana · ahora | +5 | entrada"}));
        QItemSelectionModel sel(&modelo);
        sel.select(modelo.index(1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        sel.setCurrentIndex(modelo.index(0), QItemSelectionModel::NoUpdate);
        QSignalSpy puestas(&modelo, &QAbstractItemModel::rowsInserted);
        QSignalSpy quitadas(&modelo, &QAbstractItemModel::rowsRemoved);
        QSignalSpy cambiadas(&modelo, &QAbstractItemModel::dataChanged);
        QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
        QSignalSpy disposicion(&modelo, &QAbstractItemModel::layoutChanged);

        // A count recorded: one row at the head, the others keep their selection.
        b.store.registrarMovimiento(*arroz, TipoMovimiento::ajuste, QStringLiteral("Conteo"), QString(), 12);
        QCOMPARE(puestas.count(), 1);
        QCOMPARE(puestas.at(0).at(1).toInt(), 0);
        QCOMPARE(puestas.at(0).at(2).toInt(), 0);
        QCOMPARE(volcarModelo(modelo, rolesMovimiento),
                 (QStringList{"Arroz | Conteo · Ana · ahora | = 12 | ajuste",
                              "Arroz | Orden #1001 · Ana · ahora | " + menos + "2 | salida",
                              "Arroz | Compra 1 · Ana · ahora | +5 | entrada"}));
        QCOMPARE(motivosElegidos(sel, modelo), QStringList{"Compra 1"});
        QCOMPARE(modelo.registro(sel.currentIndex().row())->motivo, QStringLiteral("Orden #1001"));

        // One edited in place: the same rows, reported changed.
        cambiadas.clear();
        b.store.movimientos[1]->cantidad = 3;
        b.store.movimientos[1]->talla = QStringLiteral("M");
        b.store.notifyListeners(TipoRegistro::movimientos);
        QCOMPARE(cambiadas.count(), 1);
        QCOMPARE(puestas.count(), 1);
        QCOMPARE(quitadas.count(), 0);
        QCOMPARE(volcarModelo(modelo, rolesMovimiento),
                 (QStringList{"Arroz | Conteo · Ana · ahora | = 12 | ajuste",
                              "Arroz | Talla M · Orden #1001 · Ana · ahora | " + menos + "3 | salida",
                              "Arroz | Compra 1 · Ana · ahora | +5 | entrada"}));

        // A notice of another kind leaves the rows alone; the product's name changes only on the call that
        // reports every row changed.
        const int aplicados = modelo.cambiosAplicados();
        arroz->nombre = QStringLiteral("Arroz blanco");
        b.store.notifyListeners(TipoRegistro::productos);
        QCOMPARE(modelo.cambiosAplicados(), aplicados);
        cambiadas.clear();
        modelo.todasCambiaron();
        QCOMPARE(cambiadas.count(), 1);
        QCOMPARE(cambiadas.at(0).at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(cambiadas.at(0).at(1).value<QModelIndex>().row(), 2);

        // The one in the middle gone, and its row with it; the selection stays on its record.
        const auto quitado = b.store.movimientos[1];
        b.store.movimientos.erase(b.store.movimientos.begin() + 1);
        b.store.notifyListeners(TipoRegistro::movimientos);
        QCOMPARE(quitadas.count(), 1);
        QCOMPARE(quitadas.at(0).at(1).toInt(), 1);
        QCOMPARE(quitadas.at(0).at(2).toInt(), 1);
        QCOMPARE(volcarModelo(modelo, rolesMovimiento),
                 (QStringList{"Arroz blanco | Conteo · Ana · ahora | = 12 | ajuste",
                              "Arroz blanco | Compra 1 · Ana · ahora | +5 | entrada"}));
        QCOMPARE(motivosElegidos(sel, modelo), QStringList{"Compra 1"});
        QVERIFY(!sel.currentIndex().isValid() || modelo.registro(sel.currentIndex().row()) != quitado);

        // The same movements in another order: a layout change that moves the selection along.
        std::reverse(b.store.movimientos.begin(), b.store.movimientos.end());
        b.store.notifyListeners(TipoRegistro::movimientos);
        QCOMPARE(disposicion.count(), 1);
        QCOMPARE(volcarModelo(modelo, {MovimientosRasgos::rolCantidad}), (QStringList{"+5", "= 12"}));
        QCOMPARE(motivosElegidos(sel, modelo), QStringList{"Compra 1"});
        QCOMPARE(sel.selectedRows().value(0).row(), 0);
        QCOMPARE(reinicios.count(), 0);
    }

    // Any mix of movements that came, went and moved ends in the Store's order, each row on its own
    // record, the same record twice in the list included.
    void movimientosMezclados_data() { mezclas(); }
    void movimientosMezclados()
    {
        QFETCH(QString, antes);
        QFETCH(QString, despues);
        Banco b;
        QHash<QChar, std::shared_ptr<Movimiento>> objetos;
        const auto lista = [&](const QString& letras) {
            Lista<Movimiento> r;
            for (QChar c : letras) {
                auto& m = objetos[c];
                if (!m)
                    m = registro(Movimiento{.motivo = c});
                r.push_back(m);
            }
            return r;
        };
        b.store.movimientos = lista(antes);
        MovimientosModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reinicios(&modelo, &QAbstractItemModel::modelReset);
        b.store.movimientos = lista(despues);
        b.store.notifyListeners(TipoRegistro::movimientos);
        QString motivos;
        for (int f = 0; f < modelo.rowCount(); ++f) {
            motivos += modelo.registro(f)->motivo;
            QCOMPARE(modelo.registro(f), b.store.movimientos[std::size_t(f)]);
        }
        QCOMPARE(motivos, despues);
        QCOMPARE(reinicios.count(), 0);
    }

    void clientes()
    {
        Banco b;
        ClientesModel modelo(b.store);
        QAbstractItemModelTester probador(&modelo, QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QList<int> roles{rolId, Qt::DisplayRole, ClientesRasgos::rolTelefono, ClientesRasgos::rolDebe,
                               rolSegmentos};
        QCOMPARE(volcarModelo(modelo, roles),
                 (QStringList{"c1 | Carmen Rojas | 0414-1 | 0 | ", "c2 | Luis Pérez | 0412-2 | 20 | mayorista",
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
