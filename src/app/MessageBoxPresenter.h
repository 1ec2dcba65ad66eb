#pragma once

#include <QString>

// Loads Qt's own Chinese translation, so standard buttons read in Chinese, and makes every message of
// the program a modal box: caption "corvala20", warning icon, one OK button. Call once the
// QApplication exists.
void InstallMessageBoxPresenter();

// The box itself, for the presenter and for tests that look at it.
void ShowMessageBox(const QString& text);
