#include "platform/jpeg_encoder.h"

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QtGlobal>
#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// libjpeg reports an error by calling error_exit, which must not return: it jumps back
// into WriteJpeg. Only C frames (libjpeg's) and trivially destructible locals lie
// between the jump and its target.
struct TJpegErrors {
  jpeg_error_mgr Manager;
  std::jmp_buf Back;
};

void JumpBack(j_common_ptr Info) { std::longjmp(reinterpret_cast<TJpegErrors*>(Info->err)->Back, 1); }
void NoMessage(j_common_ptr) {}

// The destination: a buffer handed to the sink whenever it fills, and at the end.
struct TJpegSinkDest {
  jpeg_destination_mgr Manager;
  const TByteSink* Out;
  TJpegErrors* Errors;
  JOCTET Buffer[16384];
};

void StartSink(j_compress_ptr Info) {
  auto* d = reinterpret_cast<TJpegSinkDest*>(Info->dest);
  d->Manager.next_output_byte = d->Buffer;
  d->Manager.free_in_buffer = sizeof d->Buffer;
}

boolean FlushFullSink(j_compress_ptr Info) {
  auto* d = reinterpret_cast<TJpegSinkDest*>(Info->dest);
  if (!(*d->Out)(d->Buffer, sizeof d->Buffer)) std::longjmp(d->Errors->Back, 1);
  d->Manager.next_output_byte = d->Buffer;
  d->Manager.free_in_buffer = sizeof d->Buffer;
  return TRUE;
}

void FlushLastSink(j_compress_ptr Info) {
  auto* d = reinterpret_cast<TJpegSinkDest*>(Info->dest);
  const std::size_t n = sizeof d->Buffer - d->Manager.free_in_buffer;
  if (n > 0 && !(*d->Out)(d->Buffer, n)) std::longjmp(d->Errors->Back, 1);
}

// Qt's writer stores the resolution in whole dots per inch when that loses less than
// whole dots per centimetre does.
void SetDensity(jpeg_compress_struct& Info, int DotsPerMeterX, int DotsPerMeterY) {
  const double inchX = DotsPerMeterX * 2.54 / 100., inchY = DotsPerMeterY * 2.54 / 100.;
  const double cmX = DotsPerMeterX / 100., cmY = DotsPerMeterY / 100.;
  const double diffInch = qAbs(inchX - qRound(inchX)) + qAbs(inchY - qRound(inchY));
  const double diffCm = (qAbs(cmX - qRound(cmX)) + qAbs(cmY - qRound(cmY))) * 2.54;
  if (diffInch < diffCm) {
    Info.density_unit = 1;
    Info.X_density = static_cast<UINT16>(qRound(inchX));
    Info.Y_density = static_cast<UINT16>(qRound(inchY));
  } else {
    Info.density_unit = 2;
    Info.X_density = static_cast<UINT16>((DotsPerMeterX + 50) / 100);
    Info.Y_density = static_cast<UINT16>((DotsPerMeterY + 50) / 100);
  }
}

// The compression proper; Image is 32-bit RGB. Kept apart from WriteJpeg so that no
// object with a destructor lives in the frame that libjpeg's errors jump back to.
bool Compress(const QImage& Image, int Quality, const TByteSink& Out) {
  jpeg_compress_struct info{};
  TJpegErrors errors;
  TJpegSinkDest dest;
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = JumpBack;
  errors.Manager.output_message = NoMessage;
  if (setjmp(errors.Back)) {
    jpeg_destroy_compress(&info);
    return false;
  }
  jpeg_create_compress(&info);
  dest.Manager.init_destination = StartSink;
  dest.Manager.empty_output_buffer = FlushFullSink;
  dest.Manager.term_destination = FlushLastSink;
  dest.Out = &Out;
  dest.Errors = &errors;
  info.dest = &dest.Manager;
  info.image_width = static_cast<JDIMENSION>(Image.width());
  info.image_height = static_cast<JDIMENSION>(Image.height());
  info.input_components = 4;
  // A 32-bit RGB pixel is one native-endian word 0xffRRGGBB.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
  info.in_color_space = JCS_EXT_BGRX;
#else
  info.in_color_space = JCS_EXT_XRGB;
#endif
  jpeg_set_defaults(&info);
  SetDensity(info, Image.dotsPerMeterX(), Image.dotsPerMeterY());
  // Qt's writer takes 75 for an unset quality and at most 100.
  jpeg_set_quality(&info, Quality < 0 ? 75 : std::min(Quality, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg only reads the rows.
    JSAMPROW row = const_cast<JSAMPROW>(Image.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return true;
}

bool ByQt(const QImage& Image, int Quality, const TByteSink& Out) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(Quality);
  return writer.write(Image) && Out(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

bool WriteJpeg(const QImage& Image, int Quality, const TByteSink& Out) {
  if (Image.isNull()) return false;
  const bool plain =
      Image.format() == QImage::Format_RGB32 && Image.textKeys().isEmpty() && !Image.colorSpace().isValid();
  return plain ? Compress(Image, Quality, Out) : ByQt(Image, Quality, Out);
}
