// Picture bytes to pixels: the formats the app meets, the bound on either side, the two roundings, the
// orientation tag, and bytes that are not a picture.

#include "base/lectura_imagen.h"

#include <QBuffer>
#include <QTest>

namespace {

// A `tam` picture in `formato`, red on its left half and blue on its right, so that a turn shows.
QByteArray imagen(const char* formato, QSize tam)
{
    QImage img(tam, QImage::Format_RGB32);
    img.fill(Qt::blue);
    for (int y = 0; y < tam.height(); ++y)
        for (int x = 0; x < tam.width() / 2; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, formato))
        qFatal("no se pudo escribir la imagen de prueba");
    return bytes;
}

// A JPEG of `tam` with the EXIF tag a phone writes when it was held a quarter turn right (orientation 6),
// right after the start marker.
QByteArray jpegGirado(QSize tam)
{
    const QByteArray jpeg = imagen("JPEG", tam);
    const QByteArray exif = QByteArray::fromHex("FFE10022"                 // APP1, 34 bytes
                                                "457869660000"             // "Exif\0\0"
                                                "49492A0008000000"         // TIFF, little endian
                                                "0100"                     // one entry:
                                                "120103000100000006000000" // orientation = 6
                                                "00000000");               // and no other directory
    return jpeg.left(2) + exif + jpeg.mid(2);
}

} // namespace

class TstLecturaImagen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void leer_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("maximo");
        QTest::addColumn<bool>("porFactor");
        QTest::addColumn<bool>("orientar");
        QTest::addColumn<QSize>("esperado");  // invalid: refused
        QTest::addColumn<bool>("rojoArriba"); // turned a quarter right, the red half is on top

        const auto al = false, factor = true;
        QTest::newRow("png menor que el maximo")
            << imagen("PNG", {40, 30}) << QSize(360, 360) << al << true << QSize(40, 30) << false;
        QTest::newRow("png sin maximo") << imagen("PNG", {40, 30}) << QSize() << al << true << QSize(40, 30) << false;
        QTest::newRow("jpeg ancho") << imagen("JPEG", {800, 400}) << QSize(360, 360) << al << true << QSize(360, 180)
                                    << false;
        QTest::newRow("jpeg alto") << imagen("JPEG", {300, 900}) << QSize(360, 360) << factor << true << QSize(120, 360)
                                   << false;
        QTest::newRow("enorme reducida") << imagen("PNG", {4000, 3000}) << QSize(200, 200) << al << true
                                         << QSize(200, 150) << false;
        QTest::newRow("solo el ancho") << imagen("PNG", {600, 1800}) << QSize(200, 0) << al << true << QSize(200, 600)
                                       << false;
        QTest::newRow("el lado corto nunca baja de 1")
            << imagen("PNG", {2000, 2}) << QSize(100, 100) << al << true << QSize(100, 1) << false;
        // 190 × 608 into 360 lands on 112.5 pixels wide: the exact ratio rounds up, the factor just under.
        QTest::newRow("medio pixel al limite")
            << imagen("PNG", {190, 608}) << QSize(360, 360) << al << true << QSize(113, 360) << false;
        QTest::newRow("medio pixel por factor")
            << imagen("PNG", {190, 608}) << QSize(360, 360) << factor << true << QSize(112, 360) << false;
        QTest::newRow("girada por su etiqueta")
            << jpegGirado({80, 40}) << QSize() << al << true << QSize(40, 80) << true;
        QTest::newRow("etiqueta sin aplicar")
            << jpegGirado({80, 40}) << QSize() << al << false << QSize(80, 40) << false;
        QTest::newRow("girada y acotada")
            << jpegGirado({800, 400}) << QSize(100, 100) << al << true << QSize(50, 100) << true;
        // The width bound is for the photo as it stands, upright: 100 wide, not its stored width.
        QTest::newRow("girada, solo el ancho")
            << jpegGirado({800, 400}) << QSize(100, 0) << al << true << QSize(100, 200) << true;
        QTest::newRow("no es una imagen")
            << QByteArray("no es una imagen") << QSize(360, 360) << al << true << QSize() << false;
        QTest::newRow("png cortado") << imagen("PNG", {40, 30}).left(40) << QSize(360, 360) << al << true << QSize()
                                     << false;
        QTest::newRow("vacia") << QByteArray() << QSize(360, 360) << al << true << QSize() << false;
    }
    void leer()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, maximo);
        QFETCH(bool, porFactor);
        QFETCH(bool, orientar);
        QFETCH(QSize, esperado);
        QString error;
        const QImage img = leerImagen({.bytes = bytes,
                                       .maximo = maximo,
                                       .redondeo = porFactor ? RedondeoImagen::porFactor : RedondeoImagen::alLimite,
                                       .orientar = orientar},
                                      &error);
        if (!esperado.isValid()) {
            QVERIFY(img.isNull());
            QVERIFY(!error.isEmpty());
            return;
        }
        QCOMPARE(img.size(), esperado);
        QFETCH(bool, rojoArriba);
        const QRgb rojo = rojoArriba ? img.pixel(img.width() / 2, 1) : img.pixel(1, img.height() / 2);
        const QRgb azul = rojoArriba ? img.pixel(img.width() / 2, img.height() - 2)
                                     : img.pixel(img.width() - 2, img.height() / 2);
        QVERIFY2(qRed(rojo) > 200 && qBlue(rojo) < 60, qPrintable(QString::number(rojo, 16)));
        QVERIFY2(qBlue(azul) > 200 && qRed(azul) < 60, qPrintable(QString::number(azul, 16)));
    }

    void escalar_data()
    {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("maximo");
        QTest::addColumn<QSize>("esperado");
        QTest::newRow("cabe") << QSize(300, 200) << QSize(360, 360) << QSize(300, 200);
        QTest::newRow("ancha") << QSize(1000, 333) << QSize(360, 360) << QSize(360, 120);
        QTest::newRow("alta") << QSize(333, 1000) << QSize(360, 360) << QSize(120, 360);
        QTest::newRow("nunca agranda") << QSize(10, 10) << QSize(0, 500) << QSize(10, 10);
    }
    void escalar()
    {
        QFETCH(QSize, original);
        QFETCH(QSize, maximo);
        QFETCH(QSize, esperado);
        QImage img(original, QImage::Format_RGB32);
        img.fill(Qt::green);
        QCOMPARE(escalarImagen(img, maximo, RedondeoImagen::porFactor).size(), esperado);
    }
};

QTEST_GUILESS_MAIN(TstLecturaImagen)
#include "tst_lectura_imagen.moc"
