// Every arrow in src/ points down: a folder includes only its own layer and the layers below it, and no
// two folders (each family of screens/ counts as a folder) reach each other. The layers are written once,
// in `kCapas`; a new folder fails here until it is given its place.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <map>
#include <set>

namespace {

struct Capa {
    const char* carpeta;
    int nivel;
    bool vista; // in tendalia_ui
};

// Lowest first. The core (records, services, documents, charts) knows nothing of views; among the views,
// the shared widgets come before the screens, the screens before the shell that hosts them, and the root
// view (raiz/, and app.* at the top of src/) comes last.
constexpr Capa kCapas[] = {
    {"base", 0, false},  {"config", 0, false}, {"data", 1, false},    {"moneda", 2, false},     {"avisos", 2, false},
    {"nube", 3, false},  {"cuenta", 4, false}, {"soporte", 5, false}, {"documentos", 5, false}, {"graficos", 5, false},
    {"theme", 6, true},  {"widgets", 7, true}, {"vendedor", 8, true}, {"bienvenida", 8, true},  {"screens", 9, true},
    {"shell", 10, true}, {"raiz", 11, true},   {"app", 12, true},
};

const Capa* capaDe(const QString& carpeta)
{
    for (const Capa& c : kCapas)
        if (carpeta == QLatin1String(c.carpeta))
            return &c;
    return nullptr;
}

struct Inclusion {
    QString archivo; // relative to src/
    int linea = 0;
    QString incluido; // as written
};

// The folder a path belongs to: its first component, or its first two under screens/ (one per family);
// the files at the top of src/ are the app's.
QString nodoDe(const QString& ruta)
{
    const QStringList partes = ruta.split(QLatin1Char('/'));
    if (partes.size() == 1)
        return QStringLiteral("app");
    if (partes[0] == QLatin1String("screens") && partes.size() > 2)
        return partes[0] + QLatin1Char('/') + partes[1];
    return partes[0];
}

QString capaDeNodo(const QString& nodo) { return nodo.section(QLatin1Char('/'), 0, 0); }

// Includes are written from src/ ("data/store.h"); one without a folder is a file beside the includer
// (a moc file, app.h).
QString nodoIncluido(const Inclusion& i)
{
    return i.incluido.contains(QLatin1Char('/')) ? nodoDe(i.incluido) : nodoDe(i.archivo);
}

QString donde(const Inclusion& i)
{
    return i.archivo + QLatin1Char(':') + QString::number(i.linea) + QStringLiteral(" → ") + i.incluido;
}

// One line per arrow that runs up or into a folder the table does not know, then one per group of
// folders that reach each other.
QStringList flechasMalas(const QList<Inclusion>& inclusiones)
{
    QStringList quejas;
    std::map<QString, std::map<QString, const Inclusion*>> grafo; // from → to → first include seen
    for (const Inclusion& i : inclusiones) {
        const QString desde = nodoDe(i.archivo), hacia = nodoIncluido(i);
        const Capa* a = capaDe(capaDeNodo(desde));
        const Capa* b = capaDe(capaDeNodo(hacia));
        if (!a || !b) {
            quejas << donde(i) + QStringLiteral(": carpeta sin capa (") + (a ? hacia : desde) + QLatin1Char(')');
            continue;
        }
        if (b->nivel > a->nivel)
            quejas << donde(i) + QStringLiteral(": ") + desde + (a->vista ? QString() : QStringLiteral(" (núcleo)"))
                          + QStringLiteral(" está debajo de ") + hacia
                          + (b->vista ? QStringLiteral(" (vista)") : QString());
        // An arrow that runs up is named above; a cycle is then looked for among the others, which
        // stay inside one layer.
        else if (desde != hacia)
            grafo[desde].emplace(hacia, &i);
    }

    // Which folders each folder reaches, directly or not.
    std::map<QString, std::set<QString>> alcance;
    for (const auto& [desde, salidas] : grafo) {
        std::set<QString>& vistos = alcance[desde];
        QStringList pendientes;
        for (const auto& par : salidas)
            pendientes << par.first;
        while (!pendientes.isEmpty()) {
            const QString n = pendientes.takeLast();
            if (!vistos.insert(n).second)
                continue;
            const auto it = grafo.find(n);
            if (it != grafo.end())
                for (const auto& par : it->second)
                    pendientes << par.first;
        }
    }
    std::set<QString> yaEnCiclo;
    for (const auto& [nodo, alcanza] : alcance) {
        if (yaEnCiclo.count(nodo) || !alcanza.count(nodo))
            continue;
        QStringList ciclo;
        for (const QString& otro : alcanza) {
            const auto vuelta = alcance.find(otro);
            if (vuelta != alcance.end() && vuelta->second.count(nodo))
                ciclo << otro;
        }
        QStringList pruebas;
        for (const QString& a : ciclo) {
            yaEnCiclo.insert(a);
            for (const auto& [b, inclusion] : grafo[a])
                if (ciclo.contains(b))
                    pruebas << donde(*inclusion);
        }
        quejas << QStringLiteral("ciclo entre ") + ciclo.join(QStringLiteral(", ")) + QStringLiteral(": ")
                      + pruebas.join(QStringLiteral("; "));
    }
    return quejas;
}

QList<Inclusion> leerInclusiones(const QString& raiz)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QList<Inclusion> inclusiones;
    QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("no se puede leer %s", qPrintable(f.fileName()));
        const QString archivo = f.fileName().mid(raiz.size() + 1);
        int linea = 0;
        while (!f.atEnd()) {
            ++linea;
            const auto m = include.match(QString::fromUtf8(f.readLine()));
            if (m.hasMatch())
                inclusiones.push_back({archivo, linea, m.captured(1)});
        }
    }
    return inclusiones;
}

} // namespace

