#pragma once
// Saving a drawing window's drawing as JWW or JWC from the save dialog: the writers get
// the drawing, the dialog's choices and the output settings. Both report a failure
// themselves (with its cause) and answer whether the file was written.

#include <cstdint>
#include <string>

class QWidget;
class TFCadMDI;

// Version 700 .. 230 of the dialog's list; EmbedPictures is "画像埋込".
bool SaveJwwFromWindow(QWidget* Owner, TFCadMDI& Window, const std::string& FileName, std::uint32_t Version,
                       bool EmbedPictures);
// On the template "jwchead.dta" of the settings folder; a missing template is reported
// with its message and nothing is written.
bool SaveJwcFromWindow(QWidget* Owner, TFCadMDI& Window, const std::string& FileName);
