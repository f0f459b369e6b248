#include "platform/clipboard_formats.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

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

void SetClipboardPicture(const QByteArray& Svg, const QImage& Png) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* data = new QMimeData;
  if (!Svg.isEmpty()) data->setData(QStringLiteral("image/svg+xml"), Svg);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  if (!Png.isNull() && Png.save(&buffer, "PNG")) data->setData(QStringLiteral("image/png"), png);
  clipboard->setMimeData(data, QClipboard::Clipboard);
}

void ClearClipboard() {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear(QClipboard::Clipboard);
}
