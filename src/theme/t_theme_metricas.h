#pragma once

// The theme's measures: corner radii, inner spacings and the type ramp. Views take their sizes from here
// as they take their colours from the palette, so that one look runs through every screen and a change
// of measure is made in one place.

#include <QMargins>

// A step of the type ramp: size in logical pixels, weight on the 100…900 scale, letter spacing in pixels.
struct TipoTexto {
    double px;
    int peso = 400;
    double espaciado = 0.0;
};

namespace rampa {

inline constexpr int pesoRegular = 400;
inline constexpr int pesoMedio = 500;
inline constexpr int pesoSeminegrita = 600;
inline constexpr int pesoNegrita = 700;
inline constexpr int pesoExtra = 800;

inline constexpr TipoTexto cuerpo{14};
inline constexpr TipoTexto tituloPagina{26, pesoExtra, -0.6};
inline constexpr TipoTexto tituloPaginaCompacto{22, pesoExtra, -0.6};
inline constexpr TipoTexto subtituloPagina{14};
inline constexpr TipoTexto tituloTarjeta{16, pesoNegrita};
inline constexpr TipoTexto subtituloTarjeta{12.5};
inline constexpr TipoTexto etiquetaCifra{13, pesoMedio};
inline constexpr TipoTexto valorCifra{24, pesoExtra, -0.5};
inline constexpr TipoTexto pistaCifra{12};
// Delta badges and pills.
inline constexpr TipoTexto insignia{12, pesoNegrita};
inline constexpr TipoTexto segmento{12.5, pesoNegrita};
inline constexpr TipoTexto mensajeVacio{14};
// Filled, outlined and text buttons.
inline constexpr TipoTexto boton{14, pesoSeminegrita};
inline constexpr TipoTexto chip{13, pesoMedio};
inline constexpr TipoTexto tituloDialogo{19, pesoExtra};
inline constexpr TipoTexto tituloFormulario{20, pesoExtra};
inline constexpr TipoTexto tituloHoja{19, pesoExtra};
// Body of a question and of a snack bar.
inline constexpr TipoTexto mensaje{14};
inline constexpr TipoTexto accionToast{14, pesoNegrita};
inline constexpr TipoTexto ayuda{12};
inline constexpr TipoTexto palabraMarca{17.86, pesoExtra, -0.4};
inline constexpr TipoTexto lemaMarca{11};
// Letters drawn at a fraction of their box: initials and the product photo's placeholder.
inline constexpr double letraIniciales = 0.36;
inline constexpr int pesoLetraIniciales = pesoExtra;
inline constexpr int pesoLetraFoto = pesoExtra;
// The bolívar line under an amount, at the caller's size.
inline constexpr int pesoBolivares = pesoSeminegrita;
// Selling sheets and forms: product rows, the quantity field, the price box, labelled fields.
inline constexpr TipoTexto nombreFila{15, pesoNegrita};
inline constexpr TipoTexto lineaFila{12.5};
inline constexpr TipoTexto precioFila{15, pesoExtra};
inline constexpr TipoTexto botonBulto{12.5, pesoNegrita};
inline constexpr TipoTexto cantidadCampo{22, pesoExtra};
inline constexpr TipoTexto totalVenta{22, pesoExtra, -0.4};
inline constexpr TipoTexto precioUnitario{13, pesoSeminegrita};
inline constexpr TipoTexto etiquetaCampo{12.5, pesoMedio};
inline constexpr TipoTexto errorCampo{12, pesoMedio};
inline constexpr TipoTexto encabezadoSeccion{13, pesoNegrita};
inline constexpr TipoTexto tituloInterruptor{14, pesoSeminegrita};
// Products and movements: the table's header, the card's price, a movement row and a form's preview.
inline constexpr TipoTexto encabezadoTabla{11.5, pesoNegrita, 0.6};
inline constexpr TipoTexto nombreTabla{14, pesoNegrita};
inline constexpr TipoTexto lineaTabla{12};
inline constexpr TipoTexto precioTachado{11.5};
inline constexpr TipoTexto precioTarjeta{19, pesoExtra};
inline constexpr TipoTexto stockCelda{13, pesoNegrita};
inline constexpr TipoTexto transitoCelda{11.5, pesoNegrita};
inline constexpr TipoTexto nombreMovimiento{13.5, pesoNegrita};
inline constexpr TipoTexto detalleMovimiento{12};
inline constexpr TipoTexto cantidadMovimiento{15, pesoExtra};
inline constexpr TipoTexto resultadoPrevia{15, pesoExtra};

} // namespace rampa

