#pragma once
// While a TQuietMessages lives on a thread, CadMessageDlg on that thread and ShowPlainMessage show nothing, sound
// nothing and answer mrNone: for reads that must stay quiet (the file browser's
// thumbnails) although their readers report through the common message box.

class TQuietMessages {
public:
  TQuietMessages();
  ~TQuietMessages();
  TQuietMessages(const TQuietMessages&) = delete;
  TQuietMessages& operator=(const TQuietMessages&) = delete;
  static bool Active();
};
