#pragma once
// The end of the program with unsaved edits: one question for all the modified documents
// (save all, discard all, cancel) instead of one after the other. With a single modified
// document the usual question about it is asked.

#include <QString>
#include <vector>

class CChildFrame;
class Presenter;
class QWidget;

namespace save_all_prompt {

inline const QString kSaveAll = QStringLiteral("&Salva tutto");
inline const QString kDiscardAll = QStringLiteral("Scarta &tutto");
inline const QString kCancel = QStringLiteral("Annulla");

// Asks about the modified documents of frames (each document once) and saves them if told to;
// true when the program may end: saved, discarded on purpose, or none modified. False when
// the user cancels or a save fails or is given up.
bool saveBeforeEnding(Presenter& presenter, QWidget* parent, const std::vector<CChildFrame*>& frames);

}  // namespace save_all_prompt
