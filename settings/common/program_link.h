#pragma once
// What both settings programs share of their life beside the drawing program: the
// messages of the link, the answers to the drawing program's questions, the place the
// form takes when it shows, and the reporting of a step an event started.

#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;

// The messages of the link.
constexpr std::uint32_t LinkPresenceQuery = 9217;
constexpr std::uint32_t LinkToFront = 9218;
constexpr std::uint32_t LinkBeep = 9219;
constexpr std::uint32_t LinkShown = 9220;
constexpr std::uint32_t LinkClosed = 9221;
constexpr const char* DrawingProgramLinkID = "Kivado";

// The drawing program's questions: 9217 answers 1 while the form is enabled, visible and
// under no modal dialog of its program (so able to take input); 9218 lifts the form
// above the other windows and activates it; 9219 beeps. False for any other message.
bool AnswerDrawingProgram(QWidget& Form, std::uint32_t Msg, std::int32_t& MsgResult);

// Centres Form on the screen of the window whose handle the first argument gives (a
// positive decimal number), else on the primary screen, else on the first one. The
// screen's geometry, empty when there is none.
QRect CentreOnOwnerScreen(QWidget& Form, const std::vector<std::string>& Arguments);

// For a form's destructor: the signals of its children no longer reach it. Children
// losing the focus while they are destroyed would otherwise run the handlers of a form
// that is half gone (an editable set list loads the set named in it).
void DisconnectChildrenFrom(QWidget& Form);

// Runs Step; whatever it lets through is shown as an error (Where names the step for
// the log) and the form goes on.
void RunReporting(const char* Where, const std::function<void()>& Step);
