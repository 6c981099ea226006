// Every arrow in src/ points down: a folder includes only its own layer and the layers below it, and no
// two folders (each family of screens/ counts as a folder) reach each other. The layers are written once,
// in `kCapas`; a new folder fails here until it is given its place. And every namespace is named after
// its file, so that a name tells where it is written.

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <functional>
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
// view (raiz/, and app.* at the top of src/) comes last. A folder inside one of these (data/archivo/, the
// workspace file's engine) is in its layer.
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

// Calls `linea` with every line of every source under `raiz` (relative path, number from 1, text).
void cadaLinea(const QString& raiz, const std::function<void(const QString&, int, const QString&)>& linea)
{
    QDirIterator it(raiz, {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("*.h.in")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            qFatal("no se puede leer %s", qPrintable(f.fileName()));
        const QString archivo = f.fileName().mid(raiz.size() + 1);
        int n = 0;
        while (!f.atEnd())
            linea(archivo, ++n, QString::fromUtf8(f.readLine()));
    }
}

QList<Inclusion> leerInclusiones(const QString& raiz)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QList<Inclusion> inclusiones;
    cadaLinea(raiz, [&](const QString& archivo, int linea, const QString& texto) {
        const auto m = include.match(texto);
        if (m.hasMatch())
            inclusiones.push_back({archivo, linea, m.captured(1)});
    });
    return inclusiones;
}

// ---- Namespaces ---------------------------------------------------------------------------------------

struct Espacio {
    QString archivo; // relative to src/
    int linea = 0;
    QString texto; // the line as written
};

// A namespace is named after the file it sits in: its name, the parts of a nested one joined by "_", is the
// file's name or the start of it up to a "_" (`pedidos` in pedidos_logica.h, `pdf` in pdf_bloques.h,
// `pdf::letra` in pdf_letra.h). The `*_metricas.h` files hold the theme's measures and type steps, under
// `metrica` and `rampa`; an alias is `m` for a `metrica` namespace or `r` for a `rampa` one, nothing else.
QStringList espaciosMalos(const QList<Espacio>& espacios)
{
    static const QRegularExpression abre(
        QStringLiteral("^\\s*namespace\\s+([A-Za-z_]\\w*(?:::[A-Za-z_]\\w*)*)\\s*\\{"));
    static const QRegularExpression alias(QStringLiteral("^\\s*namespace\\s+(\\w+)\\s*=\\s*([\\w:]+)\\s*;"));
    QStringList quejas;
    for (const Espacio& e : espacios) {
        const QString donde = e.archivo + QLatin1Char(':') + QString::number(e.linea) + QStringLiteral(": ");
        const QString nombreArchivo = e.archivo.section(QLatin1Char('/'), -1);
        const QString base = nombreArchivo.section(QLatin1Char('.'), 0, 0);
        if (const auto a = alias.match(e.texto); a.hasMatch()) {
            const QString corto = a.captured(1), destino = a.captured(2).section(QStringLiteral("::"), 0, 0);
            if (!(corto == QLatin1String("m") && destino == QLatin1String("metrica"))
                && !(corto == QLatin1String("r") && destino == QLatin1String("rampa")))
                quejas << donde + QStringLiteral("alias ") + corto + QStringLiteral(" = ") + a.captured(2)
                              + QStringLiteral(" (solo m = metrica…, r = rampa…)");
            continue;
        }
        const auto n = abre.match(e.texto);
        if (!n.hasMatch())
            continue;
        const QString nombre = n.captured(1);
        const QString raiz = nombre.section(QStringLiteral("::"), 0, 0);
        if (nombreArchivo.endsWith(QLatin1String("_metricas.h"))
            && (raiz == QLatin1String("metrica") || raiz == QLatin1String("rampa")))
            continue;
        const QString unido = QString(nombre).replace(QStringLiteral("::"), QStringLiteral("_"));
        if (base == unido || base.startsWith(unido + QLatin1Char('_')))
            continue;
        quejas << donde + QStringLiteral("namespace ") + nombre + QStringLiteral(" no es el prefijo de ")
                      + nombreArchivo;
    }
    return quejas;
}

QList<Espacio> leerEspacios(const QString& raiz)
{
    static const QRegularExpression espacio(QStringLiteral("^\\s*namespace\\s+\\w"));
    QList<Espacio> espacios;
    cadaLinea(raiz, [&](const QString& archivo, int linea, const QString& texto) {
        if (espacio.match(texto).hasMatch())
            espacios.push_back({archivo, linea, texto});
    });
    return espacios;
}

