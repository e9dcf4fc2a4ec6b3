#pragma once

// Entry boxes store their texts in Windows-1252. A character outside that
// code page would be stored as "?" while the box still shows it, so every
// box that feeds a record text refuses such a character when its entry is
// taken, naming the character and the box.

#include <QString>

namespace pv {

// The message for `text` typed into the box called `boxName` ("Bowler Name",
// "Season Name"...), or "" when every character can be stored.
QString UnstorableTextMessage(const QString& text, const QString& boxName);

// Shows UnstorableTextMessage through the prompter (titled "Invalid
// Character", exclamation icon) and returns true when `text` cannot be
// stored; returns false, showing nothing, when it can.
bool RefuseUnstorableText(const QString& text, const QString& boxName);

}  // namespace pv
