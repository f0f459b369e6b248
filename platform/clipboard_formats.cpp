/*
 * Answers what the desktop clipboard holds, and replaces or clears its content, through Qt's
 * clipboard. The queries read it afresh on each call and keep no state, so one answer may no
 * longer hold when the next query runs. Without a clipboard object they report nothing held, and
 * the writers do nothing.
 */
#include "platform/clipboard_formats.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include "platform/codepage.h"

bool ClipboardHasPictureOrText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (!data) return false;
  // Metafile pictures reach Linux desktops as SVG or as the Windows metafile types.
  static const char* const pictureTypes[] = {"image/svg+xml", "image/x-wmf", "image/x-emf", "image/wmf", "image/emf"};
  if (data->hasImage() || data->hasText()) return true;
  for (const char* type : pictureTypes)
    if (data->hasFormat(QString::fromLatin1(type))) return true;
  return false;
}

namespace {
// The result stays owned by the clipboard, so callers read it at once and neither keep nor delete
// it.
const QMimeData* ClipboardData() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
}
}  // namespace

bool ClipboardHasPicture() {
  const QMimeData* data = ClipboardData();
  if (!data) return false;
  static const char* const pictureTypes[] = {"image/svg+xml", "image/x-wmf", "image/x-emf", "image/wmf", "image/emf"};
  if (data->hasImage()) return true;
  for (const char* type : pictureTypes)
    if (data->hasFormat(QString::fromLatin1(type))) return true;
  return false;
}

QImage ClipboardImage() {
  const QMimeData* data = ClipboardData();
  // A clipboard offering only a metafile type can pass ClipboardHasPicture and still give a null
  // image here.
  if (!data || !data->hasImage()) return QImage();
  return qvariant_cast<QImage>(data->imageData());
}

std::string ClipboardTextSjis() {
  const QMimeData* data = ClipboardData();
  if (!data || !data->hasText()) return std::string();
  return QStringToSjis(data->text());
}

void SetClipboardPicture(const QByteArray& Svg, const QImage& Png) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  // Not deleted here, because setMimeData below takes ownership.
  auto* data = new QMimeData;
  if (!Svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), Svg);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // A null image or a failed encoding drops just this format; an SVG added above is still offered.
  if (!Png.isNull() && Png.save(&buffer, "PNG")) data->setData(QStringLiteral("image/png"), png);
  clipboard->setMimeData(data, QClipboard::Clipboard);
}

void ClearClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear(QClipboard::Clipboard);
}