// A table's "file|text" rows as the lines read from the tree, numbered from 1.
template<class Linea>
QList<Linea> deFilas(const QStringList& filas)
{
    QList<Linea> lineas;
    for (const QString& fila : filas)
        lineas.push_back({fila.section(QLatin1Char('|'), 0, 0), int(lineas.size()) + 1,
                          fila.section(QLatin1Char('|'), 1)});
    return lineas;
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
        // The workspace file's engine (data/archivo/) is in data's layer: the Store keeps its file through it and
        // it reads and writes the Store's records, so the two include each other; it reaches nothing above data,
        // and the layers above reach it as they reach data.
        QTest::newRow("data/archivo")
            << QStringList{"data/archivo/guardado.cpp|data/store.h",
                           "data/store.h|data/archivo/guardado.h",
                           "data/archivo/json.h|data/fecha.h",
                           "data/archivo/store_archivo.cpp|base/rutas.h",
                           "nube/sync_tipos.cpp|data/archivo/tabla_tipos.h",
                           "data/archivo/json.cpp|moneda/tasa.h"}
            << QStringList{"data/archivo/json.cpp:6 → moneda/tasa.h: data (núcleo) está debajo de moneda"};
        QTest::newRow("carpeta nueva") << QStringList{"nueva/x.cpp|data/store.h"}
                                       << QStringList{"nueva/x.cpp:1 → data/store.h: carpeta sin capa (nueva)"};
    }

    void reglas()
    {
        QFETCH(QStringList, inclusiones);
        QFETCH(QStringList, quejas);
        QCOMPARE(flechasMalas(deFilas<Inclusion>(inclusiones)), quejas);
    }

    void espacios_data()
    {
        // "file|line" pairs, and the complaints expected.
        QTest::addColumn<QStringList>("lineas");
        QTest::addColumn<QStringList>("quejas");
        QTest::newRow("prefijos")
            << QStringList{"screens/pedidos/pedidos_logica.h|namespace pedidos {",
                           "screens/pedidos/pedido_formulario_logica.cpp|namespace pedido_formulario {",
                           "screens/clientes/clientes_pagos_logica.h|namespace clientes {",
                           "config/ajustes.h.in|namespace ajustes {",
                           "documentos/pdf_letra.h|namespace pdf::letra {",
                           "screens/pedidos/pedidos_metricas.h|namespace metrica::pedidos {",
                           "theme/t_theme_metricas.h|namespace rampa {",
                           "screens/agenda/agenda_screen.cpp|namespace m = metrica::agenda;",
                           "shell/admin_shell.cpp|    namespace r = rampa::shell;",
                           "data/store.cpp|namespace {",
                           "documentos/nota_entrega.cpp|using namespace pdf;"}
            << QStringList{};
        QTest::newRow("otro nombre") << QStringList{"widgets/ui_tarjeta.h|namespace onda {"}
                                     << QStringList{
                                            "widgets/ui_tarjeta.h:1: namespace onda no es el prefijo de ui_tarjeta.h"};
        QTest::newRow("prefijo a medias")
            << QStringList{"screens/pedidos/pedido_fila.h|namespace pedidos {",
                           "documentos/pdf_letras.h|namespace pdf::letra {"}
            << QStringList{"screens/pedidos/pedido_fila.h:1: namespace pedidos no es el prefijo de pedido_fila.h",
                           "documentos/pdf_letras.h:2: namespace pdf::letra no es el prefijo de pdf_letras.h"};
        // A type of another namespace named ahead of its header counts too: the header is included instead.
        QTest::newRow("declaracion adelantada")
            << QStringList{"data/store.h|namespace guardado {"}
            << QStringList{"data/store.h:1: namespace guardado no es el prefijo de store.h"};
        QTest::newRow("medidas fuera de su archivo")
            << QStringList{"screens/pedidos/pedidos_screen.cpp|namespace metrica::pedidos {"}
            << QStringList{"screens/pedidos/pedidos_screen.cpp:1: namespace metrica::pedidos no es el prefijo de "
                           "pedidos_screen.cpp"};
        QTest::newRow("alias") << QStringList{"screens/pedidos/pedidos_screen.cpp|namespace pf = pedido_formulario;",
                                              "screens/agenda/agenda_screen.cpp|namespace m = rampa::agenda;"}
                               << QStringList{"screens/pedidos/pedidos_screen.cpp:1: alias pf = pedido_formulario "
                                              "(solo m = metrica…, r = rampa…)",
                                              "screens/agenda/agenda_screen.cpp:2: alias m = rampa::agenda "
                                              "(solo m = metrica…, r = rampa…)"};
    }

    void espacios()
    {
        QFETCH(QStringList, lineas);
        QFETCH(QStringList, quejas);
        QCOMPARE(espaciosMalos(deFilas<Espacio>(lineas)), quejas);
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

    void espaciosDelArbol()
    {
        const QList<Espacio> espacios = leerEspacios(QStringLiteral(TENDALIA_FUENTES));
        QVERIFY(espacios.size() > 100);
        const QStringList quejas = espaciosMalos(espacios);
        for (const QString& q : quejas)
            qWarning("%s", qPrintable(q));
        QCOMPARE(quejas.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TstCapas)
#include "tst_capas.moc"