class TstCapas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reglas_data()
    {
        // "file|include" pairs, and the complaints expected (a prefix of each is enough).
        QTest::addColumn<QStringList>("inclusiones");
        QTest::addColumn<QStringList>("quejas");
        QTest::newRow("hacia abajo")
            << QStringList{"screens/pedidos/pedidos_screen.h|widgets/ui.h",
                           "shell/secciones.cpp|screens/pedidos/pedidos_screen.h",
                           "widgets/ui.h|data/store.h",
                           "app.cpp|app.h",
                           "nube/imagenes.cpp|imagenes.moc",
                           "screens/compras/compras_formulario.cpp|screens/productos/producto_editor.h"}
            << QStringList{};
        QTest::newRow("nucleo incluye vista")
            << QStringList{"graficos/graficos_pintar.cpp|theme/t_theme_metricas.h"}
            << QStringList{
                   "graficos/graficos_pintar.cpp:1 → theme/t_theme_metricas.h: graficos (núcleo) está debajo de theme (vista)"};
        QTest::newRow("data incluye screens")
            << QStringList{"data/productos_modelo.h|screens/productos/productos_logica.h"}
            << QStringList{
                   "data/productos_modelo.h:1 → screens/productos/productos_logica.h: data (núcleo) está debajo de screens/productos (vista)"};
        QTest::newRow("screens incluye shell")
            << QStringList{"screens/pedidos/pedidos_screen.h|shell/admin_shell.h"}
            << QStringList{
                   "screens/pedidos/pedidos_screen.h:1 → shell/admin_shell.h: screens/pedidos está debajo de shell (vista)"};
        QTest::newRow("ciclo en una capa")
            << QStringList{"soporte/a.cpp|soporte/a.h", "soporte/a.cpp|documentos/b.h", "documentos/b.cpp|soporte/a.h"}
            << QStringList{
                   "ciclo entre documentos, soporte: documentos/b.cpp:3 → soporte/a.h; soporte/a.cpp:2 → documentos/b.h"};
        QTest::newRow("ciclo entre familias")
            << QStringList{"screens/a/a_screen.cpp|screens/b/b_fila.h", "screens/b/b_fila.cpp|screens/c/c.h",
                           "screens/c/c.cpp|screens/a/a_formulario.h"}
            << QStringList{
                   "ciclo entre screens/a, screens/b, screens/c: screens/a/a_screen.cpp:1 → screens/b/b_fila.h; "
                   "screens/b/b_fila.cpp:2 → screens/c/c.h; screens/c/c.cpp:3 → screens/a/a_formulario.h"};
        QTest::newRow("carpeta nueva") << QStringList{"nueva/x.cpp|data/store.h"}
                                       << QStringList{"nueva/x.cpp:1 → data/store.h: carpeta sin capa (nueva)"};
    }

    void reglas()
    {
        QFETCH(QStringList, inclusiones);
        QFETCH(QStringList, quejas);
        QList<Inclusion> lista;
        for (const QString& par : inclusiones)
            lista.push_back({par.section(QLatin1Char('|'), 0, 0), int(lista.size()) + 1,
                             par.section(QLatin1Char('|'), 1)});
        QCOMPARE(flechasMalas(lista), quejas);
    }

    // The tree as it is.
    void fuentes()
    {
        const QList<Inclusion> inclusiones = leerInclusiones(QStringLiteral(TENDALIA_FUENTES));
        QVERIFY(inclusiones.size() > 1000);
        const QStringList quejas = flechasMalas(inclusiones);
        for (const QString& q : quejas)
            qWarning("%s", qPrintable(q));
        QCOMPARE(quejas.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstCapas)
#include "tst_capas.moc"
