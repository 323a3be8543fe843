/*
 * Encodes a picture as PNG into a byte array, one band of rows at a time, so the whole picture
 * never has to exist as one image. The constructor sets up libpng, Write takes the bands from top
 * to bottom, and Finish closes the stream once all rows are there. The first failure is final: it
 * sets failed_ and error_, and later calls return false. The output array belongs to the caller
 * and has to live while bands are written.
 */
#include "png_rows.h"

#include <png.h>

#include <csetjmp>
#include <vector>

namespace aq50::graph {
namespace {
constexpr size_t kMessageSize = 200;
}  // namespace

struct PngRows::Encoder {
  png_structp png = nullptr;
  png_infop info = nullptr;
  QByteArray* out = nullptr;
  std::vector<png_byte> row;  // one row as RGB
  bool started = false;       // the header is written
  char message[kMessageSize] = {};
};

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<QByteArray*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
}

// Bytes go straight into the array, so nothing is left to flush.
void Flush(png_structp) {}

// libpng reports a fault by a jump out of the call that met it.
void Fail(png_structp png, png_const_charp message) {
  // The error pointer is the encoder's message buffer, handed over when the write struct was
  // created.
  auto* text = static_cast<char*>(png_get_error_ptr(png));
  if (text != nullptr) qstrncpy(text, message, kMessageSize);
  // libpng does not allow an error handler to return.
  png_longjmp(png, 1);
}

void Warn(png_structp, png_const_charp) {}

}  // namespace

PngRows::PngRows(int width, int height, QByteArray* out, int level)
    : encoder_(std::make_unique<Encoder>()), width_(width), height_(height) {
  Encoder& e = *encoder_;
  e.out = out;
  e.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, e.message, Fail, Warn);
  if (e.png != nullptr) e.info = png_create_info_struct(e.png);
  if (e.png == nullptr || e.info == nullptr || width <= 0 || height <= 0) {
    failed_ = true;
    error_ = QStringLiteral("the PNG encoder cannot start");
    return;
  }
  // A jump target is valid only while the function that set it is running, so each method that
  // calls libpng sets its own.
  if (setjmp(png_jmpbuf(e.png))) {
    failed_ = true;
    error_ = QString::fromLatin1(e.message);
    return;
  }
  png_set_write_fn(e.png, out, Append, Flush);
  png_set_compression_level(e.png, level);
  png_set_IHDR(e.png, e.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Three bytes per pixel, allocated once and reused for each row: a width of 100 needs 300.
  e.row.resize(static_cast<size_t>(width) * 3);
}

PngRows::~PngRows() {
  if (encoder_->png != nullptr) png_destroy_write_struct(&encoder_->png, &encoder_->info);
}

bool PngRows::Write(const QImage& band) {
  if (failed_) return false;
  // The loop below reads pixels as 32-bit QRgb, hence the fixed format. With 80 of 100 rows
  // written, a band of 30 is refused.
  if (band.width() != width_ || band.format() != QImage::Format_RGB32 || written_ + band.height() > height_) {
    failed_ = true;
    error_ = QStringLiteral("a band does not fit the picture");
    return false;
  }
  Encoder& e = *encoder_;
  if (setjmp(png_jmpbuf(e.png))) {
    failed_ = true;
    error_ = QString::fromLatin1(e.message);
    return false;
  }
  // The header waits for the first band, because the resolution is taken from that image and has
  // to precede the pixel data.
  if (!e.started) {
    e.started = true;
    // The picture's resolution, as Qt's own writer keeps an image's.
    if (band.dotsPerMeterX() > 0 && band.dotsPerMeterY() > 0) {
      png_set_pHYs(e.png, e.info, static_cast<png_uint_32>(band.dotsPerMeterX()),
                   static_cast<png_uint_32>(band.dotsPerMeterY()), PNG_RESOLUTION_METER);
    }
    png_write_info(e.png, e.info);
  }
  for (int y = 0; y < band.height(); ++y) {
    const auto* pixels = reinterpret_cast<const QRgb*>(band.constScanLine(y));
    png_byte* to = e.row.data();
    for (int x = 0; x < width_; ++x) {
      *to++ = static_cast<png_byte>(qRed(pixels[x]));
      *to++ = static_cast<png_byte>(qGreen(pixels[x]));
      *to++ = static_cast<png_byte>(qBlue(pixels[x]));
    }
    png_write_row(e.png, e.row.data());
  }
  written_ += band.height();
  return true;
}

bool PngRows::Finish() {
  if (failed_) return false;
  // The header has already promised height_ rows, so a shorter picture is reported instead of
  // being closed.
  if (written_ != height_) {
    failed_ = true;
    error_ = QStringLiteral("the picture is missing rows");
    return false;
  }
  Encoder& e = *encoder_;
  if (setjmp(png_jmpbuf(e.png))) {
    failed_ = true;
    error_ = QString::fromLatin1(e.message);
    return false;
  }
  png_write_end(e.png, e.info);
  return true;
}

}  // namespace aq50::graph
