#pragma once

// The one conversion between the record's texts and the texts on screen.
// A record text is a fixed-width field of Windows-1252 bytes padded with
// blanks; a window sees it as a trimmed QString and stores a QString back
// into it. Texts that core makes for display (formatted numbers, dates) are
// UTF-8 std::strings and become QStrings here too.

#include <cstddef>
#include <string>

#include <QString>

#include "core/leaguerecord.h"

namespace pv {

// A field as shown: blanks removed at both ends, Windows-1252 read as text.
template <std::size_t N>
QString Text(const FixedText<N>& field)
{
    return QString::fromStdString(field.utf8());
}

// A text core made for display (UTF-8), as shown.
inline QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Stores `text` into `field`, cut or padded with blanks to its width. A
// character outside Windows-1252 becomes "?": boxes refuse such characters
// before their entry is stored (RefuseUnstorableText in textentry.h).
template <std::size_t N>
void StoreText(FixedText<N>& field, const QString& text)
{
    field.setUtf8(text.toStdString());
}

// Blanks (U+0020 only) removed at both ends, as record texts are trimmed
// and names are compared; other white space is kept.
QString TrimmedText(const QString& text);

// A record text as the caption of a button: a '&' in a ball or condition
// name is shown, not taken as a mnemonic.
QString CaptionOf(const QString& name);

}  // namespace pv