namespace metrica {

// Corner radii.
inline constexpr double radioTarjeta = 20;
inline constexpr double radioCampo = 14;
inline constexpr double radioBoton = 14;
inline constexpr double radioDialogo = 22;
inline constexpr double radioHoja = 28;
inline constexpr double radioToast = 14;
// The chip's 30 is more than half its height: fully rounded, as the stylesheet can draw it.
inline constexpr double radioChip = 17;
inline constexpr double radioInsignia = 20;
inline constexpr double radioCajaIcono = 12;
inline constexpr double radioSegmentos = 12;
inline constexpr double radioSegmento = 9;
inline constexpr double radioMenu = 12;
// Fractions of the side.
inline constexpr double radioIniciales = 0.32;
inline constexpr double radioMarca = 0.26;

// Inner spacings.
inline constexpr QMargins rellenoTarjeta{20, 20, 20, 20};
inline constexpr QMargins rellenoCifra{18, 18, 18, 18};
inline constexpr double rellenoCampo = 14;
inline constexpr double rellenoBotonLlenoH = 18;
inline constexpr double rellenoBotonContornoH = 16;
inline constexpr double rellenoBotonTextoH = 15;
inline constexpr double rellenoBotonV = 14;
inline constexpr double rellenoChipH = 15;
inline constexpr double rellenoChipV = 8;
inline constexpr double rellenoInsigniaH = 8;
inline constexpr double rellenoInsigniaV = 4;
inline constexpr double rellenoPillH = 10;
inline constexpr double rellenoPillV = 5;
inline constexpr double rellenoSegmentos = 4;
inline constexpr double rellenoSegmentoH = 12;
inline constexpr double rellenoSegmentoV = 7;
inline constexpr double rellenoDialogo = 26;
inline constexpr double rellenoHoja = 20;

// Heights of stock controls: fields and buttons line up in a row.
inline constexpr double altoControl = 48;
inline constexpr double grosorBorde = 1;
inline constexpr double grosorFoco = 2;

// Icon sizes.
inline constexpr double iconoBoton = 18;
inline constexpr double iconoBuscador = 20;
inline constexpr double iconoInsignia = 13;
inline constexpr double iconoCifra = 21;
inline constexpr double cajaIconoCifra = 40;
inline constexpr double iconoVacio = 26;
inline constexpr double circuloVacio = 56;

// Gaps the views leave.
inline constexpr int debajoEncabezado = 20;
inline constexpr int debajoTituloTarjeta = 16;
inline constexpr int subtituloEncabezado = 4;
inline constexpr int subtituloTarjeta = 2;
inline constexpr int entreAcciones = 10;
inline constexpr int accionesCompactas = 14;
inline constexpr int accionesAnchas = 16;
inline constexpr int sobreAccionesFormulario = 22;
inline constexpr int entreBotones = 8;
inline constexpr int cifraEtiqueta = 16;
inline constexpr int cifraValor = 4;
inline constexpr int cifraPista = 4;
inline constexpr int insigniaIconoTexto = 3;
inline constexpr int pillPunto = 6;
inline constexpr int pillHuecoPunto = 6;
inline constexpr int vacioMargen = 36;
inline constexpr int vacioHueco = 12;
inline constexpr int buscadorHueco = 10;

// Selling sheets: a product row (photo, texts, price or pack buttons), the quantity row, the price box.
inline constexpr double fotoFila = 50;
inline constexpr double radioFotoFila = 12;
inline constexpr double letraFotoFila = 20;
inline constexpr int altoFilaProducto = 78;
inline constexpr int altoFilaConBultos = 128;
inline constexpr double altoBotonBulto = 40;
inline constexpr double radioBotonBulto = 12;
inline constexpr double insigniaMas = 30;
inline constexpr double iconoMas = 18;
inline constexpr int entreFotoYTexto = 12;
inline constexpr int entreTextoYPrecio = 12;
inline constexpr int entreBotonesBulto = 8;
inline constexpr double radioCajaPrecio = 16;
inline constexpr QMargins rellenoCajaPrecio{16, 14, 16, 14};
inline constexpr int entreCampos = 14;
inline constexpr int etiquetaSobreCampo = 6;
inline constexpr int errorBajoCampo = 6;
inline constexpr int entreSecciones = 18;
inline constexpr double botonCantidad = 48;

// Products screen: the thumbnail, the table's rows and last column, the compact card, the chips and the
// stock bar; movements: the kind's icon box.
inline constexpr double miniatura = 40;
inline constexpr double radioMiniatura = 12;
inline constexpr double letraMiniatura = 16;
inline constexpr int anchoFotoMiniatura = 120;
inline constexpr int altoFilaTabla = 66;
inline constexpr int altoTarjetaProducto = 134;
inline constexpr double anchoMenuFila = 48;
inline constexpr int altoChipFiltro = 38;
inline constexpr double altoBarraStock = 5;
inline constexpr double cajaIconoMovimiento = 38;
inline constexpr double radioIconoMovimiento = 11;
inline constexpr double iconoMovimiento = 19;
inline constexpr int altoFilaMovimiento = 66;

} // namespace metrica

