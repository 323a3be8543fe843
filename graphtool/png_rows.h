// A PNG written a band of rows at a time, so a picture never has to be held
// whole: the encoder takes each band as it is drawn. RGB, 8 bits a channel,
// no alpha (the chart is opaque).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

namespace aq50::graph {

class PngRows {
 public:
  // A picture of width x height going to out; level is zlib's (1 fastest).
  PngRows(int width, int height, QByteArray* out, int level);
  ~PngRows();
  PngRows(const PngRows&) = delete;
  PngRows& operator=(const PngRows&) = delete;

  // The next rows of the picture, top to bottom: as many as band holds (of
  // the picture's width, Format_RGB32). The first band's resolution is the
  // picture's. False once anything failed.
  bool Write(const QImage& band);
  // Ends the picture: false when it failed or not every row was written.
  bool Finish();
  QString Error() const { return error_; }

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
  int width_;
  int height_;
  int written_ = 0;
  bool failed_ = false;
  QString error_;
};

}  // namespace aq50::graph
