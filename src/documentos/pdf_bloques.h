#pragma once
// The block layout the documents are drawn with: texts that wrap, boxes, rows and columns, images,
// and a flow of blocks that is cut into pages. Everything is laid out first (so the footer knows the
// page count) and painted afterwards; sizes are PDF points on a 72 dpi writer.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;

namespace pdf {

// Building a document could not go on (a font that did not load).
class ErrorDocumento : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class Alinear { inicio, centro, fin, estirar };

// Part of a paragraph in one style.
struct Run {
    QString texto;
    double tam = 9;
    bool negrita = false;
    QColor color = Qt::black;
    bool tachado = false;
};

// The two fonts of a document, measured against the device that will paint them: the same metrics for
// laying out and for painting. A document measures the same words over and over (dates, amounts, the
// words of its captions), so the width of each short text is measured once per size and weight and
// then remembered; one Medidor belongs to one document on one thread.
class Medidor {
public:
    Medidor(QString familiaRegular, QString familiaNegrita, QPaintDevice* dispositivo);

    const QFont& fuente(double tam, bool negrita) const;
    const QFontMetricsF& metricas(double tam, bool negrita) const;
    // A text longer than kTramo is measured in stretches of at most that many code units, cut between
    // letters, and the widths added: the font engine is never handed a text of unbounded length.
    double ancho(QStringView texto, double tam, bool negrita) const;
    // The same, except that it may stop as soon as the width passes `limite` and give what it has.
    double anchoHasta(QStringView texto, double tam, bool negrita, double limite) const;

    // Texts up to this long are measured in one go.
    static constexpr qsizetype kTramo = 256;
    // Widths of texts up to this long are remembered: words, amounts, dates, letters.
    static constexpr qsizetype kRecordado = 48;

private:
    // Looked up by a view into the text being laid out, with no copy of it.
    struct HashVista {
        using is_transparent = void;
        std::size_t operator()(QStringView t) const { return qHash(t); }
    };
    struct IgualVista {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const { return a == b; }
    };
    struct Estilo {
        QFont fuente;
        QFontMetricsF metricas;
        std::unordered_map<QString, double, HashVista, IgualVista> anchos;
    };
    Estilo& estilo(double tam, bool negrita) const;
    double anchoCorto(Estilo& e, QStringView texto) const;