// The home dashboard and the settings screen.
namespace rampa {
inline constexpr TipoTexto saludoHero{14, pesoSeminegrita};
inline constexpr TipoTexto ventasHero{40, pesoExtra, -1};
inline constexpr TipoTexto ventasHeroCompacto{32, pesoExtra, -1};
inline constexpr TipoTexto lineaHero{13};
inline constexpr TipoTexto valorChip{17, pesoExtra};
inline constexpr TipoTexto etiquetaChip{11.5};
inline constexpr TipoTexto ejeGrafico{11};
inline constexpr TipoTexto globoGrafico{12.5, pesoNegrita};
inline constexpr TipoTexto totalDona{16, pesoExtra};
inline constexpr TipoTexto pieDona{11};
inline constexpr TipoTexto leyenda{13};
inline constexpr TipoTexto leyendaParte{13, pesoNegrita};
inline constexpr TipoTexto nombreLista{13.5, pesoSeminegrita};
inline constexpr TipoTexto cifraLista{12.5, pesoNegrita};
inline constexpr TipoTexto montoLista{13.5, pesoExtra};
inline constexpr TipoTexto pieLista{11.5};
inline constexpr TipoTexto puesto{13, pesoExtra};
inline constexpr TipoTexto tituloSeccion{15, pesoNegrita};
inline constexpr TipoTexto tasaGrande{20, pesoExtra};
} // namespace rampa

namespace metrica {
inline constexpr int panelArriba = 4;
inline constexpr int panelAbajo = 32;
inline constexpr int entreBloques = 16;
inline constexpr double anchoMinimoCifra = 160;
inline constexpr double radioHero = 24;
inline constexpr int rellenoHero = 26;
inline constexpr int rellenoHeroCompacto = 20;
inline constexpr double circuloHero = 180;
inline constexpr double circuloHeroArriba = 60;
inline constexpr double circuloHeroDerecha = 40;
inline constexpr double opacidadCirculoHero = 0.14;
inline constexpr int bajoSaludo = 6;
inline constexpr int sobreChips = 18;
inline constexpr int entreChips = 10;
inline constexpr double radioChipHero = 16;
inline constexpr QMargins rellenoChipHero{14, 12, 14, 12};
inline constexpr double iconoChipHero = 20;
inline constexpr int chipIconoTexto = 10;
inline constexpr double flechaChipHero = 18;
inline constexpr int chipTextoFlecha = 4;
inline constexpr double altoGrafico = 230;
inline constexpr double anchoEjeGrafico = 44;
inline constexpr double altoEjeGrafico = 26;
inline constexpr double ejeBajoGrafico = 6;
inline constexpr double grosorLinea = 3;
inline constexpr double opacidadArea = 0.28;
inline constexpr double guionGrilla = 4;
inline constexpr double radioGlobo = 8;
inline constexpr double rellenoGloboH = 10;
inline constexpr double rellenoGloboV = 6;
inline constexpr double separacionEtiquetas = 6;
inline constexpr double dona = 150;
inline constexpr double grosorDona = 22;
inline constexpr double huecoDona = 48;
inline constexpr double separacionDona = 3;
inline constexpr int donaLeyenda = 20;
inline constexpr int filaLeyenda = 5;
inline constexpr double cuadroLeyenda = 10;
inline constexpr double radioCuadroLeyenda = 3;
inline constexpr int cuadroTexto = 8;
inline constexpr int bajoFilaStock = 14;
inline constexpr int bajoFilaTop = 12;
inline constexpr int sobreBarra = 6;
inline constexpr int bajoBarra = 4;
inline constexpr double altoBarraLista = 6;
inline constexpr double insigniaPuesto = 30;
inline constexpr double radioPuesto = 9;
inline constexpr int puestoTexto = 12;
inline constexpr int rellenoPieRecientes = 8;
inline constexpr int altoFilaPedido = 60;
inline constexpr double puntoEstado = 10;
// Settings.
inline constexpr int anchoAjustes = 720;
inline constexpr double cajaIconoSeccion = 34;
inline constexpr double iconoSeccion = 19;
inline constexpr double cajaLogo = 72;
inline constexpr int logoDecodificado = 220;
inline constexpr int ladoLogo = 512;
inline constexpr double radioCajaLogo = 16;
inline constexpr double radioCajaTasa = 14;
inline constexpr QMargins rellenoCajaTasa{16, 14, 16, 14};
inline constexpr double altoMiniatura = 84;
inline constexpr double radioMiniaturaTema = 10;
inline constexpr double bordeTemaElegido = 2;
inline constexpr int duracionBordeTema = 180;
} // namespace metrica
