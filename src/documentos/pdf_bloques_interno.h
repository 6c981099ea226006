#pragma once
// What the parts of the block layout share among themselves; the documents never need it.

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRectF>
#include <QSize>
#include <QStringView>

#include <optional>
#include <vector>

namespace pdf {

// How far apart two lengths may be and still count as the same.
inline constexpr double kHolgura = 1e-6;

// The length of `t` without the spaces at its end.
qsizetype largoSinEspaciosFinales(QStringView t);

// The size of a JPEG that a PDF embeds as it is (8-bit baseline or progressive, three YCbCr
// components, no Adobe marker whose colour transform readers interpret apart); none for anything else.
std::optional<QSize> tamanoJpeg(const QByteArray& b);

// The writer the documents are painted on. Qt's PDF engine decodes nothing but re-encodes every image
// it is given (JPEG at its own quality), which for a catalogue of prepared photos was most of the
// document's time and size. A prepared JPEG is therefore drawn as a small marked stand-in, written
// losslessly, and once the file is complete each stand-in's image object is replaced by the JPEG's
// own bytes: the same place, size and clip, the photo exactly as it was prepared.
class EscritorPdf final : public QPdfWriter {
public:
    EscritorPdf(QIODevice* dispositivo, bool incrustar) : QPdfWriter(dispositivo), _incrustar(incrustar) {}

    // False when this writer paints images the ordinary way.
    bool dibujarJpeg(QPainter& p, const QRectF& destino, const QByteArray& jpeg)
    {
        if (!_incrustar)
            return false;
        const int n = int(_jpegs.size());
        const QByteArray marca = kMarca + QByteArray(1, char(n >> 16)) + char((n >> 8) & 0xFF) + char(n & 0xFF);
        QImage sustituta(kPixelesMarca, 1, QImage::Format_RGB32);
        for (int x = 0; x < kPixelesMarca; ++x)
            sustituta.setPixel(x, 0, qRgb(uchar(marca[3 * x]), uchar(marca[3 * x + 1]), uchar(marca[3 * x + 2])));
        p.save();
        p.setRenderHint(QPainter::LosslessImageRendering);
        p.drawImage(destino, sustituta);
        p.restore();
        _jpegs.push_back(jpeg);
        return true;
    }
    const std::vector<QByteArray>& jpegs() const { return _jpegs; }

    // Nine bytes of mark and three of index: four pixels.
    static constexpr int kPixelesMarca = 4;
    static inline const QByteArray kMarca = QByteArrayLiteral("tendaliaJ");

private:
    bool _incrustar;
    std::vector<QByteArray> _jpegs;
};

} // namespace pdf