    QString _regular;
    QString _negrita;
    QPaintDevice* _dispositivo;
    mutable std::map<std::pair<int, bool>, std::unique_ptr<Estilo>> _estilos;
};

// What the fonts were asked to measure, and on which thread the last document was laid out and
// written: tests check that a text costs what its length costs, and that the work stays off the UI thread.
struct SondaMedidas {
    std::atomic<qint64> medidas{0};    // calls into the font metrics
    std::atomic<qint64> caracteres{0}; // code units they were given
    std::atomic<Qt::HANDLE> hiloEscritura{nullptr};
};
SondaMedidas& sondaMedidas();

// One line of a laid-out paragraph: pieces of the runs, each at its x from the line's start.
struct Trozo {
    int run = 0;
    QString texto;
    double x = 0;
    double ancho = 0;
};
struct LineaTexto {
    std::vector<Trozo> trozos;
    double ancho = 0;   // without the trailing space
    double ascenso = 0; // baseline from the line's top
    double alto = 0;
};

// Breaks the runs into lines no wider than `ancho`, at spaces, and inside a word only when the word alone
// is wider than the line (between letters, at least one a line); "\n" breaks a line. With `maxLineas`
// above 0 the lines after it are dropped. It costs what the text's length costs.
std::vector<LineaTexto> partirTexto(const Medidor& m, const std::vector<Run>& runs, double ancho, int maxLineas = 0);

class Nodo {
public:
    virtual ~Nodo() = default;
    // The width the content asks for when nothing limits it.
    virtual double anchoNatural(const Medidor& m) const = 0;
    virtual double alto(const Medidor& m, double ancho) const = 0;
    // Only what lies inside the painter's clip, when it has one, is painted (a block that goes on over
    // pages is painted once per page, clipped to the part that page shows).
    virtual void pintar(QPainter& p, const Medidor& m, const QRectF& r) const = 0;
    // Where the node, painted `ancho` wide and `alto` high, may be cut across so that no line of text
    // is split: of such heights, the furthest down that is not below `y`; 0 when there is none. A node
    // that cannot be cut gives 0 for any `y` inside it.
    virtual double corte(const Medidor& m, double ancho, double alto, double y) const;
    // False for an empty box: it takes no room, and the spacing around it in a column goes with it.
    virtual bool ocupa() const { return true; }
};
using NodoP = std::shared_ptr<const Nodo>;

// A paragraph. An empty text still takes one line of its first run's size.
NodoP texto(std::vector<Run> runs, Alinear alinear = Alinear::inicio, int maxLineas = 0);
NodoP texto(const QString& t, double tam, bool negrita = false, QColor color = Qt::black,
            Alinear alinear = Alinear::inicio, int maxLineas = 0);

struct EstiloCaja {
    std::optional<QColor> relleno{};
    std::optional<QColor> borde{};
    double grosorBorde = 1;
    double radio = 0;
    QMarginsF margen{};                  // inside the border
    std::optional<double> ancho{};       // fixed outer width
    std::optional<double> alto{};        // fixed outer height (the content is clipped to it)
    std::optional<double> anchoMaximo{}; // caps the width it asks for in a row (long names wrap)
    Alinear horizontal = Alinear::estirar;
    Alinear vertical = Alinear::inicio;
};
NodoP caja(NodoP hijo, EstiloCaja estilo);

// How a row shares its width: a fixed width, a share of what the others leave (weighted), or the
// content's own width (never more than what is left).
struct Ancho {
    enum class Tipo { fijo, libre, natural };
    Tipo tipo = Tipo::libre;
    double valor = 1;
    static Ancho fijo(double puntos) { return {Tipo::fijo, puntos}; }
    static Ancho libre(double peso = 1) { return {Tipo::libre, peso}; }
    static Ancho natural() { return {Tipo::natural, 0}; }
};
struct Hueco {
    NodoP nodo;
    Ancho ancho;
};
NodoP fila(std::vector<Hueco> huecos, double espacio = 0, Alinear cruz = Alinear::inicio);
// The widths a row gives its slots in `ancho` (what fila() uses; public for the layout's tests).
std::vector<double> anchosFila(const Medidor& m, const std::vector<Hueco>& huecos, double ancho, double espacio);

NodoP columna(std::vector<NodoP> hijos, double espacio = 0, Alinear cruz = Alinear::estirar);
// A PNG or JPEG fitted into a w × h box, centred, never stretched; bytes that do not decode draw nothing.
// A colour JPEG goes into the PDF as its own bytes (escribirPdf), not decoded and encoded again.
NodoP imagen(const QByteArray& bytes, double w, double h);
NodoP espacio(double alto, double ancho = 0);
// A horizontal line across the width.
NodoP linea(double grosor, QColor color);
NodoP vacio();

// ---- Flow and pages ----------------------------------------------------------------------------------

struct Bloque {
    NodoP nodo;
    double antes = 0;          // space above it, dropped at the top of a page
    bool conSiguiente = false; // stays on the page of the next block
};

// Where a block landed: its page and its top inside the page's content area. A block that goes on over
// pages lands once per page, each time with the stretch of it that page shows: from `desde` down,
// `alto` high.
struct Colocado {
    int bloque = 0;
    int pagina = 0;
    double y = 0;
    double alto = 0;
    double desde = 0;
};
struct AltoBloque {
    double alto = 0;
    double antes = 0;
    bool conSiguiente = false;
    // Where the block may be cut (Nodo::corte); none for a block that cannot be.
    std::function<double(double)> corte{};
};
// Cuts the blocks into pages whose content areas are `altoPrimera` high on the first page and `altoResto`
// on the others. A chain of blocks kept together moves to a new page as a whole when it does not fit,
// unless it would not fit on an empty page either. A block taller than a page goes on from where the
// flow is over as many pages as it needs, cut where it may be; one that cannot be cut stands alone on
// one page.
std::vector<Colocado> paginar(const std::vector<AltoBloque>& bloques, double altoPrimera, double altoResto);

// A table in the flow: the header row once, then one block per row, so long tables go on over pages
// without repeating it. The header stays with the first row. Rows are parted by a line; no frame.
struct ColumnaTabla {
    Ancho ancho;
    Alinear alinear = Alinear::inicio;
};
struct FilaTabla {
    std::vector<NodoP> celdas;
    std::optional<QColor> relleno;
};
struct Tabla {
    std::vector<ColumnaTabla> columnas;
    FilaTabla cabecera;
    std::vector<FilaTabla> filas;
    QMarginsF margenCelda{6, 5, 6, 5};
    double grosorSeparador = 0.6;
    QColor colorSeparador;
};
void agregarTabla(std::vector<Bloque>& flujo, const Tabla& tabla, double antes = 0);

struct Documento {
    QString titulo;
    QString autor;
    QSizeF pagina;      // points
    QMarginsF margenes; // points
    QString pie;        // left of the footer; "N / M" goes right
    QString cabecera;   // on every page but the first, on one line; empty for none
    QColor colorTenue;
    double tamPie = 7.5;
    double tamCabecera = 8;
    std::vector<Bloque> bloques;
};

// What is drawn where: the blocks per page, as painted.
struct Maquetado {
    std::vector<Colocado> colocados;
    int paginas = 1;
    QRectF contenidoPrimera;
    QRectF contenidoResto;
    double yPie = 0;
};
Maquetado maquetar(const Documento& d, const Medidor& m);

// Where the fonts are looked for, in order: the app's bundle, then the package folder of the bundle.
// Tests point it elsewhere to see a document fail.
inline std::vector<QString> carpetasFuentes{QStringLiteral(":/assets/fonts/"),
                                            QStringLiteral(":/packages/tendalia_admin/assets/fonts/")};
// The bytes of a bundled font file ("Roboto-Regular.ttf"), from the first folder that has it (its path
// in `ruta` when given). Throws ErrorDocumento when none does.
QByteArray cargarFuente(const QString& nombre, QString* ruta = nullptr);

// The families of the two bundled fonts (regular, bold), registered once. Throws ErrorDocumento.
std::pair<QString, QString> fuentesDocumento();

// Lays the document out and paints it into PDF bytes, with its title and author. Throws ErrorDocumento.
QByteArray escribirPdf(const Documento& d);

// The PDF with /Author (and /Title) set in its information dictionary, as an incremental update; the
// bytes unchanged when they are not a PDF this writer understands.
QByteArray conAutor(const QByteArray& pdf, const QString& titulo, const QString& autor);

} // namespace pdf
