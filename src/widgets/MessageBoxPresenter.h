#pragma once

#include <QString>

// Applies the chosen language (Qt's own translation with it, so standard buttons read in that language) and
// makes every message of the program a modal box: caption "corvala20" (in Simplified Chinese; "Tessaly" in the other
// languages), warning icon, one OK button; and every question the box below. Call once the QApplication exists.
void installMessageBoxPresenter();

// The box itself, for the presenter and for tests that look at it.
void showMessageBox(const QString& text);

// The box of news of something done: as showMessageBox(), with the information icon outside Simplified
// Chinese.
void showInformationBox(const QString& text);

// The yes/no question of the program: the message box's caption, a question icon, buttons 是 and 否 (否 the
// default, so a stray Enter consents to nothing). True for 是.
bool askYesNo(const QString& text);
