#pragma once

#include <QString>

class QComboBox;

namespace quendra {

class LanguageDatabase;

// Refills selector with one language entry per language of db, in document
// order, so that entry n stands for the language at position n. Nothing is
// selected afterwards, and the refill emits no selection signals: a screen that
// shows something for the selection resets it itself.
void FillLanguageSelector(QComboBox *selector, const LanguageDatabase &db, const QString &interfaceLanguage);

}  // namespace quendra
