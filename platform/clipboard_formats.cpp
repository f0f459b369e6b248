#include "platform/clipboard_formats.h"

#include <QClipboard>
#include <QGuiApplication>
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
